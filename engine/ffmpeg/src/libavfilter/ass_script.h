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

#ifndef AVFILTER_ASS_SCRIPT_H
#define AVFILTER_ASS_SCRIPT_H

#include <ass/ass.h>

#include "avfilter.h"

/**
 * Read the ass filter's script: from memory when the name is "buffer|" (any case)
 * followed by the number of a registered script (libavutil/memblock.h), else from
 * the file of that name.
 *
 * @return the track, or NULL when the script cannot be read or the number names
 *         no registered script
 */
ASS_Track *ff_ass_read_script(AVFilterContext *ctx, ASS_Library *library, const char *name);

#endif /* AVFILTER_ASS_SCRIPT_H */
