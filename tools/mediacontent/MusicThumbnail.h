#pragma once

#include <QImage>
#include <QString>

class StereoBuffer;

// The tile picture of a track: a gradient in its category's colours, the loudness of the track
// drawn as a row of bars, and a note in a circle.
class MusicThumbnail
{
public:
    static QImage draw(const StereoBuffer& music, const QString& category);
};
