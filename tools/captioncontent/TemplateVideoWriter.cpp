/*
 * Encodes a timeline description to a video file: SceneExport builds the timeline, and an
 * FFmpegWriter is set to libx264 at the timeline's frame rate and size with the stored bit rate.
 * Failures collect in the writer: run is skipped if opening failed, Close always runs, and any
 * failure then makes write return false with every message joined by "; ".
 */
#include "TemplateVideoWriter.h"

#include "SceneExport.h"
#include "export/FFmpegWriter.h"
#include "model/Timeline.h"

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
    SceneExport scene;
    if (scene.build(description, error) != SceneExport::Build::Done)
        return false;
    const Timeline& timeline = scene.timeline();
    FFmpegWriter writer(output.toStdString(), scene.display());
    writer.SetVideoOptions(true, "libx264", timeline.info.fps, timeline.info.width, timeline.info.height,
                           Fraction(1, 1), false, false, m_videoBitRate);
    writer.SetAudioOptions(false, "aac", timeline.info.sample_rate, timeline.info.channels, CHANNEL_LAYOUT_STEREO,
                           0);
    writer.Open();
    if (!writer.Failed())
        scene.run(writer);
    writer.Close();
    if (writer.Failed()) {
        *error = failures(writer);
        return false;
    }
    return true;
}
