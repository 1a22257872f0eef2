#pragma once

#include <QDateTime>
#include <QString>

/// The update check: asks the trace server whether a newer version exists and offers it to
/// the user. The answer is a JSON object with "status" (0: read on), "new_ver" (a dotted
/// number), "download_url" (an https address) and "sha256" (the installer's digest in
/// hexadecimal). GUI thread; the request blocks it inside a local event loop.
class MUpdateCheck
{
public:
    /// Asks the server and, when a newer version with a download address exists, the user.
    /// True only after an explicit Yes; then `newVersion` and `downloadUrl` hold the offer.
    /// An automatic check (manual false) runs only when the update period setting says one
    /// is due and stays silent; a manual check tells the user when nothing newer exists.
    static bool check(bool manual, QString& newVersion, QString& downloadUrl);

    /// Whether an automatic check is due at `now` after the last one at `lastCheck`, for the
    /// update period index (0 every day, 1 every month, 2 every year, 3 never; others count
    /// as every day). An invalid `lastCheck`, or one in the future, makes a check due.
    static bool isAutomaticCheckDue(const QDateTime& lastCheck, const QDateTime& now, int updatePeriod);

    /// True for a version text the program accepts from the server: numbers joined by dots.
    static bool isDottedVersion(const QString& version);

    /// The SHA-256 digest (lower-case hexadecimal) that the last offer gave for this address
    /// and version; empty when the answer had none or offered something else.
    static QString offeredSha256(const QString& downloadUrl, const QString& version);
};
