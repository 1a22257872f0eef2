#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vorlin needs.
# Idempotent: a second run with everything present installs nothing and prints nothing.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config ccache git dpkg-dev patch
    # FFmpeg's own build: assembly, and the codec libraries it is configured with
    nasm
    libx264-dev libx265-dev libvpx-dev libmp3lame-dev libopus-dev libvorbis-dev
    libtheora-dev libspeex-dev libxvidcore-dev libopencore-amrnb-dev libopencore-amrwb-dev
    libgsm1-dev libbluray-dev librtmp-dev libopenmpt-dev zlib1g-dev libbz2-dev liblzma-dev
    libfreetype-dev libfontconfig-dev libass-dev
    # engine and program
    qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5svg5-dev
    libsdl2-dev libquazip1-qt5-dev python3-dev qtkeychain-qt5-dev qtwebengine5-dev
    libgl-dev libgl1-mesa-dri libglx-mesa0
    # tests: GoogleTest, a virtual display with software OpenGL, fonts
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openssl
    # tests that drive the export process's window with synthesized X input
    xdotool
    # tests that judge the real screen: a display of their own with a window manager and a
    # compositor, its windows listed with xwininfo and xprop
    openbox xcompmgr x11-utils
    fonts-dejavu-core fonts-wqy-microhei locales
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ "$status" == ii* ]] || missing+=("$p")
done

# The tests run under a German locale (decimal commas), so a number read or printed through the
# locale fails them.
test_locale=de_DE.UTF-8
has_test_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }

# FFmpeg is built from Debian's own source package, so apt needs the source index.
src_list=/etc/apt/sources.list.d/vorlin-deb-src.sources
need_update=0
if [[ ! -f "$src_list" ]]; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "install-deps: run as root to add the deb-src entry ($src_list)" >&2
        exit 1
    fi
    cat > "$src_list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

if ((${#missing[@]} > 0 || need_update == 1)); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "install-deps: missing packages, run as root: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    echo "install-deps: updating package lists"
    apt-get update -qq
    if ((${#missing[@]} > 0)); then
        echo "install-deps: installing ${missing[*]}"
        for p in "${missing[@]}"; do
            if ! apt-cache show "$p" >/dev/null 2>&1; then
                echo "install-deps: package '$p' is not available from the configured sources" >&2
                exit 1
            fi
        done
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
fi

if ! has_test_locale; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "install-deps: run as root to generate the $test_locale locale" >&2
        exit 1
    fi
    echo "install-deps: generating the $test_locale locale"
    localedef -i de_DE -f UTF-8 "$test_locale"
fi
