/*
 * Converts a pool picture to YUV420P on the GPU and copies the three planes into a pooled AVFrame.
 * read() checks the pool entry, then holds the widget's render mutex while prepare() builds both
 * passes once and remakes the two R8 targets and the buffer pool whenever the size changes.
 * newFrame() then lays a pooled buffer out as planes. The luma pass draws into one target, and the
 * chroma pass writes U and V at once into the two attachments of the other. A failed build or a
 * missing 8-bit target sets m_broken, after which every read returns null.
 */
#include "export/PlanarReadBack.h"

#include <QDebug>
#include <QGLFramebufferObject>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include "export/ReadBackPass.h"
#include "render/GLHiddenWidget.h"
#include "render/STFboInfo.h"

namespace {

// Rows leave the GPU bottom row first, so target row j holds the picture's row j from the top,
// which the pool holds as its row (height - 1 - j). The constants are BT.601's in limited
// range, as the writer's scaler converts by default.
const char* const kOpaque = "#version 120\n"
                            "uniform sampler2D source_picture;\n"
                            "uniform vec2 source_size;\n"
                            "uniform vec2 target_size;\n"
                            "vec3 opaque(float x, float y)\n"
                            "{\n"
                            "    vec4 c = texture2D(source_picture, vec2(x, y) / source_size);\n"
                            "    return c.a > 0.0 ? c.rgb : vec3(0.0);\n"
                            "}\n";

// Each fragment maps to one source pixel: fragment row j samples source row H - j - 0.5, so rows
// are flipped. Luma is scaled into 16..235, so white gives 235/255 and black gives 16/255.
const char* const kLuma = "void main()\n"
                          "{\n"
                          "    vec3 rgb = opaque(gl_FragCoord.x, source_size.y - gl_FragCoord.y);\n"
                          "    gl_FragColor = vec4((16.0 + 219.0 * dot(rgb, vec3(0.299, 0.587, 0.114))) / 255.0);\n"
                          "}\n";

// Columns 2i and 2i+1, and the rows within one step of the chroma row's centre weighed by
// their distance, a step being the luma rows per chroma row: rows 2j-1 to 2j+2 weighed 1 3 3 1
// for an even height; an odd height stretches the rows over one row less, as the scaler does.
// Samples beyond an edge clamp to it.
const char* const kChroma =
    "void main()\n"
    "{\n"
    "    float x = 2.0 * floor(gl_FragCoord.x) + 0.5;\n"
    "    float step = source_size.y / target_size.y;\n"
    "    float centre = (floor(gl_FragCoord.y) + 0.5) * step - 0.5;\n"
    "    float first = floor(centre - step) + 1.0;\n"
    "    vec3 sum = vec3(0.0);\n"
    "    float weights = 0.0;\n"
    "    for (int k = 0; k < 5; ++k) {\n"
    "        float row = first + float(k);\n"
    "        float weight = max(0.0, 1.0 - abs(row - centre) / step);\n"
    "        float y = source_size.y - row - 0.5;\n"
    "        sum += weight * (opaque(x, y) + opaque(x + 1.0, y));\n"
    "        weights += weight;\n"
    "    }\n"
    "    vec3 rgb = sum / (2.0 * weights);\n"
    "    gl_FragData[0] = vec4((128.0 + 224.0 * dot(rgb, vec3(-0.168736, -0.331264, 0.5))) / 255.0);\n"
    "    gl_FragData[1] = vec4((128.0 + 224.0 * dot(rgb, vec3(0.5, -0.418688, -0.081312))) / 255.0);\n"
    "}\n";

// av_image_get_buffer_size and av_image_fill_arrays must use the same alignment so the planes fit
// the pooled buffer exactly. Rows are padded to multiples of 32 bytes, so a width of 1000 gives
// linesizes of 1024 and 512.
constexpr int kAlign = 32;

// An R8 target read as GL_RED bytes is one byte per pixel, so the linesize in bytes serves
// directly as the row length in pixels. The caller sets the pack alignment to 1, and the padding
// after each row's width is left untouched.
void readPlane(QOpenGLExtraFunctions& gl, GLenum attachment, QSize size, uint8_t* data, int linesize)
{
    gl.glReadBuffer(attachment);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, linesize);
    gl.glReadPixels(0, 0, size.width(), size.height(), GL_RED, GL_UNSIGNED_BYTE, data);
}

} // namespace

PlanarReadBack::PlanarReadBack() = default;

PlanarReadBack::~PlanarReadBack()
{
    av_buffer_pool_uninit(&m_buffers);
}

// m_size is cleared so the next prepare() rebuilds the passes and the targets. The buffer pool and
// m_broken are kept.
void PlanarReadBack::release()
{
    m_luma.reset();
    m_chroma.reset();
    m_lumaTarget.reset();
    m_chromaTarget.reset();
    m_size = QSize();
}

bool PlanarReadBack::prepare(QSize size)
{
    if (m_broken)
        return false;
    // Both passes are made together, so checking m_luma alone is enough. After a failed build
    // m_broken returns early before this point.
    if (!m_luma) {
        m_luma = std::make_unique<ReadBackPass>();
        m_chroma = std::make_unique<ReadBackPass>();
        if (!m_luma->build((QByteArray(kOpaque) + kLuma).constData())
            || !m_chroma->build((QByteArray(kOpaque) + kChroma).constData())) {
            m_broken = true;
            return false;
        }
    }
    // The empty default QSize never equals a real size, so the first call always allocates.
    if (size == m_size)
        return true;
    // Chroma planes round up, so 1919x1079 gives 960x540.
    const QSize chroma((size.width() + 1) / 2, (size.height() + 1) / 2);
    m_lumaTarget = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::NoAttachment,
                                                              GL_TEXTURE_2D, GL_R8);
    m_chromaTarget = std::make_unique<QOpenGLFramebufferObject>(chroma, QOpenGLFramebufferObject::NoAttachment,
                                                                GL_TEXTURE_2D, GL_R8);
    // The second attachment receives V. If sizes() does not report two attachments, the target
    // cannot take both chroma outputs.
    m_chromaTarget->addColorAttachment(chroma, GL_R8);
    if (!m_lumaTarget->isValid() || !m_chromaTarget->isValid() || m_chromaTarget->sizes().size() != 2) {
        qInfo() << "PlanarReadBack::prepare error. No 8-bit targets of" << size;
        m_broken = true;
        return false;
    }
    // The draw-buffer list is framebuffer state, so setting it once here makes every chroma draw
    // send gl_FragData[0] to U and gl_FragData[1] to V.
    m_chromaTarget->bind();
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    QOpenGLContext::currentContext()->extraFunctions()->glDrawBuffers(2, both);
    QOpenGLFramebufferObject::bindDefault();

    // The old pool is released only when the size changes; frames still held keep their buffers.
    av_buffer_pool_uninit(&m_buffers);
    // For 1920x1080 this is 1920*1080 + 2*960*540 = 3,110,400 bytes.
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, size.width(), size.height(), kAlign);
    m_buffers = bytes > 0 ? av_buffer_pool_init(static_cast<size_t>(bytes), nullptr) : nullptr;
    // If the pool fails, m_size is cleared so the next call retries the allocation.
    m_size = m_buffers ? size : QSize();
    return m_buffers != nullptr;
}

std::shared_ptr<AVFrame> PlanarReadBack::newFrame()
{
    // When the last holder lets go, av_frame_free unrefs buf[0], returning the buffer to the pool.
    std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    if (!frame)
        return nullptr;
    // One pooled buffer holds all three planes, so only buf[0] is set.
    frame->buf[0] = av_buffer_pool_get(m_buffers);
    if (!frame->buf[0])
        return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_size.width();
    frame->height = m_size.height();
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, AV_PIX_FMT_YUV420P, m_size.width(),
                             m_size.height(), kAlign)
        < 0)
        return nullptr;
    return frame;
}

std::shared_ptr<AVFrame> PlanarReadBack::read(GLHiddenWidget& hidden, int idx, QSize size)
{
    STFboInfo* entry = hidden.getFboInfo(idx);
    // The size must match the entry so the passes cover the whole picture; this check needs no
    // lock.
    if (!entry || !entry->used || !entry->fbo || entry->fbo->size() != size)
        return nullptr;
    // The lock is held through the passes and the reads until return.
    QMutexLocker passes(&hidden.renderMutex);
    if (!prepare(size))
        return nullptr;
    std::shared_ptr<AVFrame> frame = newFrame();
    if (!frame)
        return nullptr;
    // The chroma size is taken from the target, so it always equals what the target was built
    // with.
    const QSize chroma = m_chromaTarget->size();
    m_lumaTarget->bind();
    m_luma->draw(entry->fbo->texture(), size, size);
    m_chromaTarget->bind();
    // Drawing at chroma size makes the shader's step equal to source height over chroma height,
    // which is 2 for an even height.
    m_chroma->draw(entry->fbo->texture(), size, chroma);

    // Reading waits for the passes, the composing ones before them included.
    QOpenGLExtraFunctions& gl = *QOpenGLContext::currentContext()->extraFunctions();
    // With alignment 1, the row length alone fixes where each plane row starts.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_lumaTarget->bind();
    readPlane(gl, GL_COLOR_ATTACHMENT0, size, frame->data[0], frame->linesize[0]);
    m_chromaTarget->bind();
    readPlane(gl, GL_COLOR_ATTACHMENT0, chroma, frame->data[1], frame->linesize[1]);
    readPlane(gl, GL_COLOR_ATTACHMENT1, chroma, frame->data[2], frame->linesize[2]);
    // These restore GL's defaults for the read buffer, row length and alignment, so later
    // glReadPixels calls in this context that set only the alignment still read tightly.
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    QOpenGLFramebufferObject::bindDefault();
    return frame;
}
