#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

// Whether `stream` of `context` matches a stream specifier: 1 it matches, 0 it does not,
// AVERROR(EINVAL) the specifier is not one of the accepted forms:
//   N          the stream with index N
//   v a s d t  every video, audio, subtitle, data or attachment stream; "v:N" the N-th of them
//   p:ID       every stream of program ID; "p:ID:N" the program's N-th stream
//   i:ID       the stream with id ID
//   m:KEY      streams whose metadata has KEY; "m:KEY:VALUE" with that value
//   u          streams whose codec and basic parameters are known
// Numbers are read as strtol reads them in base 0 and must fill their place.
int check_stream_specifier(const AVFormatContext* context, const AVStream* stream, const char* specifier);

// The entries of `options` that apply to `stream`: keys of the form "name:specifier" count only
// for matching streams (and lose the specifier), and only codec options (generic, the codec's
// own, or generic ones behind the stream's type letter, as in "vthreads") are kept. Returns a
// new dictionary for the caller to free, or null when nothing applies. An invalid specifier is
// logged and gives null.
AVDictionary* select_stream_codec_options(AVDictionary* options, AVCodecID codec_id, AVFormatContext* context,
                                          AVStream* stream);
