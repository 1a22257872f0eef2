/*
 * Runs one HTTP download or multipart upload while a local QEventLoop keeps the caller's events
 * flowing. download and upload send a request and enter runLoop. The reply's readyRead, progress
 * and finished signals drive writeAvailable, progressSlot and finishedSlot. finishedSlot hands off
 * to finishDownload or finishUpload, which report the result and call endLoop. A download redirect
 * sends a new request instead, so the same loop keeps waiting. m_reply, m_loop and m_ended are
 * shared between these steps.
 */
#include "online/MNetwork.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include "online/MUpLoadFile.h"
#include "shell/MConfig.h"

namespace {

// Qt stops reading the socket while this much is unread, so a fast server never fills
// memory faster than the body goes to disk.
constexpr qint64 kReadBufferSize = 1024 * 1024;

bool isWebScheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

// The manager has no Qt parent; the unique_ptr alone owns it.
MNetwork::MNetwork(const QString& url, const QString& saveFile, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_saveFile(saveFile)
    , m_downloadMode(true)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
}

MNetwork::MNetwork(const QString& url, const QString& uploadFile, const QString& /*text*/, QObject* parent)
    : QObject(parent)
    , m_uploadFile(uploadFile)
    , m_uploadUrl(url)
    , m_downloadMode(false)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
}

MNetwork::~MNetwork()
{
    if (m_reply) {
        // abort emits finished immediately; disconnecting first keeps that signal from reaching
        // finishedSlot while this object is being destroyed.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

QString MNetwork::redirectRefusal(const QUrl& from, const QUrl& to)
{
    if (!to.isValid() || !isWebScheme(to))
        return QStringLiteral("Redirect to an unsupported address");
    if (from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"))
        return QStringLiteral("Redirect from https to http refused");
    return QString();
}

void MNetwork::download()
{
    // One transfer at a time: a call from a slot while the loop runs is ignored.
    if (m_loop)
        return;
    // Reset on every call so a second transfer on the same object does not inherit the flags or
    // redirect count of the first.
    m_ended = false;
    m_cancelled = false;
    m_writeFailed = false;
    m_redirects = 0;

    // This failure returns before runLoop, so no loop waits for it. Its order, quit then
    // onFinished, matches failDownload.
    if (!m_saveFile.isEmpty() && !openSaveFile()) {
        const QString text = QStringLiteral("Can not open saved file:") + m_saveFile;
        emit quit();
        emit onFinished(-1, text);
        qInfo() << "Failed:" << text;
        return;
    }
    if (!isWebScheme(QUrl(m_url))) {
        closeSaveFile();
        failDownload(QStringLiteral("Unsupported address ") + m_url);
        return;
    }
    sendDownloadRequest();
    runLoop();
}

bool MNetwork::openSaveFile()
{
    QFile::remove(m_saveFile);
    // On a failed open the QFile is deleted; m_file is a QPointer and becomes null, so later
    // checks see no file.
    m_file = new QFile(m_saveFile, this);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    delete m_file;
    return false;
}

void MNetwork::closeSaveFile()
{
    if (!m_file)
        return;
    m_file->flush();
    m_file->close();
    // Deleting nulls the QPointer, so a second call returns at the guard; failure paths rely on
    // this when they call it after it already ran.
    delete m_file;
}

void MNetwork::sendDownloadRequest()
{
    emit start();
    QNetworkRequest request{QUrl(m_url)};
    request.setRawHeader("User-Agent", "Harnoft-Client");
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Connection", "Keep-Alive");
    prepareRequest(request, m_timeoutMs);

    m_reply = m_manager->get(request);
    // The read buffer caps how much unread body Qt holds in memory.
    m_reply->setReadBufferSize(kReadBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &MNetwork::writeAvailable);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &MNetwork::progressSlot);
    connect(m_reply, &QNetworkReply::finished, this, &MNetwork::finishedSlot);
}

void MNetwork::writeAvailable()
{
    if (!m_reply)
        return;
    // The body is drained even with no file or after a write failure, so the capped read buffer
    // empties and the socket keeps being read.
    const QByteArray chunk = m_reply->readAll();
    if (!m_file || m_writeFailed)
        return;
    if (m_file->write(chunk) != chunk.size()) {
        m_writeFailed = true;
        // The abort ends the reply with an error. finishDownload tests m_writeFailed first, so the
        // result names the write failure instead of the abort.
        m_reply->abort();
    }
}

void MNetwork::upload()
{
    if (m_loop)
        return;
    m_ended = false;
    m_cancelled = false;

    // The boundary is "--" plus a random number, so each delimiter line in the body reads "----"
    // followed by that number.
    const QByteArray boundary = "--" + QByteArray::number(QRandomGenerator::global()->bounded(RAND_MAX));
    const QByteArray separator = "\r\n--" + boundary + "\r\n";
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";
    const QByteArray verifyId = makeVerifyId().toUtf8();

    const QUrl url(m_uploadUrl);
    QNetworkRequest request{url};
    request.setRawHeader("Host", url.host(QUrl::FullyEncoded).toUtf8());
    request.setRawHeader("User-Agent",
                         "Mozilla/5.0 (Windows; U; Windows NT 5.1; ru; rv:1.9.1.3) Gecko/20090824 Firefox/3.5.3 "
                         "(.NET CLR 3.5.30729)");
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "ru,en-us;q=0.7,en;q=0.3");
    request.setRawHeader("Accept-Encoding", "gzip,deflate");
    request.setRawHeader("Accept-Charset", "windows-1251,utf-8;q=0.7,*;q=0.7");
    request.setRawHeader("Keep-Alive", "300");
    request.setRawHeader("Connection", "keep-alive");
    request.setRawHeader("verfiyId", verifyId);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    prepareRequest(request, m_timeoutMs);

    // head ends with the headers of the sfile part, and tail opens with the separator that closes
    // that part, so the file's bytes belong between them. The verify id goes both in the verfiyId
    // header and in the password and description fields.
    const QByteArray head = "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"action\"\r\n\r\n" + "file_upload" + separator
        + "Content-Disposition: form-data; name=\"sfile\"; filename=\""
        + QFileInfo(m_uploadFile).fileName().toUtf8() + "\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n";
    const QByteArray tail = separator + "Content-Disposition: form-data; name=\"password\"\r\n\r\n" + verifyId
        + separator + "Content-Disposition: form-data; name=\"description\"\r\n\r\n" + verifyId + separator
        + "Content-Disposition: form-data; name=\"agree\"\r\n\r\n" + "1" + closing;

    m_uploadDevice = new MUpLoadFile(m_uploadFile, head, tail, this);
    if (!m_uploadDevice->openFile()) {
        delete m_uploadDevice;
        m_uploadDevice = nullptr;
        emit onFinished(-1, tr("Error: can't open file %1").arg(m_uploadFile));
        return;
    }

    m_reply = m_manager->post(request, m_uploadDevice);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &MNetwork::progressSlot);
    connect(m_reply, &QNetworkReply::finished, this, &MNetwork::finishedSlot);
    runLoop();
}

void MNetwork::cancel()
{
    if (!m_reply)
        return;
    // The flag is passed to replyErrorText when the aborted reply finishes, and that reply then
    // ends the transfer as failed.
    m_cancelled = true;
    m_reply->abort();
}

void MNetwork::progressSlot(qint64 bytesDone, qint64 bytesTotal)
{
    // A total of -1 means the server did not announce the size (a chunked body).
    if (bytesTotal <= 0)
        return;
    // The product is computed in qint64 before dividing: 512 of 2048 bytes gives 512 * 100 / 2048
    // = 25.
    emit onProgress(int(bytesDone * 100 / bytesTotal));
}

void MNetwork::finishedSlot()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // Only the current reply is acted on. It is disconnected and m_reply cleared before
    // finishDownload, which may store a new reply for a redirect.
    if (!reply || reply != m_reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    m_reply = nullptr;
    if (m_downloadMode)
        finishDownload(reply);
    else
        finishUpload(reply);
}

void MNetwork::finishDownload(QNetworkReply* reply)
{
    // deleteLater defers the deletion, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError && m_file && !m_writeFailed) {
        // Bytes that arrived after the last readyRead are written here so the file holds the whole
        // body.
        const QByteArray rest = reply->readAll();
        m_writeFailed = m_file->write(rest) != rest.size();
    }

    if (m_writeFailed) {
        closeSaveFile();
        failDownload(QStringLiteral("Can not write saved file:") + m_saveFile);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        closeSaveFile();
        failDownload(replyErrorText(reply, m_cancelled));
        return;
    }

    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        // resolved turns a relative redirect target into a full address based on the current URL.
        const QUrl next = reply->url().resolved(target.toUrl());
        QString refusal = redirectRefusal(reply->url(), next);
        // The count is checked before it is incremented. With kMaxRedirects at 10, ten redirects
        // are followed and the eleventh is refused.
        if (refusal.isEmpty() && m_redirects >= kMaxRedirects)
            refusal = QStringLiteral("Too many redirects");
        if (!refusal.isEmpty()) {
            closeSaveFile();
            failDownload(refusal + QStringLiteral(": ") + next.toString());
            return;
        }
        ++m_redirects;
        m_url = next.toString();
        // The file holds the body of the redirect answer; only the final body belongs in it.
        if (m_file) {
            m_file->seek(0);
            m_file->resize(0);
        }
        // No endLoop here: the running loop keeps waiting for the new reply's finished signal.
        sendDownloadRequest();
        return;
    }

    closeSaveFile();
    emit onFinished(0, QString());
    emit quit();
    endLoop();
}

void MNetwork::failDownload(const QString& text)
{
    qInfo() << "Download failed:" << text;
    emit quit();
    emit onFinished(-1, QStringLiteral("Download failed:") + text);
    endLoop();
}

void MNetwork::finishUpload(QNetworkReply* reply)
{
    reply->deleteLater();
    // The device is closed and freed only after the reply has finished with it.
    if (m_uploadDevice) {
        m_uploadDevice->close();
        m_uploadDevice->deleteLater();
        m_uploadDevice = nullptr;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const QString text = replyErrorText(reply, m_cancelled);
        qInfo() << "Upload failed:" << text;
        emit quit();
        emit onFinished(-1, QStringLiteral("Upload failed:") + text);
    } else {
        qInfo() << "Upload Finised:" << m_uploadFile;
        emit quit();
        emit onFinished(0, QString());
    }
    endLoop();
}

void MNetwork::runLoop()
{
    // If endLoop already ran, exec would wait for a quit that never comes, so the loop is skipped.
    if (m_ended)
        return;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // Cleared after exec returns, so download and upload accept a new call once this transfer is
    // over.
    m_loop = nullptr;
}

void MNetwork::endLoop()
{
    m_ended = true;
    if (m_loop)
        m_loop->quit();
}
