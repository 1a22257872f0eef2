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

#include <string.h>

#include "libavutil/avstring.h"
#include "libavutil/mem.h"
#include "concatdec_format.h"

int ff_concat_set_format(char **format, const char *word)
{
    char *copy = av_strdup(word);

    if (!copy)
        return AVERROR(ENOMEM);
    av_free(*format);
    *format = copy;
    av_log(NULL, AV_LOG_DEBUG, "format: -%s- size: %d\n", copy, (int)strlen(copy) + 1);
    return 0;
}

const AVInputFormat *ff_concat_forced_format(const char *format)
{
    const AVInputFormat *forced;

    if (!format)
        return NULL;
    forced = av_find_input_format(format);
    if (!forced)
        av_log(NULL, AV_LOG_ERROR, "Unknown input format: '%s'\n", format);
    return forced;
}

int ff_concat_keeps_file_names(const char *script_url)
{
    return av_strstart(script_url, "buffer:", NULL);
}
