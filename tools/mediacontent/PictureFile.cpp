/*
 * Writes one picture to disk. It makes the parent folder, flattens the picture onto white when a
 * .jpg target would lose its alpha, and lets QImage choose the format from the path's extension.
 */
#include "PictureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

bool PictureFile::save(const QImage& picture, const QString& path, QString* error, int quality)
{
    // mkpath also succeeds when the folder is already there, so repeated saves into one folder
    // each pass this check.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    // JPEG has no alpha: flatten onto white rather than letting transparent pixels turn black.
    QImage written = picture;
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) && picture.hasAlphaChannel()) {
        written = QImage(picture.size(), QImage::Format_RGB32);
        written.fill(Qt::white);
        QPainter(&written).drawImage(0, 0, picture);
    }
    if (!written.save(path, nullptr, quality)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
