/*
 * Serves HTTP/1.1 on loopback from a thread of its own. Each accepted socket gets a Connection
 * that buffers until the headers and the Content-Length body have come. It then asks the owner's
 * replyFor, which logs the request and looks up the route by path, writes that reply and closes.
 * Routes, the request log and TLS settings sit under m_mutex, since the test thread and the server
 * thread both use them. Two preset servers take sockets opened by an early constructor whose ports
 * go into environment variables. Replies may be plain, chunked, paced in pieces, generated, or
 * never sent.
 */
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The trace-server and analytics addresses are read by the program when this test program
// starts, before any test runs: two listening sockets are opened before every other static
// initialiser, and the addresses are pointed at them.
int g_presetSockets[2] = {-1, -1};

// Binding port 0 lets the kernel choose a free port, read back with getsockname; on any failure
// the descriptor is closed and -1 returned.
int listenOnLoopback(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Priority 101 runs this before constructors of default priority, so the variables are set before
// other static initialisers read them. A socket that fails leaves its variable as it was.
__attribute__((constructor(101))) void presetServerAddresses()
{
    const char* variables[2] = {"VORLIN_TRACE_SERVER", "VORLIN_ANALYTICS_SERVER"};
    for (int i = 0; i < 2; ++i) {
        quint16 port = 0;
        g_presetSockets[i] = listenOnLoopback(&port);
        if (g_presetSockets[i] < 0)
            continue;
        char address[64];
        std::snprintf(address, sizeof address, "http://127.0.0.1:%u", unsigned(port));
        ::setenv(variables[i], address, 1);
    }
}

// Status codes not listed are sent with the phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QList<QPair<QString, QString>> decodedItems(QByteArray encoded, bool form)
{
    // In form bodies '+' stands for a space, which QUrlQuery does not decode, so it becomes %20
    // first: "a+b=c%2Bd" decodes to ("a b", "c+d").
    if (form)
        encoded.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(encoded)).queryItems(QUrl::FullyDecoded);
}

// One accepted connection: reads one request, answers it as its route says, closes.
class Connection : public QObject
{
public:
    // The socket is the parent, and the socket deletes itself once disconnected, so the Connection
    // goes with it.
    Connection(QTcpSocket* socket, TestHttpServer* owner)
        : QObject(socket)
        , m_socket(socket)
        , m_owner(owner)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readAvailable(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readAvailable()
    {
        m_buffer += m_socket->readAll();
        // After the reply has started, later bytes are only buffered and never parsed again.
        if (m_answered)
            return;
        // The headers end at the first blank line; until it arrives nothing is parsed.
        const int headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Lines split on '\n' and are trimmed, which also drops each '\r'.
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        TestHttpServer::Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int mark = target.indexOf('?');
        // "/a?x=1" gives path "/a" and query "x=1"; a target with no '?' has an empty query.
        request.path = mark < 0 ? target : target.left(mark);
        request.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
        qint64 contentLength = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            // When Content-Length appears more than once, the last value counts.
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // The whole body must be buffered first: with headers ending at offset 100 and
        // Content-Length 10, 114 bytes are needed.
        if (m_buffer.size() < headEnd + 4 + contentLength)
            return;
        request.body = m_buffer.mid(headEnd + 4, int(contentLength));
        m_answered = true;
        // replyFor runs here on the server thread and takes the owner's mutex.
        send(m_owner->replyFor(request));
    }

    void send(const TestHttpServer::Reply& reply)
    {
        // A neverAnswer reply writes nothing and keeps the connection open.
        if (reply.neverAnswer)
            return;
        m_reply = reply;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto& header : reply.headers)
            head += header.first + ": " + header.second + "\r\n";
        // A generated body of generatedBytes replaces body, and its length is what Content-Length
        // states.
        const qint64 length = reply.generatedBytes >= 0 ? reply.generatedBytes : reply.body.size();
        if (reply.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);

        if (reply.generatedBytes >= 0) {
            m_remaining = reply.generatedBytes;
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { pumpGenerated(); });
            pumpGenerated();
        } else if (reply.pieceBytes > 0) {
            // Paced body: each pieceIntervalMs tick writes the next pieceBytes. A 10-byte body
            // with pieceBytes 4 goes out as 4, 4 and 2 bytes, then finish; an empty body finishes
            // on the first tick.
            m_pending = reply.body;
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, timer] {
                writeBody(m_pending.left(m_reply.pieceBytes));
                m_pending.remove(0, m_reply.pieceBytes);
                if (m_pending.isEmpty()) {
                    timer->stop();
                    finish();
                }
            });
            timer->start(reply.pieceIntervalMs);
        } else {
            writeBody(reply.body);
            finish();
        }
    }

    void writeBody(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_reply.chunked)
            m_socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        else
            m_socket->write(bytes);
    }

    void pumpGenerated()
    {
        static const QByteArray block(256 * 1024, 'v');
        // At most about 1 MiB is kept queued, in 256 KiB blocks with a shorter last one; each
        // bytesWritten signal refills the queue.
        while (m_remaining > 0 && m_socket->bytesToWrite() < 1024 * 1024) {
            const qint64 count = std::min<qint64>(block.size(), m_remaining);
            writeBody(block.left(int(count)));
            m_remaining -= count;
        }
        // bytesWritten keeps firing after the last block, so m_finished stops finish from running
        // twice.
        if (m_remaining == 0 && !m_finished)
            finish();
    }

    void finish()
    {
        m_finished = true;
        // A zero-size chunk ends a chunked body before the socket closes.
        if (m_reply.chunked)
            m_socket->write("0\r\n\r\n");
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    TestHttpServer* m_owner;
    QByteArray m_buffer;
    bool m_answered = false;
    bool m_finished = false;
    TestHttpServer::Reply m_reply;
    QByteArray m_pending;
    qint64 m_remaining = 0;
};

class ListeningServer : public QTcpServer
{
public:
    explicit ListeningServer(TestHttpServer* owner)
        : m_owner(owner)
    {
        // Every pending socket is taken on each signal, since one signal may stand for several
        // connections.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                new Connection(socket, m_owner);
        });
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // TLS is checked per connection, so useTls affects only connections accepted after it.
        // Encryption starts before the socket is queued.
        if (m_owner->tlsEnabled()) {
            auto* socket = new QSslSocket(this);
            socket->setSocketDescriptor(descriptor);
            socket->setSslConfiguration(m_owner->tlsConfiguration());
            socket->startServerEncryption();
            addPendingConnection(socket);
        } else {
            auto* socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
            addPendingConnection(socket);
        }
    }

private:
    TestHttpServer* m_owner;
};

} // namespace

class TestHttpServer::Worker : public QObject
{
public:
    ListeningServer* server = nullptr;
};

QByteArray TestHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

bool TestHttpServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QPair<QString, QString>> TestHttpServer::Request::queryItems() const
{
    return decodedItems(query, false);
}

QList<QPair<QString, QString>> TestHttpServer::Request::formItems() const
{
    return decodedItems(body, true);
}

TestHttpServer::Reply TestHttpServer::Reply::text(const QByteArray& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::redirect(const QByteArray& location, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.append({"Location", location});
    reply.body = "moved";
    return reply;
}

TestHttpServer::TestHttpServer()
{
    start(-1);
}

TestHttpServer::TestHttpServer(qintptr listeningSocket)
{
    start(listeningSocket);
}

void TestHttpServer::start(qintptr listeningSocket)
{
    // The server is built on the worker thread, and the blocking call waits until then, so m_port
    // is set when the constructor returns. A socket of -1 or above 0 decides between listening on
    // a new loopback port and taking over a socket that is already listening.
    m_thread.start();
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_worker,
        [this, listeningSocket] {
            m_worker->server = new ListeningServer(this);
            // Parented to the worker, the server is deleted along with it.
            m_worker->server->setParent(m_worker);
            if (listeningSocket >= 0)
                m_worker->server->setSocketDescriptor(listeningSocket);
            else
                m_worker->server->listen(QHostAddress::LocalHost, 0);
            m_port = m_worker->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

TestHttpServer::~TestHttpServer()
{
    // Deleted on its own thread as that thread finishes.
    m_worker->deleteLater();
    // quit and wait let the thread run the pending deleteLater before it ends.
    m_thread.quit();
    m_thread.wait();
}

void TestHttpServer::useTls(const QSslKey& key, const QSslCertificate& certificate)
{
    QMutexLocker lock(&m_mutex);
    m_tls = true;
    m_key = key;
    m_certificate = certificate;
}

bool TestHttpServer::tlsEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_tls;
}

QSslConfiguration TestHttpServer::tlsConfiguration() const
{
    QMutexLocker lock(&m_mutex);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(m_key);
    configuration.setLocalCertificate(m_certificate);
    // The server asks no certificate of its clients.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(tlsEnabled() ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

void TestHttpServer::route(const QByteArray& path, const Reply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, reply);
}

void TestHttpServer::reset()
{
    QMutexLocker lock(&m_mutex);
    m_routes.clear();
    m_requests.clear();
}

TestHttpServer::Reply TestHttpServer::replyFor(const Request& request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // Every request is logged, routed or not. A path without a route gets 404 "no route", and the
    // stored reply is used again for each request to its path.
    return m_routes.value(request.path, Reply::text("no route", 404));
}

QList<TestHttpServer::Request> TestHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<TestHttpServer::Request> TestHttpServer::requestsTo(const QByteArray& path) const
{
    QList<Request> matching;
    // requests() copies the log under the lock; filtering then runs on that copy.
    for (const Request& request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool TestHttpServer::waitForRequests(int count, int timeoutMs, const QByteArray& path) const
{
    QElapsedTimer clock;
    clock.start();
    // An empty path counts every request. Events are processed between checks so objects on the
    // test thread keep running while it waits.
    while ((path.isEmpty() ? requests().size() : requestsTo(path).size()) < count) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

namespace {

TestHttpServer* g_presetServers[2] = {nullptr, nullptr};

TestHttpServer& presetServer(int index)
{
    if (!g_presetServers[index]) {
        // Made on first use. If the early socket failed (-1), start listens on a new port instead,
        // one that the environment variable does not name.
        g_presetServers[index] = new TestHttpServer(g_presetSockets[index]);
        // Stopped while the application still exists: its thread must end before Qt does.
        qAddPostRoutine([] {
            // Both servers are deleted and their pointers cleared, so a second run of this routine
            // finds nothing to delete.
            for (TestHttpServer*& server : g_presetServers) {
                delete server;
                server = nullptr;
            }
        });
    }
    return *g_presetServers[index];
}

} // namespace

TestHttpServer& TestHttpServer::traceServer()
{
    return presetServer(0);
}

TestHttpServer& TestHttpServer::analyticsServer()
{
    return presetServer(1);
}

const TestCertificate& TestCertificate::instance()
{
    static const TestCertificate made = [] {
        TestCertificate result;
        QTemporaryDir folder;
        const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
        const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyPath,
                       QStringLiteral("-out"), certificatePath});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return result;
        QFile keyFile(keyPath);
        QFile certificateFile(certificatePath);
        if (keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly)) {
            result.key = QSslKey(keyFile.readAll(), QSsl::Ec);
            result.certificate = QSslCertificate(certificateFile.readAll());
        }
        return result;
    }();
    return made;
}
