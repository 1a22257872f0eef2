#pragma once

#include <QString>

/// The addresses of the usage traces on the trace server, filled from their templates with
/// every value percent-encoded (so a value can never add a parameter or change the path).
/// The program fills some of them without sending them; they are built here so that a
/// caller that sends one sends a safe address.
class MTraceUrl
{
public:
    /// "/api/trace/fullmake/": a finished export.
    static QString fullMake(const QString& from, int clipCount, qint64 durationMs, const QString& format,
                            const QString& uid);
    /// "/api/trace/upload/": a finished upload to a video site.
    static QString upload(const QString& from, const QString& to, const QString& videoId, const QString& title,
                          const QString& tags, const QString& description);
    /// "/api/trace/active/": the active-use trace of a window.
    static QString active(const QString& from, const QString& uid, const QString& appName, int dpi);
    /// "/api/trace/update/": the update check.
    static QString update(const QString& currentVersion, const QString& appId);
};
