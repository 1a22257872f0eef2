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
    # Shared libraries under our own suffix; nothing picked up by chance, no docs, no player.
    --enable-shared --disable-static --build-suffix=_vorlin --enable-rpath
    --enable-gpl --enable-version3
    --disable-autodetect --disable-doc --disable-ffplay --disable-debug --disable-postproc
    # System and codec libraries Debian has.
    --enable-pthreads --enable-zlib --enable-bzlib --enable-lzma --enable-iconv
    --enable-libx264 --enable-libx265 --enable-libvpx --enable-libmp3lame
    --enable-libopus --enable-libvorbis --enable-libtheora --enable-libspeex
    --enable-libxvid --enable-libopencore-amrnb --enable-libopencore-amrwb
    --enable-libgsm --enable-libbluray --enable-librtmp --enable-libopenmpt
    --enable-libass --enable-libfreetype --enable-libfontconfig
    # Every decoder, demuxer, parser and bitstream filter stays: a user imports any media.
    --disable-encoders --disable-muxers --disable-filters --disable-protocols --disable-devices
    # Encoders of the codec libraries above, whether or not a profile names them today.
    --enable-encoder=libx264,libx264rgb,libx265,libvpx_vp8,libvpx_vp9,libmp3lame,libopus
    --enable-encoder=libvorbis,libtheora,libspeex,libxvid,libopencore_amrnb,libgsm,libgsm_ms
    # Encoders the output profiles' codes map to (the export's code table).
    --enable-encoder=mpeg4,msmpeg4v3,mpeg1video,mpeg2video,mjpeg,flv,h263,wmv2,dvvideo,gif
    --enable-encoder=aac,ac3,mp2,flac,adpcm_ima_qt,wmav1,wmav2,'pcm_*'
    # Encoders a kept container picks when none is named ("-f null" wraps raw frames), and the
    # ones tests and tools ask for.
    --enable-encoder=rv10,vorbis,opus,rawvideo,wrapped_avframe,ffv1,png,bmp,tiff,ppm,pgm,pam
    --enable-encoder=ass,ssa,subrip,srt,text,mov_text,webvtt
    # Containers of the output profiles and of the file names an export or a test may write.
    --enable-muxer=mov,mp4,ipod,psp,tgp,tg2,f4v,avi,asf,asf_stream,matroska,matroska_audio,webm
    --enable-muxer=mpeg1system,mpeg1vcd,mpeg2dvd,mpeg2svcd,mpeg2vob,mpegts,dv,flv,swf,gif
    --enable-muxer=ogg,oga,ogv,opus,spx,nut,rm,wav,aiff,caf,au,mp3,mp2,ac3,adts,flac
    --enable-muxer=h264,m4v,mjpeg,mpeg1video,mpeg2video,rawvideo,image2,image2pipe,ico,'pcm_*'
    --enable-muxer=ass,srt,webvtt
    # Checksum and discard outputs the tests compare frames with.
    --enable-muxer=null,framemd5,framecrc,framehash,md5,crc,hash
    # Filters of the engine's additions, of the tests' and tools' command lines and graphs, and
    # the ones the ffmpeg program inserts on its own (format conversion, trims, autorotation).
    --enable-filter=buffer,buffersink,abuffer,abuffersink,format,aformat,scale,aresample
    --enable-filter=null,anull,trim,atrim,setpts,asetpts,transpose,hflip,vflip,rotate
    --enable-filter=copy,acopy,split,asplit,concat,amix,apad,volume,pan,fps,framerate
    --enable-filter=crop,pad,overlay,hstack,vstack,xfade,blend,tblend,ass,subtitles
    --enable-filter=select,aselect,setsar,setdar,loop,reverse,fade,palettegen,paletteuse
    --enable-filter=colorspace,curves,eq,hue,lut,geq,noise,perspective,vignette,vibrance,exposure
    --enable-filter=deflate,median,threshold,lowpass,tile,thumbnail,scroll,fifo,realtime
    # Sources the tests' "-f lavfi" inputs draw from.
    --enable-filter=testsrc,testsrc2,smptehdbars,smptebars,color,nullsrc,mandelbrot,life
    --enable-filter=gradients,sine,aevalsrc,anullsrc
    # Local files and pipes; "buffer" is the engine's own; bluray and rtmp come with their
    # libraries above.
    --enable-protocol=file,pipe,buffer,data,concat,bluray,librtmp,librtmpe,librtmps,librtmpt,librtmpte
    # The tests' fixtures come from the ffmpeg program's "-f lavfi" inputs.
    --enable-indev=lavfi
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
