#!/usr/bin/env bash
# Builds FFmpeg (cached) and then the engine, the program, the tools and tests into build/
# (or $VORLIN_BUILD_DIR). The benchmarks are built only with VORLIN_BUILD_BENCH=ON: neither
# running the program nor the test suite needs them, and they add minutes to a cold build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${VORLIN_BUILD_DIR:-$root/build}"
jobs="${VORLIN_JOBS:-$(nproc)}"

prefix=$("$root/scripts/build-ffmpeg.sh" | tail -n 1)
cmake -S "$root" -B "$build_dir" -G Ninja -DVORLIN_FFMPEG_PREFIX="$prefix" \
    -DVORLIN_BUILD_BENCH="${VORLIN_BUILD_BENCH:-OFF}" > /dev/null
cmake --build "$build_dir" -j "$jobs"
