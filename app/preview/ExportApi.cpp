/*
 * Fixed answers from a renderer that has nothing to report.
 */
#include "preview/ExportApi.h"

qint64 exportApiGetDuration(const QString&)
{
    return 0;
}

QByteArray exportApiLastError()
{
    return QString().toUtf8();
}
