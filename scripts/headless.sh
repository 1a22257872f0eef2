#!/usr/bin/env bash
# Runs a command under a virtual display with Mesa's software OpenGL, so build steps that
# render (thumbnails, template videos) give the same pictures on every machine.
set -euo pipefail
exec env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_FONT_DPI=100 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
