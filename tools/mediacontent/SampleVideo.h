#pragma once

#include <QString>

// The sample video of the media page: a drawn landscape at sunrise with drifting clouds and hills
// scrolling past and a calm tune, encoded to H.264 and AAC in sample/video/.
class SampleVideo
{
public:
    static constexpr int kFps = 25;
    static constexpr int kFrames = 125;

    static bool make(const QString& contentFolder, const QString& ffmpeg, QString* error);
};
