#include "readers/LocalInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

int openLocalInput(AVFormatContext** context, const char* path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int result = avformat_open_input(context, path, nullptr, &options);
    av_dict_free(&options);
    return result;
}
