/*
 * Turns caller-owned memory blocks and ASS scripts into registry numbers through
 * av_memblock_register, and forgets them again through av_memblock_release; a number of 0 means
 * the block was refused.
 */
#include "readers/BufferRegistry.h"

#include <QDebug>

extern "C" {
#include <libavutil/memblock.h>
}

uint64_t BufferRegistry::registerSource(const BufferSource& source)
{
    const AVMemBlock block = {AV_MEMBLOCK_BUFFER, source.ptr, source.size, source.size_out};
    const uint64_t number = av_memblock_register(&block);
    if (!number)
        qInfo() << "BufferRegistry::registerSource error size: " << source.size;
    return number;
}

uint64_t BufferRegistry::registerScript(const AssBuffer& script)
{
    // A negative length is refused here because the cast below would turn it into a huge unsigned
    // size.
    if (script.in_len < 0) {
        qInfo() << "BufferRegistry::registerScript error in_len: " << script.in_len;
        return 0;
    }
    const AVMemBlock block = {AV_MEMBLOCK_SCRIPT, reinterpret_cast<uint8_t*>(script.buffer),
        static_cast<uint64_t>(script.in_len), nullptr};
    const uint64_t number = av_memblock_register(&block);
    if (!number)
        qInfo() << "BufferRegistry::registerScript error in_len: " << script.in_len;
    return number;
}

bool BufferRegistry::release(uint64_t number)
{
    // Any nonzero result counts as failure.
    return av_memblock_release(number) == 0;
}
