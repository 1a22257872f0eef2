/*
 * Drives the engine's Exporter for a command-line export. The constructor makes a hidden GL
 * widget, a display over it and an exporter thread that is started and paused at once. build()
 * then builds the scene over that display and keeps its duration, and run() hands the timeline and
 * writer to the exporter and blocks in a local event loop until the last position or a failure.
 * The destructor stops the thread.
 */
#include "SceneExport.h"

#include <QEventLoop>
#include <QGLFormat>

#include "export/Exporter.h"
#include "export/FFmpegWriter.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

SceneExport::SceneExport()
{
    QGLFormat format = QGLFormat::defaultFormat();
    m_hidden = std::make_unique<GLHiddenWidget>(format);
    m_display = std::make_unique<GLDisplayWidget>(format, m_hidden.get(), nullptr, true);
    m_exporter = std::make_unique<Exporter>();
    m_exporter->setGLWidget(m_display.get());
    m_exporter->setDisplayWidget(nullptr, 160, 90, 5);
    // Started, then paused, so the thread exists before any timeline is built.
    m_exporter->start();
    m_exporter->pause();
}

SceneExport::~SceneExport()
{
    m_exporter->stopThread();
}

SceneExport::Build SceneExport::build(const QJsonObject& description, QString* error)
{
    if (!m_scene.build(description, m_display.get(), error))
        return Build::Invalid;
    m_duration = m_scene.timeline()->Duration();
    if (m_duration <= 0) {
        *error = QStringLiteral("the timeline has no frames");
        return Build::Empty;
    }
    return Build::Done;
}

void SceneExport::run(FFmpegWriter& writer, const std::function<void(qint64)>& onFrame)
{
    QEventLoop loop;
    // The loop is the connection's context, so the connection is dropped once run() returns and
    // the loop is destroyed.
    QObject::connect(m_exporter.get(), &Exporter::sigPositionChanged, &loop, [&](qint64 position) {
        if (onFrame)
            onFrame(position);
        // A writer that fails mid-way (a full disk, say) or media that cannot be read end the
        // export at once: the file would lack content either way.
        if (position >= m_duration || writer.Failed() || !m_exporter->ReaderFailures().isEmpty()) {
            m_exporter->stop();
            loop.quit();
        }
    });
    m_exporter->open(m_scene.timeline());
    m_exporter->setWriter(&writer);
    m_exporter->restart();
    loop.exec();
}

ExportTimings SceneExport::timings() const
{
    return m_exporter->timings();
}

QVector<ReaderFailure> SceneExport::readerFailures() const
{
    return m_exporter->ReaderFailures();
}
