#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

#include "TimelineScene.h"
#include "export/ExportTimings.h"
#include "model/ReaderFailure.h"

class Exporter;
class FFmpegWriter;
class GLDisplayWidget;
class GLHiddenWidget;

// Encodes a described timeline (see TimelineScene) through the engine's Exporter, set up as the
// export panel sets it up: the rendering context goes to the export thread before the timeline
// is built. The writer is made by the caller over display() and opened before run().
class SceneExport
{
public:
    SceneExport();
    // Stops the export thread before the scene and the widgets go.
    ~SceneExport();

    SceneExport(const SceneExport&) = delete;
    SceneExport& operator=(const SceneExport&) = delete;

    enum class Build { Done, Invalid, Empty };
    // Invalid or Empty (no frames) come with a message.
    Build build(const QJsonObject& description, QString* error);
    Timeline& timeline() const { return *m_scene.timeline(); }
    GLDisplayWidget* display() const { return m_display.get(); }
    long long duration() const { return m_duration; }

    // Writes every frame into `writer`, or stops at the first frame the writer fails on or a
    // clip's media cannot be read on. `onFrame` (optional) hears each frame written.
    void run(FFmpegWriter& writer, const std::function<void(qint64)>& onFrame = {});
    ExportTimings timings() const;
    // The clips whose media could not be read during run().
    QVector<ReaderFailure> readerFailures() const;

private:
    std::unique_ptr<GLHiddenWidget> m_hidden;
    std::unique_ptr<GLDisplayWidget> m_display;
    TimelineScene m_scene;
    std::unique_ptr<Exporter> m_exporter;
    long long m_duration = 0;
};
