#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "online/HttpRequests.h"

class QEventLoop;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
class MUpLoadFile;

/// One blocking HTTP transfer: a download of an address into a file (or into nothing), or
/// a multipart upload of one file. download() and upload() return when the transfer has
/// ended, having run a local event loop meanwhile, so the calling thread keeps handling its
/// events (a progress dialog's Cancel reaches cancel() through that loop).
///
/// Every transfer ends with exactly one onFinished: 0 and empty text on success, -1 and a
/// message on failure (quit() is emitted once as well: after onFinished on success, before
/// it on failure). Only http and https addresses are fetched; a download follows at most
/// kMaxRedirects redirects and never one from https to plain http. A transfer fails when no
/// byte moved for the timeout. Certificate errors fail the transfer.
///
/// Used in the thread that created it; the owner deletes it after download() or upload()
/// returned.
class MNetwork : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 10;

    /// Download mode. An empty `saveFile` reads the body and drops it.
    MNetwork(const QString& url, const QString& saveFile, QObject* parent = nullptr);
    /// Upload mode: posts `uploadFile` to `url` as a multipart form; the text is not used.
    MNetwork(const QString& url, const QString& uploadFile, const QString& text, QObject* parent = nullptr);
    ~MNetwork() override;

    /// Transfer timeout in milliseconds (kDefaultTransferTimeoutMs unless set).
    void setTimeout(int timeoutMs) { m_timeoutMs = timeoutMs; }
    /// The address of the download, the target of the last followed redirect once there was one.
    QString url() const { return m_url; }

    /// Empty when a redirect from `from` to `to` may be followed, else the reason it may not.
    static QString redirectRefusal(const QUrl& from, const QUrl& to);

signals:
    void start();
    void quit();
    void onProgress(int progress);
    void onFinished(int resultCode, QString error);

public slots:
    void download();
    void upload();
    /// Aborts the transfer in flight; it then ends as failed. Nothing happens without one.
    void cancel();

private slots:
    void progressSlot(qint64 bytesDone, qint64 bytesTotal);
    void finishedSlot();

private:
    bool openSaveFile();
    void closeSaveFile();
    void sendDownloadRequest();
    void writeAvailable();
    void finishDownload(QNetworkReply* reply);
    void finishUpload(QNetworkReply* reply);
    void failDownload(const QString& text);
    void runLoop();
    void endLoop();

    QString m_url;
    QString m_saveFile;
    QString m_uploadFile;
    QString m_uploadUrl;
    QPointer<QFile> m_file;
    bool m_downloadMode;
    int m_timeoutMs = kDefaultTransferTimeoutMs;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    // --- State of the transfer in flight
    QNetworkReply* m_reply = nullptr;
    MUpLoadFile* m_uploadDevice = nullptr;
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    bool m_cancelled = false;
    bool m_writeFailed = false;
    int m_redirects = 0;
};
