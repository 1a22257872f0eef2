/*
 * Helpers that find the build's generated content through the compile-time VORLIN_CONTENT_DIR and
 * copy parts of it into this process's writable app data location, so loaders work on copies.
 */
#include "BuiltContent.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace BuiltContent {

QString path(const QString& relative)
{
    // The macro must be a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(VORLIN_CONTENT_DIR "/") + relative;
}

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool copyIntoAppData(const QString& relative)
{
    const QString source = path(relative);
    // A single file: the folder is created and the file copied. QFile::copy fails if the target
    // already exists.
    if (QFileInfo(source).isFile())
        return QDir().mkpath(appData()) && QFile::copy(source, appData() + QLatin1Char('/') + relative);
    // Otherwise the source is treated as a folder and walked recursively. A missing source yields
    // no entries, so the function returns false.
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    bool copied = false;
    while (it.hasNext()) {
        const QString file = it.next();
        // mid(source.size()) keeps the part after the source path, including its leading '/'.
        const QString target = appData() + QLatin1Char('/') + relative + file.mid(source.size());
        // Stops at the first failure, and files copied before it stay in place.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
        copied = true;
    }
    return copied;
}

} // namespace BuiltContent
