#pragma once

#include <cstdint>

// Audio channel layout as an FFmpeg channel-layout bit mask, so a value goes to FFmpeg
// unchanged and any layout a decoder reports can be carried (cast the mask).
enum ChannelLayout : uint64_t {
    CHANNEL_LAYOUT_STEREO = 3, // front left | front right
    CHANNEL_LAYOUT_MONO = 4, // front centre
};
