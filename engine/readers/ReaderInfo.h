#pragma once

#include <cstdint>
#include <string>

#include "model/ChannelLayout.h"
#include "model/Fraction.h"

// What a frame source is: its streams, picture and audio format and length. The writer
// describes its output with the same record, so the two copy into each other field by field;
// keep the fields, their order and their widths as they are.
struct ReaderInfo {
    bool has_video = false;
    bool has_audio = false;
    bool has_single_image = false;
    float duration = 0.0f; // seconds
    int64_t file_size = 0; // bytes
    int height = 0;
    int width = 0;
    int pixel_format = -1; // FFmpeg pixel format, -1 for none
    Fraction fps;
    int video_bit_rate = 0; // bits per second
    Fraction pixel_ratio;
    Fraction display_ratio;
    std::string video_codec_name;
    int64_t video_length = 0; // frames
    int video_stream_index = -1;
    Fraction video_timebase;
    bool interlaced = false;
    bool top_field_first = true;
    std::string audio_codec_name;
    int audio_bit_rate = 0; // bits per second
    int sample_rate = 0;
    int channels = 0;
    ChannelLayout channel_layout = CHANNEL_LAYOUT_MONO;
    int audio_stream_index = -1;
    Fraction audio_timebase;
};
