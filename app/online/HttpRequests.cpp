/*
 * Sends blocking GET and form POST requests. Each call builds its request through prepareRequest
 * and waits in waitUntilFinished. It then turns the reply into text with answerText or, on
 * failure, logs replyErrorText and returns empty text. formBody and percentEncode do their own
 * percent-encoding.
 */
#include "online/HttpRequests.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

// A reply that has already finished will not emit finished again, so the loop runs only for a
// reply that is still running.
void waitUntilFinished(QNetworkReply* reply)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

QByteArray formBody(const FormFields& fields)
{
    QByteArray body;
    for (const auto& field : fields) {
        if (!body.isEmpty())
            body += '&';
        // Each side is encoded on its own: the field ("a b", "x&y") gives "a%20b=x%26y".
        body += QUrl::toPercentEncoding(field.first) + '=' + QUrl::toPercentEncoding(field.second);
    }
    return body;
}

QSslConfiguration networkSslConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Protocols below TLS 1.1 are refused for every request.
    configuration.setProtocol(QSsl::TlsV1_1OrLater);
    return configuration;
}

void prepareRequest(QNetworkRequest& request, int timeoutMs)
{
    request.setSslConfiguration(networkSslConfiguration());
    request.setTransferTimeout(timeoutMs);
    // A redirect answer comes back as the reply itself and is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

QString replyErrorText(const QNetworkReply* reply, bool userCancelled)
{
    // Qt ends a transfer that timed out by cancelling it, and says so.
    if (reply->error() == QNetworkReply::OperationCanceledError && !userCancelled)
        return QStringLiteral("Transfer timed out");
    return reply->errorString();
}

QString answerText(const QByteArray& body)
{
    // Bytes after the first NUL are dropped, so "ok\0rest" gives "ok".
    const int nul = body.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? body : body.left(nul));
}

QString postDataToWeb(const QString& url, const FormFields& fields, bool* ok, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    prepareRequest(request, timeoutMs);

    // Declared after manager, so the reply is deleted before the manager that made it.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, formBody(fields)));
    waitUntilFinished(reply.get());
    const bool succeeded = reply->error() == QNetworkReply::NoError;
    if (ok)
        *ok = succeeded;
    if (!succeeded) {
        qInfo() << "postDataToWeb failed:" << replyErrorText(reply.get());
        return QString();
    }
    return answerText(reply->readAll());
}

QString queryUrl(const QString& url, const QString& userAgent, int timeoutMs, bool* ok)
{
    qInfo() << "QueryUrl:" << url;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    if (!userAgent.isEmpty())
        request.setRawHeader("User-Agent", userAgent.toUtf8());
    prepareRequest(request, timeoutMs);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    waitUntilFinished(reply.get());
    const bool succeeded = reply->error() == QNetworkReply::NoError;
    if (ok)
        *ok = succeeded;
    if (!succeeded) {
        qInfo() << "queryUrl failed:" << replyErrorText(reply.get());
        return QString();
    }
    return answerText(reply->readAll());
}

QString percentEncode(const QString& text)
{
    // Empty input returns a null QString without calling the encoder.
    if (text.isEmpty())
        return QString();
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
