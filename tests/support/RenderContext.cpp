/*
 * Wraps a GLHiddenWidget so a test can render on its own thread. The constructor builds the base
 * programs, sizes and binds the framebuffer pool and makes the context current. upload turns
 * QImages into textures, and readEntry reads a pool entry's framebuffer back as an upright image.
 * writeProgram puts program files in a temporary folder that buildCopyProgram hands to
 * ParseConfCreateProgram. uniqueProgramName and colourDistance help with naming programs and
 * comparing read-back pixels.
 */
#include "RenderContext.h"

#include <QDir>
#include <QFile>
#include <QGLFramebufferObject>
#include <QThread>

#include <atomic>
#include <cstdlib>

RenderContext::RenderContext(QSize canvas, const QGLFormat& format)
    : m_widget(std::make_unique<GLHiddenWidget>(format))
{
    m_widget->contextThread = QThread::currentThread();
    m_widget->initializeGLProgram();
    m_widget->setGLSize(canvas.width(), canvas.height());
    m_widget->createBindFramebufferTexture();
    m_widget->makeCurrent();
}

GLuint RenderContext::upload(const QImage& picture)
{
    // After conversion, constBits holds four bytes a pixel in R, G, B, A order, top row first.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    return m_widget->load2DTextureInOut(rgba.width(), rgba.height(), rgba.constBits());
}

GLuint RenderContext::uploadSolid(const QColor& colour, QSize size)
{
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(colour);
    return upload(picture);
}

QImage RenderContext::readEntry(int idx)
{
    STFboInfo* entry = m_widget->getFboInfo(idx);
    // An index without an entry, or an entry without a framebuffer, gives a null image.
    if (!entry || !entry->fbo)
        return {};
    const QSize size = entry->fbo->size();
    QImage picture(size, QImage::Format_RGBA8888);
    entry->fbo->bind();
    // RGBA8888 rows are width × 4 bytes, a multiple of 4, so the read rows line up with QImage's
    // scanlines.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    // Rebinding the default framebuffer keeps later drawing out of this entry.
    QGLFramebufferObject::bindDefault();
    // GL rows run bottom-up.
    return picture.mirrored();
}

int RenderContext::usedEntries() const
{
    int used = 0;
    // vFboInfo holds the whole pool; only entries whose used flag is set are counted.
    for (const STFboInfo* entry : m_widget->vFboInfo)
        used += entry->used ? 1 : 0;
    return used;
}

QString RenderContext::writeProgram(const QString& name, const QString& description, const QString& fragmentSource,
                                    const QList<QPair<QString, QImage>>& textures)
{
    QDir dir(m_programs.path());
    // texture/ is created even with no textures given.
    dir.mkpath(QStringLiteral("texture"));
    auto write = [&](const QString& file, const QByteArray& bytes) {
        QFile out(dir.filePath(file));
        // A file that cannot be opened is skipped without any report.
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    };
    write(name + QStringLiteral(".conf"), description.toUtf8());
    if (!fragmentSource.isEmpty())
        write(name + QStringLiteral(".frag"), fragmentSource.toUtf8());
    for (const auto& texture : textures)
        texture.second.save(dir.filePath(QStringLiteral("texture/") + texture.first));
    // The folder ends in '/' because ParseConfCreateProgram receives the folder and the name
    // separately.
    return m_programs.path() + QLatin1Char('/');
}

QString RenderContext::buildCopyProgram(const QString& stem)
{
    const QString name = uniqueProgramName(stem);
    m_widget->makeCurrent();
    // The description names the .frag file and no parameters; the shader samples mSample0 at
    // textureCoord, so it copies its first picture.
    const QString folder = writeProgram(name, QStringLiteral("{\"SHADER\":\"%1.frag\",\"PARAMS\":[]}").arg(name),
                                        QStringLiteral("uniform sampler2D mSample0;\nvarying vec2 textureCoord;\n"
                                                       "void main() { gl_FragColor = texture2D(mSample0, "
                                                       "textureCoord); }\n"));
    // Only a result of 0 counts as built; any other value gives an empty name.
    return m_widget->ParseConfCreateProgram(folder, name) == 0 ? name : QString();
}

QString uniqueProgramName(const QString& stem)
{
    // An atomic counter keeps names distinct across threads: stem "copy" gives "copy_1", then
    // "copy_2".
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2").arg(stem).arg(++counter);
}

int colourDistance(const QColor& a, const QColor& b)
{
    // The largest of the four absolute channel differences: (10,20,30,255) against (12,25,30,255)
    // gives 5.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}
