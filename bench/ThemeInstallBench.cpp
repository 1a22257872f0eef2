// Theme installation: a 50 MB theme package fetched over https from a server on 127.0.0.1
// by the install thread, then unpacked entry by entry with its checks into a temporary folder
// and swapped in place of the installed theme, beside `unzip` of the same file into a folder.
// Runs in a private temporary HOME.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <memory>
#include <random>

#include "BenchApplication.h"
#include "easymode/MThemeInstallThread.h"
#include "easymode/ThemeCatalogue.h"
#include "easymode/ThemePackageInstaller.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

// With kFileBytes, 50 entries of 1 MiB each give the package of about 50 MB.
constexpr int kFiles = 50;
constexpr int kFileBytes = 1024 * 1024;

struct Certificate
{
    QSslKey key;
    QSslCertificate certificate;
};

Certificate makeCertificate()
{
    QTemporaryDir folder;
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   keyPath, QStringLiteral("-out"), certificatePath});
    // The exit code is not checked; a failed run shows up only as files that cannot be opened
    // below.
    openssl.waitForFinished(30000);
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    Certificate made;
    if (keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly)) {
        made.key = QSslKey(keyFile.readAll(), QSsl::Ec);
        made.certificate = QSslCertificate(certificateFile.readAll());
    }
    return made;
}

// Answers every request over TLS with the whole package, on a thread of its own.
class PackageServer : public QTcpServer
{
public:
    // The server moves itself onto its own thread and calls listen there through a blocking queued
    // call, so serverPort() is valid once the constructor returns and incomingConnection runs on
    // that thread; port 0 lets the system pick a free port.
    PackageServer(const QByteArray& body, const Certificate& certificate)
        : m_body(body)
        , m_certificate(certificate)
    {
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            this, [this] { listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }

    // Closes the listener on its own thread before stopping that thread and waiting for it to end.
    ~PackageServer() override
    {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The socket is a child of the server and so lives on the server's thread, where all the
        // handlers below run.
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate.certificate);
        socket->setPrivateKey(m_certificate.key);
        // The request buffer and the sent counter are shared by the readyRead handler and the
        // pump; a sent value of -1 means the headers have not been answered yet.
        auto request = std::make_shared<QByteArray>();
        auto sent = std::make_shared<qint64>(-1);
        // The body goes out a little at a time, as a real server sends a large file.
        auto pump = [this, socket, sent] {
            constexpr qint64 kPiece = 256 * 1024;
            const auto pending = [socket] { return socket->bytesToWrite() + socket->encryptedBytesToWrite(); };
            // Keeps at most about four pieces (1 MiB) waiting in the socket and is called again on
            // each encryptedBytesWritten; for a 50 MiB body that is 200 writes of 256 KiB.
            while (*sent >= 0 && *sent < m_body.size() && pending() < 4 * kPiece) {
                const qint64 count = qMin(kPiece, m_body.size() - *sent);
                socket->write(m_body.constData() + *sent, count);
                *sent += count;
            }
            // The connection is closed only once the whole body has been queued and every plain
            // and encrypted byte has been flushed.
            if (*sent == m_body.size() && pending() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, request, sent, pump] {
            request->append(socket->readAll());
            // Answers once, after the end of the request headers has arrived; data received after
            // that is appended but ignored.
            if (*sent >= 0 || !request->contains("\r\n\r\n"))
                return;
            // Content-Length is the full package size, and Connection: close tells the client the
            // server ends the connection after the body.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n");
            *sent = 0;
            pump();
        });
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, pump);
        // Each socket frees itself when its client disconnects.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // The handshake starts only after all handlers are connected, so no readyRead can be
        // missed.
        socket->startServerEncryption();
    }

private:
    QByteArray m_body;
    Certificate m_certificate;
    QThread m_thread;
};

// Media files of a theme hardly compress: the bytes are random.
QByteArray makePackage(const QString& path)
{
    // The fixed seed 7 makes the package contents the same on every run.
    std::mt19937 random(7);
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    QByteArray data(kFileBytes, Qt::Uninitialized);
    for (int i = 0; i < kFiles; ++i) {
        // Fills the 1 MiB buffer with random 32-bit words; kFileBytes is a multiple of 4, so there
        // is no leftover tail.
        auto* words = reinterpret_cast<quint32*>(data.data());
        for (int w = 0; w < kFileBytes / 4; ++w)
            words[w] = random();
        // Entry 0 is main.xml, the name used by the template's FileName below; entries 1 to 49 go
        // under media/.
        const QString name = i == 0 ? QStringLiteral("main.xml") : QStringLiteral("media/part%1.bin").arg(i);
        QuaZipFile entry(&zip);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        entry.write(data);
        entry.close();
    }
    zip.close();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The whole zip is read back into memory, and the server sends it from there.
    return file.readAll();
}

// Built once per process through fixture() and shared by both benchmarks; it holds the package,
// the running server and the theme template it registers.
struct Fixture
{
    QTemporaryDir folder;
    QString package;
    std::unique_ptr<PackageServer> server;
    MThemeTemplate* theme = nullptr;

    Fixture()
    {
        package = folder.filePath(QStringLiteral("Bench.zip"));
        const Certificate certificate = makeCertificate();
        // Adds the self-signed certificate to the default CA list, so TLS connections set up after
        // this trust the local server.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(certificate.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        server = std::make_unique<PackageServer>(makePackage(package), certificate);

        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(appData);
        // Overwrites whatever download folder loadConfig set in main with one inside the private
        // app data folder.
        g_config.themeDownloadDir = appData + QStringLiteral("/downloads");
        QDir().mkpath(g_config.themeDownloadDir);
        // Writes a template entry in group T whose download URL points at the server's port, then
        // loads the templates and takes the first; QList::value gives nullptr if none was loaded.
        QSettings ini(appData + QStringLiteral("/template.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("T/Name"), QStringLiteral("Bench"));
        ini.setValue(QStringLiteral("T/FileName"), QStringLiteral("templates/Bench/main.xml"));
        ini.setValue(QStringLiteral("T/DownLoadUrl"),
                     QStringLiteral("https://127.0.0.1:%1/Bench.zip").arg(server->serverPort()));
        ini.sync();
        loadThemeTemplates(QString());
        theme = themeTemplateList.value(0);
    }
};

Fixture& fixture()
{
    // A function-local static, so the fixture is built on first use, after main has made the
    // application and loaded the configuration.
    static Fixture made;
    return made;
}

void BM_InstallTheme50MB(benchmark::State& state)
{
    Fixture& f = fixture();
    auto* record = new MItemData;
    record->tag = f.theme;
    MListViewItem tile(ItemTypeVideo);
    tile.setItemData(record);
    double downloadMs = 0;
    double installMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // A fresh install thread per iteration; finished is connected without a context object, so
        // the lambda runs on the emitting thread, and downloaded and zip are set before wait
        // returns.
        MThemeInstallThread thread(&tile);
        bool downloaded = false;
        QString zip;
        QObject::connect(&thread, &MThemeInstallThread::finished, [&](bool success, const QString& file) {
            downloaded = success;
            zip = file;
        });
        thread.start();
        thread.wait();
        // restart returns the elapsed whole milliseconds and restarts the clock, so the download
        // share also includes starting and joining the thread.
        downloadMs += clock.restart();
        // When the download failed, install is not called and the iteration is reported as
        // skipped.
        const bool installed = downloaded && ThemePackageInstaller::install(f.theme, zip);
        installMs += clock.elapsed();
        if (!installed)
            state.SkipWithError("the theme was not installed");
    }
    // Bytes processed are the iterations times the package file size.
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.package).size());
    // Both counters are per-iteration averages in milliseconds.
    state.counters["download_ms"] = downloadMs / double(state.iterations());
    state.counters["unpack_check_swap_ms"] = installMs / double(state.iterations());
}
// Three iterations, measured in wall time, because the work runs on the install and server
// threads.
BENCHMARK(BM_InstallTheme50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The reference: the unzip program unpacking the same package, without download or checks.
void BM_UnzipCommand50MB(benchmark::State& state)
{
    // The target folder persists across iterations; -o overwrites the files of the previous run
    // without asking.
    Fixture& f = fixture();
    QTemporaryDir target;
    for (auto _ : state) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), f.package,
                                              QStringLiteral("-d"), target.path()});
        // Gives unzip at most two minutes; a timeout or a nonzero exit code marks the run as
        // failed.
        if (!unzip.waitForFinished(120000) || unzip.exitCode() != 0)
            state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.package).size());
}
BENCHMARK(BM_UnzipCommand50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    // The configuration is loaded before the fixture exists, so the fixture's download folder
    // replaces the loaded one.
    loadConfig();
    // A broken package would ask nothing in a benchmark: the error is reported as a skip.
    setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return 0; });
    return runRegisteredBenchmarks(argc, argv);
}
