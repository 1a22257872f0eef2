/*
 * For its lifetime, sends every http, https and mailto open to the recorder's openUrl slot, and
 * removes all three handlers on destruction.
 */
#include "DialogTestSupport.h"

#include <QDesktopServices>

UrlRecorder::UrlRecorder()
{
    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")})
        QDesktopServices::setUrlHandler(scheme, this, "openUrl");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")})
        QDesktopServices::unsetUrlHandler(scheme);
}
