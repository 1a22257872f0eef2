/*
 * Resolves a theme's main file, thumbnail and music paths. Each path is checked with staysInside
 * against its base folder first, and a null theme gives false or an empty path.
 */
#include "project/MThemeTemplate.h"

#include <QFileInfo>

#include "project/CatalogueReading.h"
#include "shell/AppFolders.h"

bool isThemeFilePresent(const MThemeTemplate* theme)
{
    return theme && staysInside(theme->folder, theme->fileName) && QFileInfo::exists(theme->filePath);
}

QString themeThumbnailPath(const MThemeTemplate* theme)
{
    if (!theme || theme->thumbnail.isEmpty())
        return QString();
    // The thumbnail text is taken relative to this folder and must also name a regular file there.
    const QString folder = appDataDir(QString());
    if (!staysInside(folder, theme->thumbnail))
        return QString();
    const QString path = folder + theme->thumbnail;
    return QFileInfo(path).isFile() ? path : QString();
}

QString themeMusicPath(const MThemeTemplate* theme)
{
    if (!theme || theme->audioFile.isEmpty() || !staysInside(theme->folder, theme->audioFile))
        return QString();
    // Unlike the thumbnail, the music path is returned without checking that the file exists.
    return theme->folder + theme->audioFile;
}
