#!/usr/bin/env bash
# Builds FFmpeg (cached) and then the engine, the program, the tools, tests and benchmarks
# into build/ (or $VORLIN_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${VORLIN_BUILD_DIR:-$root/build}"
jobs="${VORLIN_JOBS:-$(nproc)}"

prefix=$("$root/scripts/build-ffmpeg.sh" | tail -n 1)
cmake -S "$root" -B "$build_dir" -G Ninja -DVORLIN_FFMPEG_PREFIX="$prefix" > /dev/null
cmake --build "$build_dir" -j "$jobs"
