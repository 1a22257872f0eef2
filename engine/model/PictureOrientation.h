#pragma once

#include <QSize>
#include <QString>

class QImage;
struct AVStream;

// How a stored picture is turned to be shown upright: an optional left-right mirror, then a
// number of quarter turns clockwise. Phones store portrait video sideways with a display matrix
// in the container, and cameras store JPEG pictures sideways with an EXIF orientation; both are
// shown as FFmpeg's own player shows them.
struct PictureOrientation
{
    int quarterTurns = 0; // clockwise, 0..3
    bool mirrored = false; // left-right, before the turns

    bool isUpright() const { return quarterTurns == 0 && !mirrored; }
    // The size of a picture stored at `stored` once it is turned.
    QSize shownSize(QSize stored) const;
    // Turns an RGBA picture in its stored orientation into an upright one of shownSize.
    QImage apply(const QImage& stored) const;

    // The rotation of the stream's display matrix (in quarter turns; a mirror in the matrix is
    // not followed, as FFmpeg's player does not follow it).
    static PictureOrientation ofStream(const AVStream* stream);
    // The EXIF orientation (1-8) of a picture file, read from its header only; upright for
    // pictures without one or files that are not pictures.
    static PictureOrientation ofPictureFile(const QString& path);
};
