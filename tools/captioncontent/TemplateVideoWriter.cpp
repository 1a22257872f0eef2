#include "TemplateVideoWriter.h"

#include <QEventLoop>
#include <QGLFormat>

#include <memory>

#include "TimelineScene.h"
#include "export/Exporter.h"
#include "export/FFmpegWriter.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

QString failures(const FFmpegWriter& writer)
{
    QStringList messages;
    for (const WriterFailure& failure : writer.Failures())
        messages << failure.message;
    return messages.join(QStringLiteral("; "));
}

} // namespace

TemplateVideoWriter::TemplateVideoWriter(int videoBitRate)
    : m_videoBitRate(videoBitRate)
{
}

bool TemplateVideoWriter::write(const QJsonObject& description, const QString& output, QString* error) const
{
    // As the export panel: the context goes to the export thread before the timeline is built.
    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden(format);
    GLDisplayWidget display(format, &hidden, nullptr, true);
    TimelineScene scene;
    Exporter exporter;
    exporter.setGLWidget(&display);
    exporter.setDisplayWidget(nullptr, 160, 90, 5);
    exporter.start();
    exporter.pause();
    if (!scene.build(description, &display, error)) {
        exporter.stopThread();
        return false;
    }
    Timeline& timeline = *scene.timeline();
    const qint64 duration = timeline.Duration();
    if (duration <= 0) {
        exporter.stopThread();
        *error = QStringLiteral("the timeline has no frames");
        return false;
    }

    FFmpegWriter writer(output.toStdString(), &display);
    writer.SetVideoOptions(true, "libx264", timeline.info.fps, timeline.info.width, timeline.info.height,
                           Fraction(1, 1), false, false, m_videoBitRate);
    writer.SetAudioOptions(false, "aac", timeline.info.sample_rate, timeline.info.channels, CHANNEL_LAYOUT_STEREO,
                           0);
    writer.Open();
    if (writer.Failed()) {
        exporter.stopThread();
        writer.Close();
        *error = failures(writer);
        return false;
    }

    QEventLoop loop;
    QObject::connect(&exporter, &Exporter::sigPositionChanged, &loop, [&](qint64 position) {
        // A writer that fails mid-way ends the export at once.
        if (position >= duration || writer.Failed()) {
            exporter.stop();
            loop.quit();
        }
    });
    exporter.open(&timeline);
    exporter.setWriter(&writer);
    exporter.restart();
    loop.exec();
    writer.Close();
    exporter.stopThread();
    if (writer.Failed()) {
        *error = failures(writer);
        return false;
    }
    return true;
}
