#!/usr/bin/env bash
# Runs the whole test suite of an existing build under a virtual display with Mesa's
# software OpenGL. Extra arguments go to ctest (for example -R Keyframe).
# The display server runs with -noreset: by default Xvfb resets when its last client
# disconnects, and a test starting during that reset fails to connect to the display.
# Everything runs under a German locale (decimal commas): a number that any program reads or
# prints through the locale fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${VORLIN_BUILD_DIR:-$root/build}"
jobs="${VORLIN_JOBS:-$(nproc)}"

[[ -f "$build_dir/CTestTestfile.cmake" ]] || { echo "test: no build in $build_dir; run scripts/build.sh" >&2; exit 1; }
locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' ||
    { echo "test: the de_DE.UTF-8 locale is missing; run scripts/install-deps.sh" >&2; exit 1; }
cd "$build_dir"
exec env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_FONT_DPI=100 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --output-on-failure --timeout 600 -j "$jobs" "$@"
