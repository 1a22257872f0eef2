#pragma once

#include <QImage>

class GLHiddenWidget;

// Reads a picture of the framebuffer pool back into memory.
class PoolReadBack
{
public:
    // The picture of pool entry `idx`, upright, in RGBA8888 as stored (the framebuffer's
    // colours are taken as they are, not as premultiplied ones); null when the index names no
    // entry in use. The caller holds a context of the pool's share group.
    static QImage read(GLHiddenWidget& hidden, int idx);
    // The same picture with its rows as the GPU holds them, bottom row first: no flip, for
    // consumers that walk the rows upwards themselves.
    static QImage readRows(GLHiddenWidget& hidden, int idx);
};
