#include "model/PictureOrientation.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

QSize PictureOrientation::shownSize(QSize stored) const
{
    return quarterTurns % 2 == 1 ? stored.transposed() : stored;
}

QImage PictureOrientation::apply(const QImage& stored) const
{
    const QImage turned = mirrored ? stored.mirrored(true, false) : stored;
    if (quarterTurns == 0)
        return mirrored ? turned : turned.copy();
    // Whole quarter turns take Qt's exact pixel-rotation path, without resampling.
    return turned.transformed(QTransform().rotate(90.0 * quarterTurns));
}

PictureOrientation PictureOrientation::ofStream(const AVStream* stream)
{
    PictureOrientation orientation;
    if (!stream)
        return orientation;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return orientation;
    // The matrix turns the picture counter-clockwise by this angle; the picture is shown turned
    // back by it.
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(angle))
        return orientation;
    const long turns = std::lround(angle / 90.0) % 4;
    orientation.quarterTurns = static_cast<int>(turns < 0 ? turns + 4 : turns);
    return orientation;
}

PictureOrientation PictureOrientation::ofPictureFile(const QString& path)
{
    QImageReader reader(path);
    const QImageIOHandler::Transformations transformation = reader.transformation();
    PictureOrientation orientation;
    // Qt's reading: mirror and flip first, then a quarter turn clockwise. A flip is a mirror
    // and half a turn.
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    const bool quarter = transformation.testFlag(QImageIOHandler::TransformationRotate90);
    orientation.mirrored = mirror != flip;
    orientation.quarterTurns = ((flip ? 2 : 0) + (quarter ? 1 : 0)) % 4;
    return orientation;
}
