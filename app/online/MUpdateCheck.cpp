/*
 * Runs the update check on the GUI thread. An automatic check first asks isAutomaticCheckDue and
 * records its time; then the server is asked through MTraceUrl::update. The JSON answer is
 * validated step by step: status, a dotted newer version, an https address. The offer is kept in
 * lastOffer before the user is asked. offeredSha256 gives the digest only for the exact address
 * and version offered. Messages appear only for manual checks.
 */
#include "online/MUpdateCheck.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QVersionNumber>

#include "online/HttpRequests.h"
#include "online/MTraceUrl.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

struct UpdateOffer
{
    QString url;
    QString version;
    QString sha256;
};

// GUI thread only, like the check itself.
UpdateOffer& lastOffer()
{
    // Empty until the first accepted offer; each later offer replaces it whole.
    static UpdateOffer offer;
    return offer;
}

QString text(const char* source)
{
    // Uses the "MBaseFrame" translation context.
    return QCoreApplication::translate("MBaseFrame", source);
}

// A manual check that got no usable answer says so: it must never claim the program is current.
bool reportCheckFailed(bool manual)
{
    if (manual)
        showErrorBox(text("Update check"),
                     text("Checking for updates failed: the update server could not be reached or gave no "
                          "usable answer. Please try again later."));
    return false;
}

bool reportUpToDate(bool manual)
{
    if (manual)
        showInfoBox(text("Update check"), text("Your software has been updated to the lastest version."));
    return false;
}

QString sha256Of(const QJsonObject& answer)
{
    // Exactly 64 hex digits; anything else, including a missing field, gives an empty digest.
    // Lower-casing makes the stored digest lower-case whatever the server sent.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString digest = answer.value(QLatin1String("sha256")).toString();
    return hex.match(digest).hasMatch() ? digest.toLower() : QString();
}

} // namespace

bool MUpdateCheck::isAutomaticCheckDue(const QDateTime& lastCheck, const QDateTime& now, int updatePeriod)
{
    if (updatePeriod == 3)
        return false;
    if (!lastCheck.isValid())
        return true;
    const QDate last = lastCheck.date();
    const QDate today = now.date();
    // A last check dated after today (e.g. the clock was set back) makes a check due, so a stored
    // date in the future cannot block checks.
    if (last > today)
        return true;
    switch (updatePeriod) {
    case 1:
        // Due one calendar month later; addMonths moves a day that the shorter month lacks to its
        // last day.
        return today >= last.addMonths(1);
    case 2:
        return today >= last.addYears(1);
    default:
        // Any other calendar day is due, so a check just before midnight and one just after both
        // run.
        return today != last;
    }
}

bool MUpdateCheck::isDottedVersion(const QString& version)
{
    // One to ten parts of one to nine digits each: "1.2.3" passes, "1.2." and "v1.2" fail.
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,9}$"));
    return dotted.match(version).hasMatch();
}

QString MUpdateCheck::offeredSha256(const QString& downloadUrl, const QString& version)
{
    const UpdateOffer& offer = lastOffer();
    return offer.url == downloadUrl && offer.version == version ? offer.sha256 : QString();
}

bool MUpdateCheck::check(bool manual, QString& newVersion, QString& downloadUrl)
{
    if (!manual) {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime last = QDateTime::fromString(g_config.lastShowUpdate, DATETIME_FORMAT);
        if (!isAutomaticCheckDue(last, now, g_config.updatePeriod))
            return false;
        // Counted before the server is asked: a check that fails still counts for its period.
        g_config.lastShowUpdate = now.toString(DATETIME_FORMAT);
        saveConfig();
    }

    // The running executable's file version.
    const QString version = fileVersionString(QCoreApplication::applicationFilePath());
    bool answered = false;
    const QString answer = queryUrl(MTraceUrl::update(version, g_config.appId), QString(),
                                    kDefaultTransferTimeoutMs, &answered);
    // Either an unanswered request or an empty body counts as a failure.
    if (!answered || answer.isEmpty()) {
        // queryUrl has logged the network error.
        qInfo() << "checkUpdate: no answer from the update server";
        return reportCheckFailed(manual);
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        qInfo() << "checkUpdate: unreadable answer:" << parseError.errorString();
        return reportCheckFailed(manual);
    }
    const QJsonObject object = document.object();
    // A missing status is a failure, but any non-zero status means nothing newer.
    if (!object.contains(QLatin1String("status"))) {
        qInfo() << "checkUpdate: answer without status";
        return reportCheckFailed(manual);
    }
    // toInt gives 0 for a non-numeric status, so such an answer reads on.
    if (object.value(QLatin1String("status")).toInt() != 0)
        return reportUpToDate(manual);

    const QJsonValue offered = object.value(QLatin1String("new_ver"));
    // A missing or null "new_ver" ends the check silently, even a manual one.
    if (offered.isUndefined() || offered.isNull())
        return false;
    // toString gives an empty text for a non-string value, which fails the pattern.
    if (!isDottedVersion(offered.toString())) {
        qInfo() << "checkUpdate: refused version" << offered.toVariant().toString();
        return false;
    }
    newVersion = offered.toString();
    // normalized drops trailing zeros, so "1.2" and "1.2.0" count as equal, and an equal or older
    // offer is no update.
    if (QVersionNumber::fromString(version).normalized() >= QVersionNumber::fromString(newVersion).normalized())
        return reportUpToDate(manual);

    // A missing address counts as up to date; a null one ends the check silently.
    if (!object.contains(QLatin1String("download_url")))
        return reportUpToDate(manual);
    const QJsonValue address = object.value(QLatin1String("download_url"));
    if (address.isNull())
        return false;
    const QUrl url(address.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qInfo() << "checkUpdate: refused download address" << address.toString();
        return false;
    }
    downloadUrl = address.toString();
    // Kept before the question, so a download started for this offer finds its digest.
    lastOffer() = UpdateOffer{downloadUrl, newVersion, sha256Of(object)};

    const int choice = showQuestionBox(
        text("Update to new version"), text("New version <b>%1</b> is found,would you like to update it.").arg(newVersion));
    // A choice of 1 is taken as Yes.
    return choice == 1;
}
