#pragma once

#include <cstdint>

// One block of the audio thread's ring: 16-bit samples waiting to be queued on the device.
// `data` comes from av_malloc and is freed by the ring's owner; `size` is the number of bytes
// of the block's last queueing (0 for a new block).
struct ST_SampleBuffer {
    uint8_t* data = nullptr;
    int32_t size = 0;
};
