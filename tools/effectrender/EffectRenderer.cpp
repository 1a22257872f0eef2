/*
 * Runs catalogue effects off screen at a fixed canvas size through a hidden GL widget. The
 * constructor sets up the widget's program, framebuffer texture and context on the calling thread.
 * build compiles an effect's program from the global effects map, store uploads a picture into a
 * pool entry and release frees one. render runs one pass from pool entries into a fresh entry,
 * reads that entry back and frees it at once. Every method makes the widget's context current
 * before any GL work, and again after a pass, so later GL calls here do not depend on which
 * context the pass left current.
 */
#include "EffectRenderer.h"

#include <QGLFramebufferObject>
#include <QThread>

#include "render/OvGlobalContext.h"

namespace {

// Transitions are looked up under one resource folder; every other type, filters and motions
// alike, under the shader folder.
QString folderOf(int type)
{
    return type == STEffectsInfo::Transition ? QStringLiteral(":/Effects/Transitions/")
                                             : QStringLiteral(":/Effects/Shader/");
}

} // namespace

// The current thread is recorded as the context thread before any GL set-up. The GL size is set to
// the canvas, the same size that readEntry reads back.
EffectRenderer::EffectRenderer(QSize canvas)
    : m_canvas(canvas)
    , m_widget(std::make_unique<GLHiddenWidget>(QGLFormat::defaultFormat()))
{
    m_widget->contextThread = QThread::currentThread();
    m_widget->initializeGLProgram();
    m_widget->setGLSize(canvas.width(), canvas.height());
    m_widget->createBindFramebufferTexture();
    m_widget->makeCurrent();
}

EffectRenderer::~EffectRenderer()
{
    // Made current before the members are destroyed, so any GL clean-up during m_widget's
    // destruction runs with this context current.
    m_widget->makeCurrent();
}

int EffectRenderer::build(const QString& effectId)
{
    // An id missing from the map yields a default-constructed STEffectsInfo; an empty effectName,
    // from there or from the catalogue, returns -1 without touching GL.
    const STEffectsInfo info = OvGlobalContext::instance()->m_mapeffectsinfo.value(effectId);
    if (info.effectName.isEmpty())
        return -1;
    m_widget->makeCurrent();
    // The build's own code is passed through; 0 means the program is ready.
    return m_widget->ParseConfCreateProgram(folderOf(info.type), info.effectName);
}

int EffectRenderer::store(const QImage& picture)
{
    m_widget->makeCurrent();
    // Any input format is converted first, so the upload always gets four bytes per pixel in R, G,
    // B, A order, the same layout readEntry reads back.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const GLuint texture = m_widget->load2DTextureInOut(rgba.width(), rgba.height(), rgba.constBits());
    // Uploaded top row first: the pass with `first` set draws it upright into the pool.
    const int idx = m_widget->fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, texture, 1.0f, 1.0f,
                                                            0, true, true);
    // The upload texture is only a source for the pass and is deleted once the picture sits in a
    // pool entry; callers hold the entry index, never the texture.
    m_widget->makeCurrent();
    glDeleteTextures(1, &texture);
    return idx;
}

void EffectRenderer::release(int idx)
{
    m_widget->makeCurrent();
    // The index must come from store; the entry is not reused here afterwards.
    m_widget->resetFboUsed(idx);
}

QImage EffectRenderer::render(const QString& effectId, int first, int second, float time, float total,
                              const QStringList& motionParameters)
{
    // The info is looked up again here, so render only needs an id whose program was built earlier
    // through build.
    const STEffectsInfo info = OvGlobalContext::instance()->m_mapeffectsinfo.value(effectId);
    m_widget->makeCurrent();
    STFragmentInfo program = m_widget->getFragmentInfo(info.effectName);
    if (info.type == STEffectsInfo::Motion) {
        // For motions the last three characters of the id go to the program as an int value named
        // id.
        assignFragInfo(program, QStringLiteral("id"), effectId.right(3), QStringLiteral("int"));
        for (const QString& parameter : motionParameters) {
            // Splits at '='. Only parts 0 and 1 are read, so a parameter without '=' gets an empty
            // value and anything after a second '=' is dropped; "pos_x=72" sets float pos_x to 72.
            const QStringList pair = parameter.split(QLatin1Char('='));
            assignFragInfo(program, pair.value(0), pair.value(1), QStringLiteral("float"));
        }
    }
    // A negative second index, as filters and motions pass, binds texture 0 instead of a pool
    // entry.
    const GLuint second_texture = second >= 0 ? m_widget->GetTexture(second) : 0;
    const int idx = m_widget->fragRenderForOtherThreadAgain(info.effectName, program, nullptr, 0,
                                                            m_widget->GetTexture(first), time, total, second_texture,
                                                            true, false);
    m_widget->makeCurrent();
    // A negative index from the pass means it failed, and the caller gets a null image.
    if (idx < 0)
        return {};
    // The result entry is read and then given back to the pool at once, so repeated renders do not
    // pile up entries.
    QImage result = readEntry(idx);
    m_widget->resetFboUsed(idx);
    return result;
}

QImage EffectRenderer::readEntry(int idx)
{
    STFboInfo* entry = m_widget->getFboInfo(idx);
    // A missing entry, or one without a framebuffer, also gives a null image.
    if (!entry || !entry->fbo)
        return {};
    QImage picture(m_canvas, QImage::Format_RGBA8888);
    entry->fbo->bind();
    // Alignment 4 matches an RGBA8888 QImage, whose rows of width*4 bytes have no padding, so
    // glReadPixels can write straight into bits().
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_canvas.width(), m_canvas.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    // The default framebuffer is bound again so later drawing does not land in the entry just
    // read.
    QGLFramebufferObject::bindDefault();
    // GL rows run bottom-up.
    return picture.mirrored();
}
