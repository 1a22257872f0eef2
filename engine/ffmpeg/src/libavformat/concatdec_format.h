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
 * The concat demuxer's per-file "format" directive and the file names of
 * scripts handed over in memory.
 */

#ifndef AVFORMAT_CONCATDEC_FORMAT_H
#define AVFORMAT_CONCATDEC_FORMAT_H

#include "avformat.h"

/**
 * Store the word of a "format" line as a file's forced input format,
 * replacing an earlier one.
 *
 * @return 0 or AVERROR(ENOMEM)
 */
int ff_concat_set_format(char **format, const char *word);

/**
 * The input format a file is opened with: the one its "format" line names, or
 * NULL (probe) when it has none or names an unknown format.
 */
const AVInputFormat *ff_concat_forced_format(const char *format);

/**
 * Whether the file names of a script opened under this URL are used exactly as
 * written: a script handed over through the "buffer" protocol has no location of
 * its own to resolve them against.
 */
int ff_concat_keeps_file_names(const char *script_url);

#endif /* AVFORMAT_CONCATDEC_FORMAT_H */
