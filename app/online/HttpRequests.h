#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QList>
#include <QPair>

class QNetworkReply;
class QNetworkRequest;

// The blocking HTTP requests of the program. Each call makes its own network manager in
// the calling thread, waits for the answer in a local event loop (so the thread keeps
// handling its events meanwhile) and frees everything before it returns. They can be
// called from any thread that has an event dispatcher: the GUI thread, Qt's pool threads,
// worker threads. Certificate errors always fail a request; redirects are not followed.

/// Transfer timeout of a request when the caller names none: the request fails when no
/// byte moved for this long.
constexpr int kDefaultTransferTimeoutMs = 30000;

/// The TLS settings of every request: the system's defaults with TLS 1.1 as the lowest
/// protocol. Taken afresh for each request, so the defaults in force at that moment apply.
QSslConfiguration networkSslConfiguration();

/// Prepares a request the way every request of the program goes out: TLS settings,
/// transfer timeout, redirects left to the caller.
void prepareRequest(QNetworkRequest& request, int timeoutMs);

/// The error of a finished reply as text for logs and messages. A transfer that Qt
/// cancelled because of its timeout reads "Transfer timed out" unless `userCancelled`.
QString replyErrorText(const QNetworkReply* reply, bool userCancelled = false);

/// Answer bytes as text: UTF-8 up to the first NUL byte.
QString answerText(const QByteArray& body);

/// The fields of a form, names and values as plain text, in the order they are sent.
using FormFields = QList<QPair<QString, QString>>;

/// The body of a form: "name=value" joined by "&", names and values percent-encoded, so
/// every character of a value arrives exactly (QUrlQuery would take "%25" in a value for
/// an encoded "%", and "+" for a blank).
QByteArray formBody(const FormFields& fields);

/// Form POST ("application/x-www-form-urlencoded") of `fields`. Returns the answer body as
/// text; empty text when the request failed (logged as "postDataToWeb failed:"). `ok`, when
/// given, tells a failure from an empty answer.
QString postDataToWeb(const QString& url, const FormFields& fields, bool* ok = nullptr,
                      int timeoutMs = kDefaultTransferTimeoutMs);

/// GET. A non-empty `userAgent` is sent as the User-Agent header. Returns the answer body as
/// text; empty text when the request failed (logged as "queryUrl failed:").
QString queryUrl(const QString& url, const QString& userAgent = QString(), int timeoutMs = kDefaultTransferTimeoutMs,
                 bool* ok = nullptr);

/// The UTF-8 bytes of `text`, every byte except A-Z, a-z, 0-9, "-", ".", "_" and "~" written
/// as "%" and two upper-case hexadecimal digits.
QString percentEncode(const QString& text);
