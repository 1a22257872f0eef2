#pragma once

// Conversions of sound shared by the frame mapper and the writer.

#include <algorithm>
#include <cmath>
#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "model/ChannelLayout.h"

// A layout of exactly `channels` channels: the mask when it has that many, else FFmpeg's
// default layout for the count. The caller uninitialises it.
inline AVChannelLayout layoutOf(ChannelLayout mask, int channels)
{
    AVChannelLayout layout;
    if (av_channel_layout_from_mask(&layout, mask) == 0 && layout.nb_channels == channels)
        return layout;
    av_channel_layout_uninit(&layout);
    av_channel_layout_default(&layout, channels);
    return layout;
}

// A float sample as 16 bits, clamped: full-scale peaks would otherwise wrap round to the
// opposite sign. Not a number is silence.
inline int16_t toSample16(float value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(value * 32768.0f), -32768.0f, 32767.0f));
}
