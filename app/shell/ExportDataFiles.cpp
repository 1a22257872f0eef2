/*
 * Names and recognises the editor's export hand-over files, judged by file name pattern and
 * canonical folder, and removes only those.
 */
#include "shell/ExportDataFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace ExportDataFiles {

QString newPath()
{
    // isHandedOver later accepts the name only when the id filled in here is all digits.
    return QStringLiteral("%1/exp_%2.data").arg(g_config.videoTempDir, makeUniqueId(false));
}

bool isHandedOver(const QString& path)
{
    static const QRegularExpression name(QStringLiteral("^exp_\\d+\\.data$"));
    const QFileInfo file(path);
    if (g_config.videoTempDir.isEmpty() || !name.match(file.fileName()).hasMatch())
        return false;
    // Compared as canonical folders: the editor and a caller may spell the folder differently.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(g_config.videoTempDir).canonicalFilePath();
}

bool removeHandedOver(const QString& path)
{
    if (!isHandedOver(path))
        return false;
    const QFileInfo file(path);
    // A missing file counts as removed. A dangling link still exists as a name, so it goes on to
    // be removed below.
    if (!file.exists() && !file.isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    qInfo() << "Export:cannot remove the export data file" << path;
    return false;
}

} // namespace ExportDataFiles
