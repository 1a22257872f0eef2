#pragma once

#include <QSize>

#include <memory>

class GLHiddenWidget;
class QOpenGLFramebufferObject;
class ReadBackPass;
struct AVBufferPool;
struct AVFrame;

// Reads a picture of the framebuffer pool back as the 4:2:0 planes an encoder takes, converted
// on the GPU: a third of the bytes of the RGBA picture cross over, and no processor time goes
// into the conversion. The planes hold what the writer's own conversion of the RGBA picture
// gives: BT.601 colours in limited range, a fully transparent pixel as black, each chroma
// sample the mean of a pair of columns over four rows weighed 1 3 3 1 (edges repeated), top
// row first; odd sizes round the chroma planes up (an odd width repeats the last column, an
// odd height spreads the chroma rows as the scaler does).
//
// Threads: one thread, holding a context of the pool's share group for every call.
class PlanarReadBack
{
public:
    PlanarReadBack();
    // Frees the buffers' pool (pictures handed out keep their buffers); call release() first.
    ~PlanarReadBack();

    PlanarReadBack(const PlanarReadBack&) = delete;
    PlanarReadBack& operator=(const PlanarReadBack&) = delete;

    // The picture of pool entry `idx` as a YUV420P frame of its own buffers; null when the
    // index names no entry in use, the entry is not `size` or the GPU cannot convert.
    std::shared_ptr<AVFrame> read(GLHiddenWidget& hidden, int idx, QSize size);
    // Frees the GL objects; the caller holds a context of the group.
    void release();

private:
    bool prepare(QSize size);
    std::shared_ptr<AVFrame> newFrame();

    std::unique_ptr<ReadBackPass> m_luma;
    std::unique_ptr<ReadBackPass> m_chroma;
    std::unique_ptr<QOpenGLFramebufferObject> m_lumaTarget;
    std::unique_ptr<QOpenGLFramebufferObject> m_chromaTarget; // U and V, one attachment each
    QSize m_size;
    bool m_broken = false; // a program did not build: never tried again
    AVBufferPool* m_buffers = nullptr; // of pictures of m_size
};
