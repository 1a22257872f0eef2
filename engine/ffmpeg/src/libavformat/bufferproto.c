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
 * "buffer" protocol: like "data", plus memory blocks of this process.
 *
 * buffer:content/type[;name=value...][;base64],payload
 *
 * The payload is inline text (or base64), or, when its leading decimal number is
 * not 0, the number under which a block was registered (libavutil/memblock.h).
 * Such a block can be read, or written up to its capacity, and its size is
 * reported through the block's size-out cell.
 */

#include <stdlib.h>
#include <string.h>

#include "libavutil/avstring.h"
#include "libavutil/avutil.h"
#include "libavutil/base64.h"
#include "libavutil/mem.h"
#include "libavutil/memblock.h"
#include "url.h"

typedef struct BufferContext {
    uint8_t  *data;
    void     *tofree;
    uint64_t  size;
    uint64_t  pos;
    int       flags;
    uint64_t  filesize;
    uint64_t *filesize_out;
} BufferContext;

/* A registered block is not terminated, and the base64 decoder reads up to a NUL. */
static int decode_base64(URLContext *h, BufferContext *dc, const char *in, size_t in_size)
{
    size_t out_size = 3 * (in_size / 4) + 1;
    char *text;
    uint8_t *out;
    int ret;

    if (out_size > INT_MAX || !(out = av_malloc(out_size)))
        return AVERROR(ENOMEM);
    if (!(text = av_malloc(in_size + 1))) {
        av_free(out);
        return AVERROR(ENOMEM);
    }
    memcpy(text, in, in_size);
    text[in_size] = 0;
    ret = av_base64_decode(out, text, out_size);
    av_free(text);
    if (ret < 0) {
        av_free(out);
        av_log(h, AV_LOG_ERROR, "Invalid base64 in URI\n");
        return ret;
    }
    dc->data = dc->tofree = out;
    dc->size = ret;
    return 0;
}

static av_cold int buffer_open(URLContext *h, const char *uri, int flags)
{
    BufferContext *dc = h->priv_data;
    const char *payload, *opt, *next;
    AVMemBlock block = { 0 };
    uint64_t number;
    int ret, base64 = 0, registered = 0;
    size_t in_size;

    dc->flags = flags;
    av_strstart(uri, "buffer:", &uri);
    payload = strchr(uri, ',');
    if (!payload) {
        av_log(h, AV_LOG_ERROR, "No ',' delimiter in URI\n");
        return AVERROR(EINVAL);
    }
    opt = uri;
    while (opt < payload) {
        next = av_x_if_null(memchr(opt, ';', payload - opt), payload);
        if (opt == uri) {
            if (!memchr(opt, '/', next - opt)) {
                av_log(h, AV_LOG_ERROR, "Invalid content-type '%.*s'\n",
                       (int)(next - opt), opt);
                return AVERROR(EINVAL);
            }
            av_log(h, AV_LOG_VERBOSE, "Content-type: %.*s\n", (int)(next - opt), opt);
        } else if (next - opt == 6 && !av_strncasecmp(opt, "base64", 6)) {
            base64 = 1;
        } else if (memchr(opt, '=', next - opt)) {
            /* A parameter of the content type (charset=...) says nothing about the payload. */
            av_log(h, AV_LOG_VERBOSE, "Ignoring option '%.*s'\n", (int)(next - opt), opt);
        } else {
            /* A misspelt or empty option must not silently change how the payload is read. */
            av_log(h, AV_LOG_ERROR, "Unknown option '%.*s'\n", (int)(next - opt), opt);
            return AVERROR(EINVAL);
        }
        opt = next + 1;
    }

    payload++;
    in_size = strlen(payload);
    number = strtoull(payload, NULL, 10);
    if (number) {
        if (av_memblock_find(number, AV_MEMBLOCK_BUFFER, &block) < 0) {
            av_log(h, AV_LOG_ERROR, "No buffer is registered under '%.100s'\n", payload);
            return AVERROR(EINVAL);
        }
        registered = 1;
        payload = (const char *)block.data;
        in_size = block.size;
        dc->filesize_out = block.size_out;
        av_log(NULL, AV_LOG_DEBUG, "sbuffer: %p ptr: %p\n", (void *)(uintptr_t)number, block.data);
    }

    if (flags & AVIO_FLAG_READ) {
        if (base64) {
            if ((ret = decode_base64(h, dc, payload, in_size)) < 0)
                return ret;
        } else {
            dc->data = (uint8_t *)payload;
            dc->size = in_size;
        }
        dc->filesize = dc->size;
        if (dc->filesize_out)
            *dc->filesize_out = dc->size;
    } else if (flags & AVIO_FLAG_WRITE) {
        dc->data = (uint8_t *)payload;
        dc->size = in_size;
    }

    /* Writes land in registered blocks or in memory of our own, never in the URL text. */
    if ((flags & AVIO_FLAG_WRITE) && !registered && dc->data && !dc->tofree) {
        if (!(dc->tofree = av_memdup(dc->data, dc->size)))
            return AVERROR(ENOMEM);
        dc->data = dc->tofree;
    }

    av_log(NULL, AV_LOG_DEBUG,
           "buffer_open flags: %d sbuffer: %p dc->data: %p dc->size: %zu dc->filesize: %zu "
           "uri: %.100s h: %p dc: %p data: %.*s\n",
           flags, registered ? (void *)(uintptr_t)number : NULL, dc->data,
           (size_t)dc->size, (size_t)dc->filesize, uri, h, dc,
           (int)FFMIN(dc->size, 100), dc->data ? (const char *)dc->data : "");
    return 0;
}

static int buffer_read(URLContext *h, unsigned char *buf, int size)
{
    BufferContext *dc = h->priv_data;

    av_log(NULL, AV_LOG_DEBUG, "buffer_read size: %d h: %p dc: %p\n", size, h, dc);
    if (dc->pos >= dc->size)
        return AVERROR_EOF;
    size = FFMIN(size, dc->size - dc->pos);
    memcpy(buf, dc->data + dc->pos, size);
    dc->pos += size;
    return size;
}

/* A full block answers ENOSPC rather than 0: FFmpeg's I/O layer retries a write
 * that transferred nothing for ever. */
static int buffer_write(URLContext *h, const unsigned char *buf, int size)
{
    BufferContext *dc = h->priv_data;
    int copied = size > 0 ? FFMIN(size, dc->size - dc->pos) : 0;

    if (copied) {
        memcpy(dc->data + dc->pos, buf, copied);
        dc->pos += copied;
        if (dc->pos > dc->filesize) {
            dc->filesize = dc->pos;
            if (dc->filesize_out)
                *dc->filesize_out = dc->filesize;
        }
    }
    av_log(NULL, AV_LOG_DEBUG, "buffer_write size: %d h: %p dc: %p\n", copied, h, dc);
    return copied || size <= 0 ? copied : AVERROR(ENOSPC);
}

static int64_t buffer_seek(URLContext *h, int64_t pos, int whence)
{
    BufferContext *dc = h->priv_data;

    if (whence == AVSEEK_SIZE) {
        av_log(NULL, AV_LOG_DEBUG, "buffer_seek0 ret: %ld pos: %ld whence: %d h: %p dc: %p\n",
               (long)dc->filesize, (long)pos, whence, h, dc);
        return dc->filesize;
    }
    dc->pos = FFMIN((uint64_t)pos, dc->size);
    av_log(NULL, AV_LOG_DEBUG, "buffer_seek1 ret: %ld pos: %ld whence: %d h: %p dc: %p\n",
           (long)dc->pos, (long)pos, whence, h, dc);
    return dc->pos;
}

static av_cold int buffer_close(URLContext *h)
{
    BufferContext *dc = h->priv_data;

    av_log(NULL, AV_LOG_DEBUG, "buffer_close h: %p dc: %p\n", h, dc);
    av_freep(&dc->tofree);
    return 0;
}

const URLProtocol ff_buffer_protocol = {
    .name           = "buffer",
    .url_open       = buffer_open,
    .url_read       = buffer_read,
    .url_write      = buffer_write,
    .url_seek       = buffer_seek,
    .url_close      = buffer_close,
    .priv_data_size = sizeof(BufferContext),
};
