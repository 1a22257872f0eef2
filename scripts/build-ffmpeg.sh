#!/usr/bin/env bash
# Builds FFmpeg from Debian's source package with the engine's additions (engine/ffmpeg/)
# into a cache folder outside the work tree, and prints that folder as the last line.
#
# The folder is keyed by the source version, the configure flags and a hash of the
# additions, so an unchanged tree finds its build at once. Compiles go through ccache.
#
# Layout of the additions:
#   engine/ffmpeg/src/...      files copied over the FFmpeg tree at the same relative path
#   engine/ffmpeg/hooks/*.patch  small patches (applied in name order with patch -p1) that
#                              hook those files into FFmpeg's own lists and Makefiles
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
additions="$root/engine/ffmpeg"
cache_root="${VORLIN_FFMPEG_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlin-ffmpeg}"
jobs="${VORLIN_JOBS:-$(nproc)}"

log() { echo "build-ffmpeg: $*" >&2; }
die() { log "$*"; exit 1; }

for tool in apt-get dpkg-source nasm ccache make patch sha256sum; do
    command -v "$tool" >/dev/null || die "'$tool' is missing; run scripts/install-deps.sh as root first"
done

flags=(
    --enable-shared --disable-static --build-suffix=_vorlin --enable-rpath
    --enable-gpl --enable-version3
    --disable-autodetect --disable-doc --disable-ffplay --disable-debug
    --enable-pthreads --enable-zlib --enable-bzlib --enable-lzma --enable-iconv
    --enable-libx264 --enable-libx265 --enable-libvpx --enable-libmp3lame
    --enable-libopus --enable-libvorbis --enable-libtheora --enable-libspeex
    --enable-libxvid --enable-libopencore-amrnb --enable-libopencore-amrwb
    --enable-libgsm --enable-libbluray --enable-librtmp --enable-libopenmpt
    --enable-libass --enable-libfreetype --enable-libfontconfig
)

dsc=$(apt-get source --print-uris ffmpeg 2>/dev/null | grep -o "ffmpeg_[^ ]*\.dsc" | head -n 1) \
    || true
[[ -n "$dsc" ]] || die "no FFmpeg source package found: run scripts/install-deps.sh (it adds the deb-src entry)"
version=${dsc#ffmpeg_}
version=${version%.dsc}
version=${version//%2b/+}

additions_hash=$(
    if [[ -d "$additions" ]]; then
        cd "$additions" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum
    fi | sha256sum | cut -c1-16
)
key=$(printf '%s\n' "$version" "${flags[@]}" "$additions_hash" | sha256sum | cut -c1-16)
prefix="$cache_root/$version-$key"

if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

src="$cache_root/src/$version"
if [[ ! -f "$src/.unpacked" ]]; then
    log "fetching Debian's FFmpeg $version source"
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && apt-get source -qq ffmpeg >/dev/null 2>&1) \
        || die "apt-get source ffmpeg failed (is dpkg-dev installed and the deb-src entry present?)"
    touch "$src/.unpacked"
fi
tree=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name 'ffmpeg-*' | head -n 1)
[[ -n "$tree" ]] || die "unpacked FFmpeg source not found under $src"

build="$cache_root/build/$version-$key"
rm -rf "$build" && mkdir -p "$build"
cp -a "$tree/." "$build/"

if [[ -d "$additions/src" ]]; then
    cp -a "$additions/src/." "$build/"
fi
if [[ -d "$additions/hooks" ]]; then
    for hook in $(find "$additions/hooks" -name '*.patch' | sort); do
        name=${hook#"$additions/"}
        if ! (cd "$build" && patch -p1 --dry-run --forward --batch --silent < "$hook" >/dev/null); then
            die "hook $name no longer applies to FFmpeg $version"
        fi
        (cd "$build" && patch -p1 --forward --batch --silent < "$hook")
    done
fi

log "configuring FFmpeg $version into $prefix"
export CCACHE_BASEDIR="$build"
(cd "$build" && ./configure --prefix="$prefix" --cc="ccache gcc" --cxx="ccache g++" "${flags[@]}" \
    > "$build/configure.out" 2>&1) \
    || { tail -n 30 "$build/config.log" >&2; die "configure failed (see $build/config.log)"; }
log "compiling with $jobs jobs"
(cd "$build" && make -j"$jobs" > "$build/make.out" 2>&1) \
    || { grep -m 20 -E 'error|Error' "$build/make.out" >&2; die "make failed (see $build/make.out)"; }
rm -rf "$prefix"
(cd "$build" && make install > "$build/install.out" 2>&1) || die "make install failed (see $build/install.out)"
touch "$prefix/.complete"
rm -rf "$build"
log "done"
echo "$prefix"
