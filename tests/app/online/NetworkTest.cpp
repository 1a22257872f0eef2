/*
 * Drives MNetwork against a local TestHttpServer and checks three things: what it wrote to disk,
 * what the server received, and which signals it emitted in what order. Each test routes replies
 * on the server and builds an MNetwork with a source address and a save path inside the per-test
 * temporary folder. It attaches a TransferLog, calls download or upload, and then inspects the
 * log, the file and server.requests(). Every check runs right after the call without waiting, so
 * the tests rely on download and upload returning only once the transfer has ended. Two tests need
 * no server: one calls the static redirectRefusal, the other invokes the progressSlot slot by
 * name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "FileBytes.h"
#include "LogCapture.h"
#include "QtPrinting.h"
#include "TestHttpServer.h"
#include "online/MNetwork.h"

namespace {

using Reply = TestHttpServer::Reply;

// Everything one MNetwork emitted, in order.
struct TransferLog
{
    // The log must be built before download is called, because Qt connections made later miss
    // signals already emitted. start, finished and quit share the events list so their relative
    // order can be compared, while progress values and finished arguments go to their own lists.
    explicit TransferLog(MNetwork& network)
    {
        QObject::connect(&network, &MNetwork::start, [this] { events.append(QStringLiteral("start")); });
        QObject::connect(&network, &MNetwork::quit, [this] { events.append(QStringLiteral("quit")); });
        QObject::connect(&network, &MNetwork::onProgress, [this](int value) { progress.append(value); });
        // finished is recorded twice: as a name in events for ordering, and with its arguments in
        // finished. Below, code 0 with empty text means success and -1 with a message means
        // failure.
        QObject::connect(&network, &MNetwork::onFinished, [this](int code, const QString& text) {
            events.append(QStringLiteral("finished"));
            finished.append({code, text});
        });
    }

    // Counts exact matches, for example 2 for start when one redirect restarts the request.
    int count(const QString& event) const { return events.count(event); }

    QStringList events;
    QList<int> progress;
    QList<QPair<int, QString>> finished;
};

class NetworkTest : public ::testing::Test
{
protected:
    QString url(const QByteArray& path) const { return server.baseUrl() + QString::fromLatin1(path); }
    // Every save path lies in the temporary folder, which QTemporaryDir removes with the fixture,
    // so files left by failed or canceled transfers do not carry over to the next test.
    QString target() const { return folder.filePath(QStringLiteral("download.bin")); }

    // gtest builds the fixture anew for each test, so every test gets its own server with fresh
    // routes and an empty request list.
    TestHttpServer server;
    QTemporaryDir folder;
};

TEST_F(NetworkTest, DownloadWritesTheBodyAndSendsTheClientHeaders)
{
    server.route("/file", Reply::text("hello world"));
    MNetwork network(url("/file"), target());
    TransferLog log(network);
    network.download();

    EXPECT_EQ(readBytes(target()), QByteArray("hello world"));
    // On success the order is start, finished, quit; an HTTP error reverses the last two.
    EXPECT_EQ(log.events, QStringList({"start", "finished", "quit"}));
    ASSERT_EQ(log.finished.size(), 1);
    EXPECT_EQ(log.finished[0], qMakePair(0, QString()));
    // Only the last value is checked, since how many intermediate values arrive depends on packet
    // timing. QList::value returns 0 for index -1, so an empty list also fails here.
    EXPECT_EQ(log.progress.value(log.progress.size() - 1), 100);

    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    // The server records headers verbatim, so these fixed client values must match exactly.
    EXPECT_EQ(requests[0].header("User-Agent"), QByteArray("Harnoft-Client"));
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("*/*"));
    EXPECT_EQ(requests[0].header("Connection"), QByteArray("Keep-Alive"));
}

TEST_F(NetworkTest, DownloadWithoutSaveFileDropsTheBody)
{
    server.route("/file", Reply::text("dropped"));
    // With an empty save path the body is read and discarded: a request is still sent and reported
    // as a success, yet nothing appears in the folder.
    MNetwork network(url("/file"), QString());
    TransferLog log(network);
    network.download();

    EXPECT_EQ(log.finished, (QList<QPair<int, QString>>{{0, QString()}}));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(NetworkTest, ExistingSaveFileIsReplacedByTheBody)
{
    // The 4096 bytes of 'x' far outnumber the 5 bytes of the new body, so the read equals "short"
    // only if the old file is truncated rather than overwritten in place.
    ASSERT_TRUE(writeBytes(target(), QByteArray(4096, 'x')));
    server.route("/file", Reply::text("short"));
    MNetwork network(url("/file"), target());
    network.download();
    EXPECT_EQ(readBytes(target()), QByteArray("short"));
}

TEST_F(NetworkTest, RedirectsAreFollowedAndOnlyTheFinalBodyIsKept)
{
    // One pass uses a relative Location and one an absolute address; both must resolve to the same
    // /final route.
    for (const QByteArray& location : {QByteArray("/final"), url("/final").toLatin1()}) {
        SCOPED_TRACE(location.constData());
        // Without reset the second pass would also count the first pass's requests and see 4
        // instead of 2.
        server.reset();
        server.route("/first", Reply::redirect(location, 301));
        server.route("/final", Reply::text("final body"));
        MNetwork network(url("/first"), target());
        TransferLog log(network);
        network.download();

        EXPECT_EQ(readBytes(target()), QByteArray("final body"));
        // start fires once per request, twice here, while finished and quit fire only once for the
        // whole chain.
        EXPECT_EQ(log.count("start"), 2);
        EXPECT_EQ(log.finished, (QList<QPair<int, QString>>{{0, QString()}}));
        EXPECT_EQ(log.count("quit"), 1);
        // url() reports the address reached after redirects, not the one given to the constructor.
        EXPECT_EQ(network.url(), url("/final"));
        const QList<TestHttpServer::Request> requests = server.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[1].path, QByteArray("/final"));
        // The follow-up request must carry the same client headers as the first one.
        EXPECT_EQ(requests[1].header("User-Agent"), QByteArray("Harnoft-Client"));
        EXPECT_EQ(requests[1].header("Accept"), QByteArray("*/*"));
    }
}

TEST_F(NetworkTest, RedirectLoopEndsAfterTenRedirectsWithOneFailure)
{
    // The route redirects to itself, so only the redirect limit can end the transfer.
    server.route("/loop", Reply::redirect("/loop"));
    MNetwork network(url("/loop"), target());
    TransferLog log(network);
    LogCapture capture;
    network.download();

    // The initial request plus one request per followed redirect, counted against the limit the
    // test name gives as ten.
    EXPECT_EQ(server.requests().size(), MNetwork::kMaxRedirects + 1);
    ASSERT_EQ(log.finished.size(), 1);
    EXPECT_EQ(log.finished[0].first, -1);
    EXPECT_TRUE(log.finished[0].second.startsWith(QStringLiteral("Download failed:Too many redirects")));
    EXPECT_EQ(log.count("quit"), 1);
    // LogCapture is created before download so the failure message written during the transfer is
    // captured.
    EXPECT_TRUE(capture.contains(QStringLiteral("Download failed:")));
}

TEST_F(NetworkTest, RedirectToAnotherSchemeIsRefused)
{
    // Both locations lead away from the test server, so the request count stays 1 either way; the
    // refusal shows in the finished text.
    for (const QByteArray& location : {QByteArray("file:///etc/hostname"), QByteArray("ftp://127.0.0.1/x")}) {
        SCOPED_TRACE(location.constData());
        server.reset();
        server.route("/first", Reply::redirect(location));
        MNetwork network(url("/first"), target());
        TransferLog log(network);
        network.download();

        EXPECT_EQ(server.requests().size(), 1);
        ASSERT_EQ(log.finished.size(), 1);
        EXPECT_EQ(log.finished[0].first, -1);
        EXPECT_TRUE(log.finished[0].second.contains(QStringLiteral("unsupported address")));
    }
}

// An empty refusal text means the redirect is allowed. Only http and https targets pass, and https
// to http is refused even for the same host and path.
TEST(NetworkRedirectRule, OnlyWebAddressesAndNeverDownToPlainHttp)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"http://a.example/x", "https://b.example/y", true},
        {"http://a.example/x", "http://b.example/y", true},
        {"https://a.example/x", "https://b.example/y", true},
        {"https://a.example/x", "http://a.example/x", false},
        {"http://a.example/x", "ftp://a.example/x", false},
        {"http://a.example/x", "file:///etc/passwd", false},
        {"http://a.example/x", "data:text/plain,hi", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(MNetwork::redirectRefusal(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to))).isEmpty(),
                  c.allowed);
    }
}

TEST_F(NetworkTest, HttpErrorGivesOneFailureAndKeepsThePartialFile)
{
    server.route("/missing", Reply::text("not here", 404));
    MNetwork network(url("/missing"), target());
    TransferLog log(network);
    network.download();

    // On an HTTP error quit is emitted before finished, the reverse of the success order.
    EXPECT_EQ(log.events, QStringList({"start", "quit", "finished"}));
    ASSERT_EQ(log.finished.size(), 1);
    EXPECT_EQ(log.finished[0].first, -1);
    EXPECT_TRUE(log.finished[0].second.startsWith(QStringLiteral("Download failed:")));
    // The save file is opened before any request is sent, as UnwritableSaveFileSendsNoRequest
    // shows, so it still exists after the failure.
    EXPECT_TRUE(QFileInfo::exists(target()));
}

TEST_F(NetworkTest, CancelDuringTheBodyEndsOnceAndKeepsThePartialFile)
{
    // 20000 bytes in 200-byte pieces every 30 ms take about 3 seconds, so the cancel lands well
    // before the end.
    Reply slow = Reply::text(QByteArray(20000, 'a'));
    slow.pieceBytes = 200;
    slow.pieceIntervalMs = 30;
    server.route("/slow", slow);
    MNetwork network(url("/slow"), target());
    TransferLog log(network);
    // Using &network as the context ties the connection to the network's lifetime. The first
    // positive percent calls cancel from inside the progress handler itself.
    QObject::connect(&network, &MNetwork::onProgress, &network, [&network](int value) {
        if (value > 0)
            network.cancel();
    });
    network.download();

    ASSERT_EQ(log.finished.size(), 1);
    EXPECT_EQ(log.finished[0], qMakePair(-1, QStringLiteral("Download failed:Operation canceled")));
    EXPECT_EQ(log.count("quit"), 1);
    // The size lies strictly between 0 and 20000: some of the body was written, but not all of it.
    const qint64 kept = QFileInfo(target()).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20000);
}

TEST_F(NetworkTest, SilentServerTimesOut)
{
    Reply silent;
    silent.neverAnswer = true;
    server.route("/silent", silent);
    MNetwork network(url("/silent"), target());
    // setTimeout is called before download so the 300 limit applies to this transfer and keeps the
    // test short.
    network.setTimeout(300);
    TransferLog log(network);
    network.download();

    ASSERT_EQ(log.finished.size(), 1);
    EXPECT_EQ(log.finished[0], qMakePair(-1, QStringLiteral("Download failed:Transfer timed out")));
}

TEST_F(NetworkTest, ChunkedBodyArrivesWholeWithoutNegativeProgress)
{
    // The numbers 0 to 4999, each followed by a comma, make 23890 bytes whose order is easy to
    // verify. At 4096 bytes a piece that is six chunks, the last one 3410 bytes.
    QByteArray body;
    for (int i = 0; i < 5000; ++i)
        body += QByteArray::number(i) + ',';
    Reply chunked = Reply::text(body);
    chunked.chunked = true;
    chunked.pieceBytes = 4096;
    chunked.pieceIntervalMs = 1;
    server.route("/chunked", chunked);
    MNetwork network(url("/chunked"), target());
    TransferLog log(network);
    network.download();

    EXPECT_EQ(log.finished, (QList<QPair<int, QString>>{{0, QString()}}));
    EXPECT_EQ(readBytes(target()), body);
    // A chunked reply has no known total, and the NetworkProgress cases show that an unknown total
    // of -1 emits nothing rather than a negative value.
    for (int value : log.progress)
        EXPECT_GE(value, 0);
}

TEST(NetworkProgress, PercentOfAKnownTotalOnly)
{
    struct Case
    {
        qint64 done;
        qint64 total;
        QList<int> emitted;
    };
    // 0 of 0 and 5000 of -1 emit nothing because the total is unknown. 1 of 3 gives 33, so the
    // percent is truncated. 3000000000 of 6000000000 gives 50, so the arithmetic must not overflow
    // 32 bits.
    const Case cases[] = {{0, 0, {}}, {512, 1024, {50}}, {1, 3, {33}}, {5000, -1, {}}, {3000000000LL, 6000000000LL, {50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        // Port 1 is never contacted: only the slot is called and no transfer starts.
        MNetwork network(QStringLiteral("http://127.0.0.1:1/"), QString());
        TransferLog log(network);
        // Because the slot is reached by name through the meta-object system, it must stay
        // invokable with exactly these two qint64 argument types.
        QMetaObject::invokeMethod(&network, "progressSlot", Q_ARG(qint64, c.done), Q_ARG(qint64, c.total));
        EXPECT_EQ(log.progress, c.emitted);
    }
}

TEST_F(NetworkTest, UnwritableSaveFileSendsNoRequest)
{
    // The folder named missing does not exist, so the save file cannot be created.
    const QString path = folder.filePath(QStringLiteral("missing/installer"));
    MNetwork network(url("/file"), path);
    TransferLog log(network);
    LogCapture capture;
    network.download();

    // No start is emitted, because the save file is opened before any request. On that failure
    // quit comes before finished.
    EXPECT_EQ(log.events, QStringList({"quit", "finished"}));
    EXPECT_EQ(log.finished[0], qMakePair(-1, QStringLiteral("Can not open saved file:") + path));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(capture.contains(QStringLiteral("Failed:")));
}

TEST_F(NetworkTest, OnlyWebAddressesAreDownloaded)
{
    // The local file lives in a separate temporary folder, so it cannot be confused with the
    // target.
    QTemporaryDir source;
    const QString secret = source.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(writeBytes(secret, "local secret"));
    // A file address to a readable local file must fail like any other non-web scheme.
    MNetwork network(QUrl::fromLocalFile(secret).toString(), target());
    TransferLog log(network);
    network.download();

    ASSERT_EQ(log.finished.size(), 1);
    EXPECT_EQ(log.finished[0].first, -1);
    EXPECT_NE(readBytes(target()), QByteArray("local secret"));
}

TEST_F(NetworkTest, UploadStreamsTheFileAsAMultipartForm)
{
    // The space in the name checks that the filename parameter is sent as is inside the quotes.
    const QString upload = folder.filePath(QStringLiteral("clip one.mp4"));
    QByteArray content;
    // 300000 bytes cycling through 0 to 250 include zero, CR and LF, so any text handling of the
    // body would alter it.
    for (int i = 0; i < 300000; ++i)
        content += char(i % 251);
    ASSERT_TRUE(writeBytes(upload, content));
    server.route("/upload", Reply::text("stored"));
    MNetwork network(url("/upload"), upload, QStringLiteral("unused"));
    TransferLog log(network);
    network.upload();

    // Upload emits no start, only quit and then finished.
    EXPECT_EQ(log.events, QStringList({"quit", "finished"}));
    EXPECT_EQ(log.finished[0], qMakePair(0, QString()));
    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const TestHttpServer::Request& request = requests[0];
    EXPECT_EQ(request.method, QByteArray("POST"));
    // The header is looked up under the name "verfiyId"; its value must reappear as both the
    // password and description fields below.
    const QByteArray verifyId = request.header("verfiyId");
    EXPECT_FALSE(verifyId.isEmpty());
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=--"));
    // The boundary is read back from the header so the whole body can be rebuilt byte for byte.
    // The boundary itself begins with two dashes, so each delimiter line begins with four.
    const QByteArray boundary = contentType.mid(int(qstrlen("multipart/form-data; boundary=")));
    const QByteArray separator = "\r\n--" + boundary + "\r\n";

    // The parts come in a fixed order: action, sfile with the raw file bytes, password,
    // description and agree. Each is preceded by CRLF, two dashes and the boundary, and the body
    // ends with the boundary followed by two dashes.
    const QByteArray expected = "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"action\"\r\n\r\nfile_upload" + separator
        + "Content-Disposition: form-data; name=\"sfile\"; filename=\"clip one.mp4\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + content + separator
        + "Content-Disposition: form-data; name=\"password\"\r\n\r\n" + verifyId + separator
        + "Content-Disposition: form-data; name=\"description\"\r\n\r\n" + verifyId + separator
        + "Content-Disposition: form-data; name=\"agree\"\r\n\r\n1" + "\r\n--" + boundary + "--\r\n";
    // EXPECT_TRUE is used so that a mismatch does not print both 300 KB bodies.
    EXPECT_TRUE(request.body == expected);
}

TEST_F(NetworkTest, UploadOfAMissingFileSendsNothing)
{
    const QString missing = folder.filePath(QStringLiteral("none.mp4"));
    MNetwork network(url("/upload"), missing, QString());
    TransferLog log(network);
    network.upload();

    // A missing upload file ends at once: only finished is emitted, with no start and no quit, and
    // no request is sent.
    EXPECT_EQ(log.events, QStringList({"finished"}));
    EXPECT_EQ(log.finished[0], qMakePair(-1, QStringLiteral("Error: can't open file ") + missing));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
