/*
 * Copies the result's settings field by field and derives the frame size from the resolution text.
 */
#include "export/MExportData.h"

#include <QStringList>

#include "project/MEncodeResult.h"

void MExportData::fillFrom(const MEncodeResult& result)
{
    videoCodec = result.videoCodec;
    resolution = result.resolution;
    frameRate = result.frameRate;
    videoBitrate = result.videoBitrate;
    audioCodec = result.audioCodec;
    channels = result.channels;
    sampleRate = result.sampleRate;
    audioBitrate = result.audioBitrate;
    extension = result.extension;
    muxer = result.muxer;
    profileId = result.profileId;
    // "1280*720" gives 1280 and 720; "1280" or an empty text leaves width and height as they were.
    const QStringList parts = resolution.split(QLatin1Char('*'), Qt::SkipEmptyParts);
    if (parts.size() == 2) {
        width = parts.at(0).toInt();
        height = parts.at(1).toInt();
    }
    outputPath = result.outputPath;
    outputType = result.outputType;
}
