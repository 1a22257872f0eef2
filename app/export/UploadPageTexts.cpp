#include "export/UploadPageTexts.h"

#include <QCoreApplication>
#include <QUrl>

#include <memory>

#include "export/MFormatInfo.h"
#include "project/MEncodeResult.h"
#include "shell/SharedUtils.h"

QString uploadTargetInfoText(const char* context, const MFormatInfo& profile, int quality, qint64 duration)
{
    // The estimate comes from the very parameters the export will use, so every page shows
    // the same size for the same frame size and rates.
    const std::unique_ptr<MEncodeResult> target(profile.toUploadEncodeResult(quality));
    const double kilobytes =
        estimateOutputSize(duration, target->videoBitrate, target->channels, target->audioBitrate);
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
