#include "online/MTraceUrl.h"

#include "online/HttpRequests.h"
#include "shell/SharedConstants.h"

// The templates are filled by the multi-argument QString::arg, which replaces every
// placeholder in one pass: an encoded value such as "%2F" is never taken for a placeholder.

QString MTraceUrl::fullMake(const QString& from, int clipCount, qint64 durationMs, const QString& format,
                            const QString& uid)
{
    return TRACE_URL_FULLMAKE.arg(percentEncode(from), QString::number(clipCount), QString::number(durationMs),
                                  percentEncode(format), percentEncode(uid));
}

QString MTraceUrl::upload(const QString& from, const QString& to, const QString& videoId, const QString& title,
                          const QString& tags, const QString& description)
{
    return TRACE_URL_UPLOAD.arg(percentEncode(to), percentEncode(videoId), percentEncode(title), percentEncode(tags),
                                percentEncode(description), percentEncode(from));
}

QString MTraceUrl::active(const QString& from, const QString& uid, const QString& appName, int dpi)
{
    return TRACE_URL_ACTIVE.arg(percentEncode(from), percentEncode(uid), percentEncode(appName), QString::number(dpi));
}

QString MTraceUrl::update(const QString& currentVersion, const QString& appId)
{
    return TRACE_URL_UPDATE.arg(percentEncode(currentVersion), percentEncode(appId));
}
