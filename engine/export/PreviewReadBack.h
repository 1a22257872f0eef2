#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class GLHiddenWidget;
class QOpenGLFramebufferObject;
class ReadBackPass;

// Reads a small copy of a pool picture for the export's preview, shrunk on the GPU so that
// only the preview's bytes cross over: upright RGBA8888, the picture fitted into the bounds
// with its aspect kept, each pixel the nearest picture pixel (a fully transparent one black).
//
// Threads: one thread, holding a context of the pool's share group for every call.
class PreviewReadBack
{
public:
    PreviewReadBack();
    ~PreviewReadBack();

    // Null when the index names no entry in use, the bounds are empty or the GPU cannot draw.
    QImage read(GLHiddenWidget& hidden, int idx, QSize bounds);
    // Frees the GL objects; the caller holds a context of the group.
    void release();

private:
    std::unique_ptr<ReadBackPass> m_pass;
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    bool m_broken = false;
};
