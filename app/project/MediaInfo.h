#pragma once

#include <QString>

// What a probe learnt about a media file (MTimelineUtils::getMediaInfo).
struct MediaInfo {
    bool valid = false; // a probe of an existing file filled the record
    bool hasVideo = false;
    bool hasAudio = false;
    bool hasSingleImage = false;
    float duration = 0; // seconds
    qint64 fileSize = 0; // bytes
    int height = 0;
    int width = 0;
    float fps = 0;
    int videoBitRate = 0;
    QString videoCodec;
    qint64 videoLength = 0; // video frames
    float videoTimeBase = 0;
    QString audioCodec;
    int audioBitRate = 0;
    int sampleRate = 0;
    int channels = 0;
    int channelLayout = 0;
    float audioTimeBase = 0;
};
