#pragma once

#include <QImage>

class GLHiddenWidget;

// Reads a picture of the framebuffer pool back into memory.
class PoolReadBack
{
public:
    // The picture of pool entry `idx`, upright, in RGBA8888 as the display widget shows it:
    // the framebuffer's colours as they are (not as premultiplied ones), except that a fully
    // transparent pixel is transparent black, whatever colour a filter gave it. Null when the
    // index names no entry in use. The caller holds a context of the pool's share group.
    static QImage read(GLHiddenWidget& hidden, int idx);
    // The same picture with its rows as the GPU holds them, bottom row first: no flip, for
    // consumers that walk the rows upwards themselves.
    static QImage readRows(GLHiddenWidget& hidden, int idx);

private:
    // Makes every fully transparent pixel of an RGBA8888 picture transparent black.
    static void clearTransparent(QImage& picture);
};
