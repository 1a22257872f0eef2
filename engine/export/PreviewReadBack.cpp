/*
 * Shrinks a pool picture on the GPU to fit given bounds and reads it back as an RGBA8888 image.
 * The single pass is built lazily, and the target is remade only when the fitted size changes. All
 * GL work runs under the widget's render mutex.
 */
#include "export/PreviewReadBack.h"

#include <QDebug>
#include <QGLFramebufferObject>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include "export/ReadBackPass.h"
#include "render/GLHiddenWidget.h"
#include "render/STFboInfo.h"

namespace {

// Target row j is read first, so it holds the picture's rows from the top.
const char* const kShrink = "#version 120\n"
                            "uniform sampler2D source_picture;\n"
                            "uniform vec2 source_size;\n"
                            "uniform vec2 target_size;\n"
                            "void main()\n"
                            "{\n"
                            "    vec2 step = source_size / target_size;\n"
                            "    float x = floor(gl_FragCoord.x * step.x) + 0.5;\n"
                            "    float y = source_size.y - floor(gl_FragCoord.y * step.y) - 0.5;\n"
                            "    vec4 c = texture2D(source_picture, vec2(x, y) / source_size);\n"
                            "    gl_FragColor = c.a > 0.0 ? c : vec4(0.0);\n"
                            "}\n";

} // namespace

PreviewReadBack::PreviewReadBack() = default;

PreviewReadBack::~PreviewReadBack() = default;

void PreviewReadBack::release()
{
    m_pass.reset();
    m_target.reset();
}

QImage PreviewReadBack::read(GLHiddenWidget& hidden, int idx, QSize bounds)
{
    STFboInfo* entry = hidden.getFboInfo(idx);
    if (m_broken || !entry || !entry->used || !entry->fbo || bounds.isEmpty())
        return {};
    const QSize source = entry->fbo->size();
    // 1920x1080 into 320x320 gives 320x180. 4000x2 into 100x100 scales to 100x0, which expandedTo
    // raises to 100x1.
    const QSize size = source.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QMutexLocker passes(&hidden.renderMutex);
    if (!m_pass) {
        m_pass = std::make_unique<ReadBackPass>();
        // A failed build disables the preview for the object's lifetime.
        if (!m_pass->build(kShrink)) {
            m_broken = true;
            return {};
        }
    }
    if (!m_target || m_target->size() != size)
        m_target = std::make_unique<QOpenGLFramebufferObject>(size);
    QImage picture(size, QImage::Format_RGBA8888);
    // An invalid target or a failed image allocation returns null before any drawing.
    if (!m_target->isValid() || picture.isNull())
        return {};
    m_target->bind();
    m_pass->draw(entry->fbo->texture(), source, size);
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // An RGBA row is 4 * width bytes, matching QImage's scan lines. Rows arrive top first because
    // the shader flips them.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    QOpenGLFramebufferObject::bindDefault();
    return picture;
}
