/*
 * This file is part of FFmpeg.
 *
 * FFmpeg is free software; you can redistribute it and/or
 * modify it under the terms of the GNU Lesser General Public
 * License as published by the Free Software Foundation; either
 * version 2.1 of the License, or (at your option) any later version.
 *
 * FFmpeg is distributed in the hope that it will be useful,
 * but WITHOUT ANY WARRANTY; without even the implied warranty of
 * MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
 * Lesser General Public License for more details.
 *
 * You should have received a copy of the GNU Lesser General Public
 * License along with FFmpeg; if not, write to the Free Software
 * Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA
 */

/**
 * @file
 * Process-wide table of caller-owned memory blocks.
 *
 * Code of the same process hands a block to FFmpeg by number: the "buffer"
 * protocol reads or writes a block named in its URL, and the ass filter reads a
 * script named by a "buffer|<number>" file name. A number names something only
 * between its registration and its release, and numbers are never reused, so a
 * stale or made-up number can never reach memory: it is refused.
 *
 * The caller keeps the block (and the size-out cell) alive until every URL or
 * filter that uses it is closed; releasing the number does not stop users that
 * already looked it up.
 */

#ifndef AVUTIL_MEMBLOCK_H
#define AVUTIL_MEMBLOCK_H

#include <stdint.h>

enum AVMemBlockKind {
    AV_MEMBLOCK_BUFFER = 1, ///< read or written through the "buffer" protocol
    AV_MEMBLOCK_SCRIPT = 2, ///< a subtitle script read by the ass filter
};

typedef struct AVMemBlock {
    enum AVMemBlockKind kind;
    uint8_t  *data;
    uint64_t  size;         ///< bytes to read, or the capacity to write into
    uint64_t *size_out;     ///< "buffer" blocks only: where the size is reported, or NULL
} AVMemBlock;

/**
 * Register a copy of the description of a block.
 *
 * @return the block's number (never 0), or 0 when the description is refused
 *         (unknown kind, no data for a non-empty block) or memory runs out
 */
uint64_t av_memblock_register(const AVMemBlock *block);

/**
 * Copy the description of the block registered under a number.
 *
 * @return 0, or AVERROR(EINVAL) when no block of that kind is registered under it
 */
int av_memblock_find(uint64_t number, enum AVMemBlockKind kind, AVMemBlock *block);

/**
 * Forget a number.
 *
 * @return 0, or AVERROR(EINVAL) when nothing is registered under it
 */
int av_memblock_release(uint64_t number);

#endif /* AVUTIL_MEMBLOCK_H */
