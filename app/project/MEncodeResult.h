#pragma once

#include <QObject>
#include <QString>

// The encode parameters and the target of one export: made by a profile for a quality
// (MFormatInfo::toEncodeResult), adjusted by the encoding settings dialog, completed with the
// output path and type by the output page. Owned by whoever asked for it; no parent.
class MEncodeResult : public QObject {
    Q_OBJECT
public:
    MEncodeResult() = default;

    QString videoCodec; // FFmpeg encoder name, "libx264"
    QString resolution; // "1280*720"
    double frameRate = 0; // frames per second
    int videoBitrate = 0; // kbit/s
    QString audioCodec; // FFmpeg encoder name, "aac"
    int channels = 0;
    int sampleRate = 0; // Hz
    int audioBitrate = 0; // kbit/s
    QString extension = QStringLiteral("mp4"); // ".mp4" once a profile filled it
    QString muxer; // FFmpeg muxer name; may be empty or an unmapped upper-case code
    QString profileId;
    QString outputPath;
    int outputType = -1; // 0 format, 1 device, 2 YouTube, 3 Facebook, 4 Vimeo
};
