#include "preview/ExportApi.h"

qint64 exportApiGetDuration(const QString&)
{
    return 0;
}

QString exportApiGetAudioImage(const QString&, int, int)
{
    return QString();
}

void exportApiRelease()
{
}

QByteArray exportApiLastError()
{
    return QString().toUtf8();
}
