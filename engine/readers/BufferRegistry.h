#pragma once

#include <cstdint>

// A caller-owned memory block that FFmpeg's "buffer" protocol reads, or writes up to `size`
// bytes into. `size_out`, when set, receives the readable size at opening (read mode) or the
// highest position written so far (write mode).
struct BufferSource {
    uint8_t* ptr;
    uint64_t size;
    uint64_t* size_out;
};

// An ASS script in memory for FFmpeg's "ass" filter.
struct AssBuffer {
    char* buffer;
    int64_t in_len;
};

// Hands memory blocks of this process to FFmpeg by number: the number goes after the ","
// of a "buffer:" URL ("buffer:application/octet-stream,<number>") or after "buffer|" in the
// ass filter's file name. FFmpeg refuses numbers that name nothing registered, so it never
// touches memory it was not given.
//
// The caller keeps the block (and the size-out cell) alive and unchanged in place until every
// URL opened over it is closed; a script is read only while the filter initialises. Releasing
// a number does not affect URLs or filters that were opened before.
class BufferRegistry
{
public:
    // The number naming `source` for the "buffer" protocol; 0 when it is refused (no memory
    // for a non-empty block).
    static uint64_t registerSource(const BufferSource& source);

    // The number naming `script` for the ass filter; 0 when it is refused (negative length,
    // or no bytes for a non-empty script).
    static uint64_t registerScript(const AssBuffer& script);

    // Forgets a number; false when it named nothing.
    static bool release(uint64_t number);
};
