/*
 * Reads the upload settings from upload.ini in the application data folder and checks them before
 * a sign-in or an upload. A kind from 0 to 2 indexes kSites and kDisplayNames; any other kind
 * gives empty results. forKind builds the map the modules receive, falling back to built-in
 * addresses and shared defaults for missing keys. problem checks the same map and returns a
 * translated message for the first setting it refuses, or an empty string when all pass.
 */
#include "export/UploadSettings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Built-in addresses of one site, used when upload.ini has no key for them. The position in kSites
// is the kind number.
struct SiteDefaults
{
    const char* site;
    const char* auth;
    const char* token;
    const char* upload;
};

const SiteDefaults kSites[] = {
    {"youtube", "https://accounts.google.com/o/oauth2/v2/auth", "https://oauth2.googleapis.com/token",
     "https://www.googleapis.com/upload/youtube/v3/videos"},
    {"facebook", "https://www.facebook.com/v18.0/dialog/oauth", "https://graph.facebook.com/v18.0/oauth/access_token",
     "https://graph-video.facebook.com/v18.0/me/videos"},
    {"vimeo", "https://api.vimeo.com/oauth/authorize", "https://api.vimeo.com/oauth/access_token",
     "https://api.vimeo.com/me/videos"},
};

const char* const kDisplayNames[] = {"YouTube", "Facebook", "Vimeo"};

QString text(const char* source)
{
    // Every message of this file is translated in the one context "UploadSettings".
    return QCoreApplication::translate("UploadSettings", source);
}

// Ids the sites hand out are printable ASCII without blanks; anything else was pasted wrongly.
bool isPlausibleClientId(const QString& id)
{
    // Only 1 to 256 characters from 0x21 to 0x7e pass, so an id with a space, a tab or a line
    // break is refused.
    static const QRegularExpression plausible(QStringLiteral("^[\\x21-\\x7e]{1,256}$"));
    return plausible.match(id).hasMatch();
}

const char kDefaultRedirect[] = "https://upload.vorlin.example";
// 8 × 1024 × 1024 = 8388608 bytes.
const qint64 kDefaultPartSize = 8 * 1024 * 1024;
const int kDefaultTimeoutSeconds = 60;

} // namespace

QString UploadSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/upload.ini");
}

QString UploadSettings::siteName(int kind)
{
    // An out-of-range kind, such as 3, gives an empty name.
    return kind >= 0 && kind < 3 ? QLatin1String(kSites[kind].site) : QString();
}

QVariantMap UploadSettings::forKind(int kind)
{
    QVariantMap result;
    if (kind < 0 || kind >= 3)
        return result;
    const SiteDefaults& site = kSites[kind];
    // The file is opened on each call, so edits to it count from the next call.
    QSettings file(filePath(), QSettings::IniFormat);
    const QString group = QLatin1String(site.site);
    // Keys under "upload/" are shared by all sites. The site keys sit in the site's own group,
    // such as "vimeo/clientId".
    result.insert(QStringLiteral("redirect"),
                  file.value(QStringLiteral("upload/redirectBase"), QLatin1String(kDefaultRedirect)).toString());
    result.insert(QStringLiteral("ca_file"), file.value(QStringLiteral("upload/caFile")).toString());
    result.insert(QStringLiteral("part_size"),
                  file.value(QStringLiteral("upload/partSize"), kDefaultPartSize).toLongLong());
    result.insert(QStringLiteral("timeout"), file.value(QStringLiteral("upload/timeout"), kDefaultTimeoutSeconds).toInt());
    result.insert(QStringLiteral("auth"), file.value(group + QStringLiteral("/authUrl"), QLatin1String(site.auth)).toString());
    result.insert(QStringLiteral("token"), file.value(group + QStringLiteral("/tokenUrl"), QLatin1String(site.token)).toString());
    result.insert(QStringLiteral("upload"), file.value(group + QStringLiteral("/uploadUrl"), QLatin1String(site.upload)).toString());
    // There is no built-in client id, so it is empty when the file has none.
    result.insert(QStringLiteral("client_id"), file.value(group + QStringLiteral("/clientId")).toString());
    return result;
}

QString UploadSettings::redirectPrefix()
{
    // The base is the shared redirect setting, read through kind 0. A base B gives
    // "B/youtube.html?".
    return forKind(0).value(QStringLiteral("redirect")).toString() + QStringLiteral("/youtube.html?");
}

QString UploadSettings::displayName(int kind)
{
    return kind >= 0 && kind < 3 ? QLatin1String(kDisplayNames[kind]) : QString();
}

bool UploadSettings::isAcceptedAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // A URL without a host is refused whatever its scheme.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

QString UploadSettings::problem(int kind, bool signInNeeded)
{
    // An unknown kind reports no problem.
    if (kind < 0 || kind >= 3)
        return QString();
    const QVariantMap settings = forKind(kind);
    const QString site = displayName(kind);
    const QString group = siteName(kind);
    const QString file = QDir::toNativeSeparators(filePath());
    const QString addressRule = text("Addresses must be https (plain http only on 127.0.0.1).");
    struct Address
    {
        const char* setting;
        QString key;
        bool needed;
    };
    // The upload address is checked on every call. The sign-in addresses are checked only when
    // signInNeeded is set, in this order, and the first refused one is the one reported.
    const Address addresses[] = {
        {"upload", group + QStringLiteral("/uploadUrl"), true},
        {"auth", group + QStringLiteral("/authUrl"), signInNeeded},
        {"token", group + QStringLiteral("/tokenUrl"), signInNeeded},
        {"redirect", QStringLiteral("upload/redirectBase"), signInNeeded},
    };
    // The client id is checked before any address, so a missing id is reported even when the
    // addresses are also wrong.
    if (signInNeeded) {
        const QString id = settings.value(QStringLiteral("client_id")).toString();
        // An id of blanks only counts as missing. An id with blanks around it passes this check
        // but fails the next.
        if (id.trimmed().isEmpty())
            return text("Can't sign in to %1: %2 has no client id for %1 (key \"%3/clientId\"). Whoever packages "
                        "the program registers one with %1 and writes it there, as the README says.")
                .arg(site, file, group);
        if (!isPlausibleClientId(id))
            return text("Can't sign in to %1: the client id for %1 in %2 (key \"%3/clientId\") is not a valid id.")
                .arg(site, file, group);
    }
    for (const Address& address : addresses) {
        if (!address.needed)
            continue;
        const QString value = settings.value(QLatin1String(address.setting)).toString();
        // The message names the key, such as "youtube/uploadUrl", so the faulty line in the file
        // can be found.
        if (!isAcceptedAddress(value))
            return text("Can't upload to %1: the address \"%2\" in %3 (key \"%4\") is refused. %5")
                .arg(site, value, file, address.key, addressRule);
    }
    // Empty means every setting checked was accepted.
    return QString();
}
