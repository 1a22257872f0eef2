#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QThread>
#include <QUrlQuery>

#include <functional>
#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 for the network tests, running on a thread of its
// own so that the code under test may block the test thread. It answers each request by
// its path with the reply registered for it (404 otherwise), records every request, and
// closes the connection after each answer.
class TestHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray query; // after "?", as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const; // letter case ignored; empty when absent
        bool hasHeader(const QByteArray& name) const;
        // The form fields of the query or of a form body, decoded, in their order.
        QList<QPair<QString, QString>> queryItems() const;
        QList<QPair<QString, QString>> formItems() const;
    };

    struct Reply
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool chunked = false;          // Transfer-Encoding: chunked instead of Content-Length
        bool neverAnswer = false;      // read the request, then stay silent
        int pieceBytes = 0;            // > 0: the body goes out in pieces of this size ...
        int pieceIntervalMs = 0;       // ... this far apart
        qint64 generatedBytes = -1;    // >= 0: a generated body of this size, streamed

        static Reply text(const QByteArray& body, int status = 200);
        static Reply redirect(const QByteArray& location, int status = 302);
    };

    TestHttpServer();
    // Serves on a socket that already listens (the preset servers below).
    explicit TestHttpServer(qintptr listeningSocket);
    ~TestHttpServer();

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Answers over TLS from now on.
    void useTls(const QSslKey& key, const QSslCertificate& certificate);

    // "http://127.0.0.1:<port>" (https once TLS is on).
    QString baseUrl() const;
    quint16 port() const { return m_port; }

    void route(const QByteArray& path, const Reply& reply);
    // Forgets the routes and the recorded requests.
    void reset();

    QList<Request> requests() const;
    QList<Request> requestsTo(const QByteArray& path) const;
    // Handles the calling thread's events until `count` requests to `path` (any path when
    // empty) arrived; false after the timeout.
    bool waitForRequests(int count, int timeoutMs = 10000, const QByteArray& path = QByteArray()) const;

    // The servers that the trace-server and analytics addresses of this test program point at.
    static TestHttpServer& traceServer();
    static TestHttpServer& analyticsServer();

    // Called by the connections on the server thread.
    Reply replyFor(const Request& request);
    QSslConfiguration tlsConfiguration() const;
    bool tlsEnabled() const;

private:
    void start(qintptr listeningSocket);

    class Worker;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QMap<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
    bool m_tls = false;
    QSslKey m_key;
    QSslCertificate m_certificate;
};

// A self-signed certificate for 127.0.0.1 made with openssl at test time.
struct TestCertificate
{
    QSslKey key;
    QSslCertificate certificate;
    bool isValid() const { return !key.isNull() && !certificate.isNull(); }

    static const TestCertificate& instance();
};
