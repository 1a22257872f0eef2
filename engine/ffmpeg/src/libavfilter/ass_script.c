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

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "libavutil/avstring.h"
#include "libavutil/log.h"
#include "libavutil/memblock.h"
#include "ass_script.h"

#define MEMORY_PREFIX "buffer|"

ASS_Track *ff_ass_read_script(AVFilterContext *ctx, ASS_Library *library, const char *name)
{
    const size_t prefix_len = strlen(MEMORY_PREFIX);
    AVMemBlock script;
    uint64_t number;

    av_log(ctx, AV_LOG_DEBUG, "init_ass filename: %s len: %d pre: %s len: %d\n",
           name, (int)strlen(name), MEMORY_PREFIX, (int)prefix_len);

    if (strlen(name) <= prefix_len || av_strncasecmp(name, MEMORY_PREFIX, prefix_len))
        return ass_read_file(library, (char *)name, NULL);

    number = strtoull(name + prefix_len, NULL, 10);
    if (av_memblock_find(number, AV_MEMBLOCK_SCRIPT, &script) < 0) {
        av_log(ctx, AV_LOG_ERROR, "No script is registered under '%s'\n", name + prefix_len);
        return NULL;
    }
    /* The script has no terminating NUL: print only its bytes. */
    av_log(ctx, AV_LOG_DEBUG, "init_ass in_len: %d buffer: %.*s\n",
           (int)script.size, (int)FFMIN(script.size, INT_MAX),
           script.data ? (const char *)script.data : "");
    return ass_read_memory(library, (char *)script.data, script.size, NULL);
}
