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

#include "error.h"
#include "mem.h"
#include "memblock.h"
#include "thread.h"

typedef struct Entry {
    uint64_t number;
    AVMemBlock block;
} Entry;

/* Few blocks are registered at a time, so a plain array searched in full is enough. */
static AVMutex lock = AV_MUTEX_INITIALIZER;
static Entry *entries;
static unsigned nb_entries, nb_allocated;
static uint64_t last_number;

uint64_t av_memblock_register(const AVMemBlock *block)
{
    uint64_t number = 0;

    if (!block || (block->kind != AV_MEMBLOCK_BUFFER && block->kind != AV_MEMBLOCK_SCRIPT) ||
        (!block->data && block->size))
        return 0;

    ff_mutex_lock(&lock);
    if (nb_entries == nb_allocated) {
        unsigned n = nb_allocated ? 2 * nb_allocated : 16;
        Entry *grown = av_realloc_array(entries, n, sizeof(*entries));
        if (!grown)
            goto end;
        entries = grown;
        nb_allocated = n;
    }
    number = ++last_number;
    entries[nb_entries].number = number;
    entries[nb_entries].block  = *block;
    nb_entries++;
end:
    ff_mutex_unlock(&lock);
    return number;
}

int av_memblock_find(uint64_t number, enum AVMemBlockKind kind, AVMemBlock *block)
{
    int ret = AVERROR(EINVAL);

    ff_mutex_lock(&lock);
    for (unsigned i = 0; i < nb_entries; i++) {
        if (entries[i].number == number) {
            if (entries[i].block.kind == kind) {
                *block = entries[i].block;
                ret = 0;
            }
            break;
        }
    }
    ff_mutex_unlock(&lock);
    return ret;
}

int av_memblock_release(uint64_t number)
{
    int ret = AVERROR(EINVAL);

    ff_mutex_lock(&lock);
    for (unsigned i = 0; i < nb_entries; i++) {
        if (entries[i].number == number) {
            entries[i] = entries[--nb_entries];
            ret = 0;
            break;
        }
    }
    if (!nb_entries) {
        av_freep(&entries);
        nb_allocated = 0;
    }
    ff_mutex_unlock(&lock);
    return ret;
}
