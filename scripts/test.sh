#!/usr/bin/env bash
# Runs the whole test suite of an existing build under a virtual display with Mesa's
# software OpenGL. Extra arguments go to ctest (for example -R Keyframe); the exit code is
# ctest's.
# The display server runs with -noreset: by default Xvfb resets when its last client
# disconnects, and a test starting during that reset fails to connect to the display.
# Everything runs under a German locale (decimal commas): a number that any program reads or
# prints through the locale fails the run.
# VORLIN_TEST_LOAD=N runs the suite beside N busy loops (processes spinning on the CPU), which
# end with the run however it ends; they share the CPUs the script may use (taskset pins both).
# When the run ends, every process it started that is still running (a program of a test that
# ctest's time limit killed, a display server) is ended and named on stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${VORLIN_BUILD_DIR:-$root/build}"
jobs="${VORLIN_JOBS:-$(nproc)}"
load="${VORLIN_TEST_LOAD:-0}"

[[ -f "$build_dir/CTestTestfile.cmake" ]] || { echo "test: no build in $build_dir; run scripts/build.sh" >&2; exit 1; }
locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' ||
    { echo "test: the de_DE.UTF-8 locale is missing; run scripts/install-deps.sh" >&2; exit 1; }
[[ "$load" =~ ^[0-9]+$ ]] || { echo "test: VORLIN_TEST_LOAD must be a number of busy loops, not '$load'" >&2; exit 1; }
cd "$build_dir"

# Every process of the run carries this mark in its environment, whatever process group or
# session it moves to, so the end of the run finds exactly this run's processes and no one else's.
run_mark="VORLIN_TEST_RUN=$$-$(date +%s%N)-$RANDOM"
loops=()

# The live ones: a process that is exiting (its command line already gone) or has exited and
# waits for its parent to collect it needs no ending.
processes_of_run() {
    local pid stat
    for pid in $(grep -lsxzF -- "$run_mark" /proc/[0-9]*/environ | cut -d/ -f3 || true); do
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        stat=${stat##*) }
        [[ "${stat%% *}" != Z && -n "$(tr -d '\0' 2>/dev/null <"/proc/$pid/cmdline")" ]] && echo "$pid"
    done
    return 0
}

end_run() {
    local status=$?
    if ((${#loops[@]})); then
        kill "${loops[@]}" 2>/dev/null || true
        wait "${loops[@]}" 2>/dev/null || true
    fi
    local left
    left=$(processes_of_run)
    if [[ -n "$left" ]]; then
        echo "test: ending processes the run left running:" >&2
        for pid in $left; do
            echo "  $pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" >&2
        done
        # shellcheck disable=SC2086
        kill -TERM $left 2>/dev/null || true
        for _ in $(seq 50); do
            left=$(processes_of_run)
            [[ -z "$left" ]] && break
            sleep 0.1
        done
        # shellcheck disable=SC2086
        [[ -z "$left" ]] || kill -KILL $left 2>/dev/null || true
    fi
    return "$status"
}
trap end_run EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Each loop also stops by itself once the script is gone, even if the script is killed outright.
for ((i = 0; i < load; i++)); do
    ( while kill -0 "$$" 2>/dev/null; do :; done ) &
    loops+=("$!")
done

# In the background, so that a signal to the script is handled at once rather than after ctest.
env "$run_mark" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_FONT_DPI=100 \
    SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --output-on-failure --timeout 600 -j "$jobs" "$@" &
status=0
wait "$!" || status=$?
exit "$status"
