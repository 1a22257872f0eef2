#pragma once

#include <QList>
#include <QObject>
#include <QString>

class MEncodeResult;
class MItemData;

// The settings and target of one export, carried through the export process: filled from the
// output choice's encode result and the window's item lists, read by the export panel. No
// parent; the item lists are shared with their owner, never copied or freed here.
class MExportData : public QObject {
    Q_OBJECT
public:
    MExportData() = default;

    /// Copies every field of the result, the output path and type included, and splits its
    /// resolution into width and height. The host sets itemLists and duration afterwards.
    void fillFrom(const MEncodeResult& result);

    QString videoCodec; // FFmpeg encoder name
    QString resolution; // "1280*720"
    double frameRate = 0;
    int videoBitrate = 0; // kbit/s
    QString audioCodec; // FFmpeg encoder name
    int channels = 0; // the profile's count; the export always writes two
    int sampleRate = 0; // Hz
    int audioBitrate = 0; // kbit/s
    QString extension = QStringLiteral("mp4"); // with a leading "." once filled
    QString muxer; // FFmpeg muxer name; may be empty
    QString profileId;
    int width = 0; // from resolution: set only when it holds exactly two non-empty parts
    int height = 0;
    QList<QList<MItemData*>*> itemLists; // not owned; the panel renders the first list
    QString outputPath;
    int outputType = -1; // 0 format, 1 device, 2 YouTube, 3 Facebook, 4 Vimeo
    qint64 duration = 0; // ms
};
