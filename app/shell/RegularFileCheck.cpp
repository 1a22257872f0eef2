#include "shell/RegularFileCheck.h"

#include <QCoreApplication>
#include <QFileInfo>

QString nonRegularFileReason(const QString& path)
{
    // QFileInfo follows links: a link is judged by what it points at.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QCoreApplication::translate("RegularFileCheck", "it is a folder, not a file");
    return QCoreApplication::translate("RegularFileCheck", "it is not a regular file (a pipe, device or socket)");
}
