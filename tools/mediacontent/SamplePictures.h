#pragma once

#include <QString>

// The colour samples of the media page: plain colours and gradients in sample/colors/, 1280x720.
class SamplePictures
{
public:
    static bool make(const QString& contentFolder, QString* error);
};
