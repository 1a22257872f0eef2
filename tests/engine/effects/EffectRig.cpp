/*
 * Implements the rig over a RenderContext. Static lookups turn a catalogue id into its resource
 * folder and program name, and each build makes the context's hidden widget current before calling
 * ParseConfCreateProgram. Pictures enter the engine through store, which draws an uploaded texture
 * with the Basic program into a pool entry and keeps that entry. run draws a program over such
 * entries, reads the new entry back and frees it. buildVariant rewrites a description and its
 * pictures into a fresh directory under a unique name, and the RigPictures functions paint fixed
 * RGBA8888 test images pixel by pixel.
 */
#include "EffectRig.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>

#include "render/OvGlobalContext.h"

EffectRig::EffectRig(QSize canvas)
    : m_canvas(canvas)
    , m_context(canvas)
{
}

QString EffectRig::folderOf(const QString& id)
{
    // An id missing from the catalogue yields QMap's default-constructed value; only the
    // Transition type selects the Transitions folder.
    const STEffectsInfo info = OvGlobalContext::instance()->m_mapeffectsinfo.value(id);
    return info.type == STEffectsInfo::Transition ? QStringLiteral(":/Effects/Transitions/")
                                                  : QStringLiteral(":/Effects/Shader/");
}

QString EffectRig::programOf(const QString& id)
{
    return OvGlobalContext::instance()->m_mapeffectsinfo.value(id).effectName;
}

int EffectRig::buildEffect(const QString& id)
{
    m_context.widget().makeCurrent();
    // Returns the engine's build status, 0 on success.
    return m_context.widget().ParseConfCreateProgram(folderOf(id), programOf(id));
}

EffectRig::Variant EffectRig::buildVariant(const QString& id, const std::function<QImage(const QString&, QSize)>& replace)
{
    const QString folder = folderOf(id);
    const QString program = programOf(id);
    QFile conf(folder + program + QStringLiteral(".conf"));
    if (!conf.open(QIODevice::ReadOnly))
        return {};
    QJsonObject description = QJsonDocument::fromJson(conf.readAll()).object();
    // The source is read from the original folder, under the file name the description gives,
    // before SHADER is rewritten.
    QFile source(folder + description.value(QLatin1String("SHADER")).toString());
    if (!source.open(QIODevice::ReadOnly))
        return {};

    Variant variant;
    variant.name = uniqueProgramName(program);
    QList<QPair<QString, QImage>> pictures;
    for (const QJsonValue& entry : description.value(QLatin1String("TEXTURES")).toArray()) {
        const QString file = entry.toObject().value(QLatin1String("FILE")).toString();
        const QSize size = QImageReader(folder + QStringLiteral("texture/") + file).size();
        const QImage picture = replace(file, size);
        pictures.append({file, picture});
        variant.textures.append(picture);
    }
    // The copy's description must name the unique program's source, or the build would look for
    // the original file.
    description.insert(QStringLiteral("SHADER"), variant.name + QStringLiteral(".frag"));
    const QString dir = m_context.writeProgram(variant.name, QString::fromUtf8(QJsonDocument(description).toJson()),
                                               QString::fromUtf8(source.readAll()), pictures);
    m_context.widget().makeCurrent();
    if (m_context.widget().ParseConfCreateProgram(dir, variant.name) != 0)
        return {};
    return variant;
}

int EffectRig::store(const QImage& picture)
{
    m_context.widget().makeCurrent();
    const GLuint texture = m_context.upload(picture);
    // Returns the pool entry the Basic pass drew into; the entry is never reset here, so it stays
    // taken.
    const int idx = m_context.widget().fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, texture,
                                                                     1.0f, 1.0f, 0, true, true);
    // Made current again so the texture is deleted in the rig's context, whatever the render call
    // left current.
    m_context.widget().makeCurrent();
    glDeleteTextures(1, &texture);
    return idx;
}

QImage EffectRig::run(const QString& program, int first, int second, float time, float total,
                      const std::function<void(STFragmentInfo&)>& setup)
{
    GLHiddenWidget& widget = m_context.widget();
    widget.makeCurrent();
    STFragmentInfo info = widget.getFragmentInfo(program);
    if (setup)
        setup(info);
    // A negative second entry passes texture 0 to the pass.
    const GLuint secondTexture = second >= 0 ? widget.GetTexture(second) : 0;
    const int idx = widget.fragRenderForOtherThreadAgain(program, info, nullptr, 0, widget.GetTexture(first), time,
                                                         total, secondTexture, true, false);
    widget.makeCurrent();
    if (idx < 0)
        return {};
    const QImage result = m_context.readEntry(idx);
    // Frees the entry once it is read back, unlike store, so repeated runs do not use up the pool.
    widget.resetFboUsed(idx);
    return result;
}

namespace RigPictures {

namespace {

// The colour function gets u = x / width and v = y / height, from 0 up to just under 1.
QImage paint(QSize size, const std::function<QColor(double, double)>& colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, colour(static_cast<double>(x) / size.width(), static_cast<double>(y) / size.height()));
    return image;
}

int level(double v)
{
    // Maps 0..1 to 0..255 with rounding and clamping, e.g. 0.5 gives 128, and 1.2 gives 255.
    return qBound(0, qRound(v * 255.0), 255);
}

} // namespace

QImage smooth(QSize size)
{
    return paint(size, [](double u, double v) {
        return QColor(level(0.08 + 0.84 * u), level(0.15 + 0.7 * v), level(0.5 + 0.38 * std::sin(2.0 * M_PI * (u + v))));
    });
}

QImage speckled(QSize size, int seed)
{
    // Seed 0 still starts the state at 1, so the shift-and-xor steps never fall to a state of
    // zero.
    quint32 state = static_cast<quint32>(seed) * 2654435761u + 1u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // 12 + state % 232 keeps every channel from 12 to 243.
        return 12 + static_cast<int>(state % 232);
    };
    return paint(size, [&](double, double) { return QColor(next(), next(), next()); });
}

QImage gradient(QSize size)
{
    return paint(size, [](double u, double v) {
        return QColor(level(0.2 + 0.6 * u), level(0.3 + 0.5 * v), level(0.7 - 0.4 * u), level(0.2 + 0.6 * v));
    });
}

QImage identityCurve(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int x = 0; x < size.width(); ++x) {
        // The ramp reaches 255 exactly at the last column, e.g. width 256 gives 128 at x = 128;
        // width 1 gives a single 0.
        const int v = size.width() > 1 ? qRound(255.0 * x / (size.width() - 1)) : 0;
        for (int y = 0; y < size.height(); ++y)
            image.setPixelColor(x, y, QColor(v, v, v));
    }
    return image;
}

QImage identityLook(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y) {
        // Same ramp as identityCurve, but running down the rows instead of across the columns.
        const int v = size.height() > 1 ? qRound(255.0 * y / (size.height() - 1)) : 0;
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(v, v, v));
    }
    return image;
}

} // namespace RigPictures
