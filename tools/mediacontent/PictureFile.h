#pragma once

#include <QImage>
#include <QString>

// Writes pictures into the content folder, making the folders on the way.
class PictureFile
{
public:
    // The format comes from the extension (png keeps the alpha channel, jpg drops it); `quality`
    // as QImage::save takes it. False with a message in `error` when the file cannot be written.
    static bool save(const QImage& picture, const QString& path, QString* error, int quality = -1);
};
