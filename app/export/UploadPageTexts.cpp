#include "export/UploadPageTexts.h"

#include <QCoreApplication>
#include <QUrl>

#include "export/MFormatInfo.h"
#include "shell/SharedUtils.h"

namespace {

QString resolutionOf(int quality)
{
    switch (quality) {
    case 1:
        return QStringLiteral("1280*720");
    case 2:
        return QStringLiteral("1920*1080");
    default:
        return QStringLiteral("640*480");
    }
}

} // namespace

int kbpsNumber(const QString& text)
{
    QString number = text;
    number.remove(QStringLiteral("kbps"), Qt::CaseInsensitive);
    return number.trimmed().toInt();
}

QString uploadTargetInfoText(const char* context, const MFormatInfo& profile, int quality, qint64 duration)
{
    int videoKbps = 0;
    if (!profile.videoList->entries.isEmpty()) {
        const VideoEncParam* entry = profile.videoList->find(profile.videoList->defEncoder, resolutionOf(quality));
        if (entry)
            videoKbps = kbpsNumber(entry->hi);
    }
    int channels = 2;
    int audioKbps = 0;
    if (!profile.audioList->entries.isEmpty()) {
        const AudioEncParam* entry = profile.audioList->find(profile.audioList->defEncoder, profile.audioList->defChannel);
        if (entry) {
            channels = entry->channel;
            audioKbps = kbpsNumber(entry->defAudioBitrate);
        }
    }
    const double kilobytes = estimateOutputSize(duration, videoKbps, channels, audioKbps);
    return QCoreApplication::translate(context, "Duration: %1 \t\t Size: %2")
        .arg(msToShortTimeString(duration, false), QString::number(kilobytes / 1024.0, 'f', 2) + QStringLiteral("MB"));
}

QString uploadSuccessText(const char* context, const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool linkable = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    // The link's attribute is quoted with ', which toHtmlEscaped leaves alone.
    const QString shown = address.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    if (linkable)
        return QCoreApplication::translate(context, "Upload video successfully,you can visit it via <br/><a href='%1'>%1</a>")
            .arg(shown);
    return QCoreApplication::translate(context, "Upload video successfully,you can visit it via <br/>%1").arg(shown);
}
