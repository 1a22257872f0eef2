/*
 * Starts the Python fake upload service as a child process, reads the port it prints first on
 * stdout, and points the program's upload settings at it. With TLS it first has openssl make a
 * self-signed certificate and key in the test's HOME and passes both paths to the script. The
 * constructor also puts a process-wide memory token store in place and a message-box answerer that
 * records each box into `boxes` and returns 1. The destructor waits for pool threads, removes the
 * answerer and kills the process. get() performs one blocking request that control, state,
 * onlyUpload and mintToken all build on; the free helpers make and hash test files, pump events
 * until a condition holds, read the day log and prepare Chromium.
 */
#include "FakeUploadService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include "TestEnvironment.h"
#include "export/PythonRuntime.h"
#include "export/UploadSettings.h"
#include "shell/Logging.h"
#include "shell/MMemoryTokenStore.h"
#include "shell/MTokenStore.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

// A function-local static, built on first call and shared by every FakeUploadService in the
// process, so MTokenStore keeps pointing at a live object after one service is destroyed and the
// next is built.
MMemoryTokenStore& tokenStore()
{
    static MMemoryTokenStore store;
    return store;
}

} // namespace

// The order matters: the port has to be read before writeSettings, because base() goes into every
// address written. With tls, the certificate must exist before the service starts, because its
// path is passed on the command line.
FakeUploadService::FakeUploadService(bool tls)
    : m_tls(tls)
{
    // Debian's interpreter where there is one: a version manager's shim on PATH starts slowly.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
        ? QStringLiteral("/usr/bin/python3")
        : QStandardPaths::findExecutable(QStringLiteral("python3"));
    m_process.setProgram(python);
    // The script path comes from a compile-time macro; with tls, the certificate and key paths are
    // appended after it.
    QStringList arguments{QStringLiteral(VORLIN_UPLOAD_TEST_DIR "/fake_upload_service.py")};
    if (tls) {
        m_certificatePath = TestEnvironment::home() + QStringLiteral("/service-cert.pem");
        const QString keyPath = TestEnvironment::home() + QStringLiteral("/service-key.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       keyPath, QStringLiteral("-out"), m_certificatePath});
        // Blocks for up to 30 s so that both files are written before the service is given their
        // paths.
        openssl.waitForFinished(30000);
        arguments << m_certificatePath << keyPath;
    }
    m_process.setArguments(arguments);
    // Sends the script's stderr straight to the test's stderr, so only stdout is read here and the
    // port line is not mixed with error text.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // The first stdout line is read as the port. If nothing comes within 30 s, or the line is not
    // a number (toInt gives 0), m_port stays 0 and isRunning() is false.
    if (m_process.waitForReadyRead(30000))
        m_port = m_process.readLine().trimmed().toInt();
    // Analytics hits after an upload go to a closed local port: refused at once, never sent out.
    qputenv("VORLIN_ANALYTICS_SERVER", "http://127.0.0.1:9");
    setUploadModuleFolderForTest(QStringLiteral(VORLIN_UPLOAD_MODULES_DIR));
    // Makes token reads and writes by the code under test go to the in-memory store instead of a
    // persistent one.
    MTokenStore::setInstance(&tokenStore());
    // Each box the code under test would show is recorded in `boxes` and answered with 1 at once,
    // so no modal dialog blocks the test. The lambda captures this, which is why the destructor
    // removes it first.
    setMessageBoxAnswererForTest([this](MessageBoxKind kind, const QString& title, const QString& text) {
        boxes.append({int(kind), title, text});
        return 1;
    });
    // Default part size of 1 MiB; tests call writeSettings again to change it. A 3 MB file, for
    // example, goes up in 3 parts.
    writeSettings(1024 * 1024);
}

FakeUploadService::~FakeUploadService()
{
    // The analytics hits after an upload run on the global pool and need the GUI thread's
    // events to end; the application's exit would otherwise wait for them for ever.
    waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 30000);
    // Cleared while this object still exists, because the installed answerer appends to
    // this->boxes.
    setMessageBoxAnswererForTest({});
    // Waits up to 3 s after the kill so the child has exited before the next test starts another
    // service.
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString FakeUploadService::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

void FakeUploadService::writeSettings(qint64 partSize, bool trustCertificate)
{
    // Only the keys below are written. Keys a test set directly in the same file stay as they are
    // until writeSettings overwrites them.
    QSettings file(UploadSettings::filePath(), QSettings::IniFormat);
    // Filled only when tls and trustCertificate are both set. Otherwise it is empty, and the TLS
    // upload test relies on that to see the self-signed certificate refused.
    file.setValue(QStringLiteral("upload/caFile"), m_tls && trustCertificate ? m_certificatePath : QString());
    file.setValue(QStringLiteral("upload/redirectBase"), base());
    file.setValue(QStringLiteral("upload/partSize"), partSize);
    // For youtube this gives youtube/uploadUrl = base() + "/youtube/upload" and clientId
    // "client-youtube"; the same pattern holds for facebook and vimeo.
    for (const QString& site : {QStringLiteral("youtube"), QStringLiteral("facebook"), QStringLiteral("vimeo")}) {
        file.setValue(site + QStringLiteral("/authUrl"), base() + QStringLiteral("/%1/auth").arg(site));
        file.setValue(site + QStringLiteral("/tokenUrl"), base() + QStringLiteral("/%1/token").arg(site));
        file.setValue(site + QStringLiteral("/uploadUrl"), base() + QStringLiteral("/%1/upload").arg(site));
        file.setValue(site + QStringLiteral("/clientId"), QStringLiteral("client-") + site);
    }
    // Flushes to disk now, so code that opens its own QSettings on the same file reads the new
    // values.
    file.sync();
}

QByteArray FakeUploadService::get(const QString& path)
{
    // A local manager and event loop make the request blocking. The loop ends on finished or after
    // 30 s; on timeout the body is whatever has arrived, possibly empty.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(base() + path));
    if (m_tls) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Replaces the default CA list with just the service's own certificate for this one
        // request.
        configuration.setCaCertificates(QSslCertificate::fromPath(m_certificatePath));
        request.setSslConfiguration(configuration);
    }
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // Read before the reply is deleted; the manager goes out of scope at return.
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

void FakeUploadService::control(const QString& query)
{
    get(QStringLiteral("/control?") + query);
}

QJsonObject FakeUploadService::state()
{
    // Gives an empty object when the body is not a JSON object, including the empty body after a
    // timeout.
    return QJsonDocument::fromJson(get(QStringLiteral("/state"))).object();
}

QJsonObject FakeUploadService::onlyUpload()
{
    const QJsonObject uploads = state().value(QStringLiteral("uploads")).toObject();
    // With zero uploads or two or more, it returns an empty object, and tests then see every key
    // as absent.
    return uploads.size() == 1 ? uploads.begin().value().toObject() : QJsonObject();
}

QString FakeUploadService::mintToken(const QString& site)
{
    // Gives an empty string if the reply has no access_token field.
    return QJsonDocument::fromJson(get(QStringLiteral("/mint?site=") + site)).object().value(QStringLiteral("access_token")).toString();
}

// The bytes depend on the offset and the megabyte index, so a part sent twice or out of order
// changes the MD5. Opening with WriteOnly truncates, so reusing a name replaces the earlier file.
QString makeUploadFile(const QString& name, int megabytes)
{
    const QString path = TestEnvironment::home() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1024 * 1024, '\0');
    for (int mb = 0; mb < megabytes; ++mb) {
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 31 + mb * 7 + (i >> 10)) & 0xff);
        file.write(block);
    }
    return path;
}

QString fileMd5(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads the device to its end; the hex result is 32 lowercase characters.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Polls done() about every 20 ms until it holds or ms have passed. done() is checked once more
// after the loop, so a condition met right at the deadline still counts. Callers pass a done()
// that is always false to get a plain wait that still processes events.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside an event loop deleteLater would never run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

QString dayLogText()
{
    // Reads the whole file; the text is empty if it cannot be opened.
    QFile file(dayLogPath(QString()));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void useWebEngineUnderTest()
{
    // Chromium reads these when it starts, so they must be set before the first web view is
    // created; the fixtures call this in SetUp.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
}
