/*
 * Builds the program's folder paths from Qt's standard locations and the configured output folder,
 * and manages working folders that carry a marker file. Getters combine withSlash, which adds the
 * trailing slash, with created, which makes the folder before returning its path. Working folders
 * are recognised only by the marker that ensureWorkFolder writes, and clearWorkFolder acts on
 * nothing else.
 */
#include "shell/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

QString withSlash(const QString& base, const QString& name)
{
    // Example: base "/data" and name "cache" give "/data/cache/"; an empty name gives "/data/".
    return name.isEmpty() ? base + QLatin1Char('/') : base + QLatin1Char('/') + name + QLatin1Char('/');
}

QString created(const QString& path)
{
    // Creation failure is not reported; the path is returned either way.
    ensureDir(path);
    return path;
}

QString markerPath(const QString& folder)
{
    return QDir(folder).filePath(workFolderMarkerName());
}

} // namespace

QString appDataDir(const QString& name)
{
    return created(withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), name));
}

QString documentsPath(const QString& name)
{
    // The application name sits between the documents folder and `name`, and nothing is created
    // here.
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                         + QCoreApplication::applicationName(),
                     name);
}

QString documentsDir(const QString& name)
{
    return created(documentsPath(name));
}

QString templatesDir()
{
    return appDataDir(QStringLiteral("templates"));
}

QString transitionDir()
{
    return appDataDir(QStringLiteral("transition"));
}

QString filterDir()
{
    return appDataDir(QStringLiteral("filter"));
}

QString motionDir()
{
    return appDataDir(QStringLiteral("motion"));
}

QString musicDir()
{
    return appDataDir(QStringLiteral("music_ex"));
}

QString sampleDir()
{
    return appDataDir(QStringLiteral("sample"));
}

QString captionDir()
{
    return appDataDir(QStringLiteral("caption"));
}

QString snapshotDir()
{
    return created(g_config.outputDir + QStringLiteral("/snapshot/"));
}

QString projectDir()
{
    return documentsDir(QStringLiteral("project"));
}

QString cacheDir()
{
    return documentsDir(QStringLiteral("cache"));
}

QString workFolderMarkerName()
{
    return QStringLiteral(".vorlin-work-folder");
}

bool ensureWorkFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A folder that already exists is accepted as it is and gets no marker, so a folder the user
    // already had never becomes a working folder.
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    // If the marker cannot be written, the call still returns true because the folder exists, but
    // isWorkFolder will not accept it.
    QFile marker(markerPath(path));
    if (marker.open(QIODevice::WriteOnly))
        marker.write("Created by Vorlin as a working folder: its files are removed at start and exit.\n");
    return true;
}

bool isWorkFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(markerPath(path)).isFile();
}

bool clearWorkFolder(const QString& path)
{
    if (!isWorkFolder(path))
        return false;
    const QString marker = workFolderMarkerName();
    bool allGone = true;
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == marker)
            continue;
        // Links to folders are removed as single entries rather than followed, so nothing outside
        // the working folder is emptied.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!clearFolder(entry.filePath()))
                allGone = false;
        } else if (!QFile::remove(entry.filePath())) {
            allGone = false;
        }
    }
    return allGone;
}
