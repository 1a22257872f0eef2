#include "export/UploadSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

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

const char kDefaultRedirect[] = "https://upload.vorlin.example";
const qint64 kDefaultPartSize = 8 * 1024 * 1024;

} // namespace

QString UploadSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/upload.ini");
}

QString UploadSettings::siteName(int kind)
{
    return kind >= 0 && kind < 3 ? QLatin1String(kSites[kind].site) : QString();
}

QVariantMap UploadSettings::forKind(int kind)
{
    QVariantMap result;
    if (kind < 0 || kind >= 3)
        return result;
    const SiteDefaults& site = kSites[kind];
    QSettings file(filePath(), QSettings::IniFormat);
    const QString group = QLatin1String(site.site);
    result.insert(QStringLiteral("redirect"),
                  file.value(QStringLiteral("upload/redirectBase"), QLatin1String(kDefaultRedirect)).toString());
    result.insert(QStringLiteral("ca_file"), file.value(QStringLiteral("upload/caFile")).toString());
    result.insert(QStringLiteral("part_size"),
                  file.value(QStringLiteral("upload/partSize"), kDefaultPartSize).toLongLong());
    result.insert(QStringLiteral("auth"), file.value(group + QStringLiteral("/authUrl"), QLatin1String(site.auth)).toString());
    result.insert(QStringLiteral("token"), file.value(group + QStringLiteral("/tokenUrl"), QLatin1String(site.token)).toString());
    result.insert(QStringLiteral("upload"), file.value(group + QStringLiteral("/uploadUrl"), QLatin1String(site.upload)).toString());
    result.insert(QStringLiteral("client_id"), file.value(group + QStringLiteral("/clientId")).toString());
    return result;
}

QString UploadSettings::redirectPrefix()
{
    return forKind(0).value(QStringLiteral("redirect")).toString() + QStringLiteral("/youtube.html?");
}
