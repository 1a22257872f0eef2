/*
 * Composes one preview frame by describing a two-clip timeline, the background on layer 0 and the
 * caption script on layer 1, both spanning the whole template, and building it into a
 * TimelineScene. The scene and its display widget are made anew on each call, while m_context
 * lasts as long as the thumbnailer and is the one the frame is read back from.
 */
#include "CaptionThumbnailer.h"

#include <QGLFormat>
#include <QJsonArray>

#include <cmath>
#include <memory>

#include "TimelineScene.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"

CaptionThumbnailer::CaptionThumbnailer(QSize canvas, int fps)
    : m_canvas(canvas)
    , m_fps(fps)
    , m_context(canvas)
{
}

QImage CaptionThumbnailer::compose(const QJsonObject& background, const QString& script, double seconds, double at,
                                   QString* error)
{
    const QJsonObject backgroundClip{{"id", "background"}, {"layer", 0},      {"position", 0.0},
                                     {"start", 0.0},       {"end", seconds}, {"reader", background}};
    const QJsonObject captionClip{{"id", "caption"},
                                  {"layer", 1},
                                  {"position", 0.0},
                                  {"start", 0.0},
                                  {"end", seconds},
                                  {"reader", QJsonObject{{"type", "caption"}, {"script", script}}}};
    const QJsonObject description{{"width", m_canvas.width()},
                                  {"height", m_canvas.height()},
                                  {"fps", m_fps},
                                  {"clips", QJsonArray{backgroundClip, captionClip}}};

    QGLFormat format = QGLFormat::defaultFormat();
    GLDisplayWidget display(format, &m_context.widget());
    TimelineScene scene;
    if (!scene.build(description, &display, error))
        return {};
    // One more than the rounded frame index: 2.5 s at 25 fps is 62.5, which lround rounds half
    // away from zero to 63, giving frame 64.
    const long long frameNumber = std::lround(at * m_fps) + 1;
    const std::shared_ptr<Frame> frame = scene.timeline()->GetFrame(frameNumber);
    if (!frame) {
        *error = QStringLiteral("no frame %1").arg(frameNumber);
        return {};
    }
    // The context must be current before the frame's buffer can be read back.
    m_context.widget().makeCurrent();
    const QImage picture = m_context.readEntry(frame->fbo_idx);
    if (picture.isNull())
        *error = QStringLiteral("frame %1 could not be read back").arg(frameNumber);
    return picture;
}
