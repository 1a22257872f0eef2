#pragma once

#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include "RenderContext.h"

// Composes one frame of a caption template as the preview shows it: the template's background
// (its video, or a still picture for templates without one) with the caption script drawn over
// it by the engine's SubtitleReader, read back from the GL pool.
class CaptionThumbnailer
{
public:
    CaptionThumbnailer(QSize canvas, int fps);

    // The frame at `at` seconds of a `seconds` long template; `background` is a TimelineScene
    // reader ("video" or "picture"), `script` the path of the ASS script as the timeline builder
    // hands it on. A null picture with a message on failure.
    QImage compose(const QJsonObject& background, const QString& script, double seconds, double at,
                   QString* error);

private:
    QSize m_canvas;
    int m_fps;
    RenderContext m_context;
};
