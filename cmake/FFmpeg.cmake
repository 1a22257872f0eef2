# The engine links the project's own FFmpeg build (scripts/build-ffmpeg.sh), never a system
# FFmpeg: its libraries carry the "_vorlin" suffix and are found through their pkg-config files.
set(VORLIN_FFMPEG_PREFIX "" CACHE PATH "Install folder of the project's FFmpeg build")
if(NOT VORLIN_FFMPEG_PREFIX OR NOT EXISTS "${VORLIN_FFMPEG_PREFIX}/.complete")
    message(FATAL_ERROR
        "The project's FFmpeg build was not found (VORLIN_FFMPEG_PREFIX='${VORLIN_FFMPEG_PREFIX}'). "
        "Run scripts/build.sh, or pass -DVORLIN_FFMPEG_PREFIX=$(scripts/build-ffmpeg.sh | tail -n 1).")
endif()

find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${VORLIN_FFMPEG_PREFIX}/lib/pkgconfig")
# pkg-config's library paths are cached: when the engine's additions change, the build moves to
# a new prefix, and the cached paths of the old one must go, or the program links the old build.
if(DEFINED _VORLIN_FFMPEG_LINKED_PREFIX AND NOT _VORLIN_FFMPEG_LINKED_PREFIX STREQUAL VORLIN_FFMPEG_PREFIX)
    get_cmake_property(_cached CACHE_VARIABLES)
    foreach(_variable IN LISTS _cached)
        if(_variable MATCHES "^pkgcfg_lib_VORLIN_FFMPEG_PC_" OR _variable STREQUAL "__pkg_config_checked_VORLIN_FFMPEG_PC")
            unset(${_variable} CACHE)
        endif()
    endforeach()
endif()
set(_VORLIN_FFMPEG_LINKED_PREFIX "${VORLIN_FFMPEG_PREFIX}" CACHE INTERNAL "FFmpeg prefix the cached library paths belong to")
set(_vorlin_ffmpeg_modules avutil avcodec avformat avfilter swscale swresample)
set(_vorlin_ffmpeg_pc)
foreach(_module IN LISTS _vorlin_ffmpeg_modules)
    list(APPEND _vorlin_ffmpeg_pc lib${_module}_vorlin)
endforeach()
pkg_check_modules(VORLIN_FFMPEG_PC REQUIRED IMPORTED_TARGET GLOBAL ${_vorlin_ffmpeg_pc})
add_library(Vorlin::FFmpeg ALIAS PkgConfig::VORLIN_FFMPEG_PC)

set(VORLIN_FFMPEG_PROGRAM "${VORLIN_FFMPEG_PREFIX}/bin/ffmpeg")
set(VORLIN_FFPROBE_PROGRAM "${VORLIN_FFMPEG_PREFIX}/bin/ffprobe")
