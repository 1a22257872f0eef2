// Online services: a 100 MB download through MNetwork from a local server (throughput, and
// the process's resident memory before and at its highest during the transfer, which must
// stay flat: the body goes to disk as it arrives), and the time an analytics hit holds its
// caller when the collector accepts the connection but never answers (bounded by the hit
// timeout). Runs in a private temporary HOME; talks only to servers on 127.0.0.1.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

#include "BenchApplication.h"
#include "online/MNetwork.h"
#include "online/MUATracker.h"

namespace {

// 100 MB, sent as 400 blocks of 256 KB by serve's pump.
constexpr qint64 kDownloadBytes = 100LL * 1024 * 1024;

// The second field of /proc/self/statm is the resident size in pages. For example, 25600 pages of
// 4096 bytes is 100 MB. Returns 0 when the file cannot be opened.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the highest
// resident size of the whole process so far, not of one transfer.
double peakResidentMegabytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Serves every request with a generated body of kDownloadBytes, or never answers.
class LocalServer
{
public:
    // listen runs on the server's thread, and the blocking queued call waits for it, so m_port is
    // set before the constructor returns. Port 0 lets the system pick a free port. A silent server
    // takes each connection and leaves it open with no reply.
    explicit LocalServer(bool silent)
    {
        m_thread.start();
        m_server.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_server,
            [this, silent] {
                QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, silent] {
                    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                        if (!silent)
                            serve(socket);
                    }
                });
                m_server.listen(QHostAddress::LocalHost, 0);
                m_port = m_server.serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~LocalServer()
    {
        // Closes the server on its own thread before that thread is stopped.
        QMetaObject::invokeMethod(&m_server, [this] { m_server.close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/file").arg(m_port); }

private:
    static void serve(QTcpSocket* socket)
    {
        auto remaining = std::make_shared<qint64>(kDownloadBytes);
        // Writes 256 KB blocks only while under 1 MB is queued, which keeps the buffer bounded.
        // The pump runs again on every bytesWritten, and the shared counter carries the remaining
        // bytes across runs. The socket closes once everything has been sent and flushed.
        auto pump = [socket, remaining] {
            static const QByteArray block(256 * 1024, 'v');
            while (*remaining > 0 && socket->bytesToWrite() < 1024 * 1024) {
                const qint64 count = std::min<qint64>(block.size(), *remaining);
                socket->write(block.constData(), count);
                *remaining -= count;
            }
            if (*remaining == 0 && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pump] {
            // Answers only once a read chunk holds the blank line that ends the request headers.
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kDownloadBytes)
                          + "\r\nConnection: close\r\n\r\n");
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
            pump();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QThread m_thread;
    QTcpServer m_server;
    quint16 m_port = 0;
};

void BM_Download100MB(benchmark::State& state)
{
    LocalServer server(false);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("download.bin"));
    double before = 0;
    double highest = 0;
    for (auto _ : state) {
        // Reset each iteration and raised on every progress signal, so the counters below describe
        // the last of the three downloads.
        before = residentMegabytes();
        highest = before;
        MNetwork network(server.url(), target);
        QObject::connect(&network, &MNetwork::onProgress, [&highest] { highest = std::max(highest, residentMegabytes()); });
        network.download();
        // A file of any other size marks the run as failed.
        if (QFileInfo(target).size() != kDownloadBytes)
            state.SkipWithError("the download did not arrive whole");
    }
    // Each iteration counts 100 MB, which gives the reported throughput.
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["rss_before_MB"] = before;
    state.counters["rss_highest_MB"] = highest;
    state.counters["rss_growth_MB"] = highest - before;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_Download100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HitToASilentCollector(benchmark::State& state)
{
    LocalServer server(true);
    qputenv("VORLIN_ANALYTICS_SERVER", server.url().chopped(5).toLatin1());
    MUATracker tracker(QStringLiteral("UA-1"), QStringLiteral("bench"), QStringLiteral("bench"), true);
    // The single iteration times how long one hit holds its caller against a server that accepts
    // but never answers.
    for (auto _ : state)
        tracker.sendPageTrackerRequest(QStringLiteral("MainFull"), QStringLiteral("/exit/bench"), 12);
    qunsetenv("VORLIN_ANALYTICS_SERVER");
}
BENCHMARK(BM_HitToASilentCollector)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    return runRegisteredBenchmarks(argc, argv);
}
