#pragma once

#include <QJsonObject>
#include <QString>

// Encodes the timeline of a TimelineScene description into an H.264 MP4 without sound through
// the engine's Exporter and FFmpegWriter, as the export process does.
class TemplateVideoWriter
{
public:
    explicit TemplateVideoWriter(int videoBitRate);

    // False with a message when the timeline cannot be built or the writer fails.
    bool write(const QJsonObject& description, const QString& output, QString* error) const;

private:
    int m_videoBitRate;
};
