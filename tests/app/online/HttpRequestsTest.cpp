/*
 * Checks the HTTP helpers against a TestHttpServer owned by each fixture. queryUrl and
 * postDataToWeb are tested for answer text, the ok flag, the user agent, timeouts and failure log
 * lines. percentEncode is tested for which characters it escapes. MUpLoadFile is tested as a
 * device that joins a head, a file's bytes and a tail into one seekable stream. Requests recorded
 * by the server are inspected for method, headers and decoded form fields.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "QtPrinting.h"
#include "TestHttpServer.h"
#include "online/HttpRequests.h"
#include "online/MUpLoadFile.h"

namespace {

using Reply = TestHttpServer::Reply;

class HttpRequestsTest : public ::testing::Test
{
protected:
    QString url(const QByteArray& path) const { return server.baseUrl() + QString::fromLatin1(path); }

    TestHttpServer server;
};

TEST_F(HttpRequestsTest, QueryUrlSendsTheUserAgentOnlyWhenGiven)
{
    server.route("/q", Reply::text("answer"));
    bool ok = false;
    // The first call passes an agent and an ok flag. The second uses the defaults, so only the
    // first request may carry that agent.
    EXPECT_EQ(queryUrl(url("/q"), QStringLiteral("Agent/1.0 (test)"), kDefaultTransferTimeoutMs, &ok),
              QStringLiteral("answer"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(queryUrl(url("/q")), QStringLiteral("answer"));

    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("User-Agent"), QByteArray("Agent/1.0 (test)"));
    // Only requires the default request's agent to differ, not to be absent.
    EXPECT_NE(requests[1].header("User-Agent"), QByteArray("Agent/1.0 (test)"));
}

TEST_F(HttpRequestsTest, AnswerTextEndsAtTheFirstNulByte)
{
    // The explicit length 12 keeps the NUL and "after" in the reply, and the answer is cut at the
    // NUL. answerText also decodes UTF-8, turning bytes c3 a9 into é.
    server.route("/nul", Reply::text(QByteArray("before\0after", 12)));
    EXPECT_EQ(queryUrl(url("/nul")), QStringLiteral("before"));
    EXPECT_EQ(answerText(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
}

TEST_F(HttpRequestsTest, FailedRequestsGiveEmptyTextAndALogLine)
{
    // A 500 status counts as failure for both helpers: empty text, ok set to false, and a log
    // line.
    server.route("/broken", Reply::text("server trouble", 500));
    LogCapture capture;
    bool ok = true;
    EXPECT_TRUE(queryUrl(url("/broken"), QString(), kDefaultTransferTimeoutMs, &ok).isEmpty());
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_TRUE(postDataToWeb(url("/broken"), FormFields(), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(capture.contains(QStringLiteral("queryUrl failed:")));
    EXPECT_TRUE(capture.contains(QStringLiteral("postDataToWeb failed:")));
}

TEST_F(HttpRequestsTest, SilentServerTimesOut)
{
    Reply silent;
    // The server accepts the request but never replies, so only the 300 ms transfer timeout ends
    // each call.
    silent.neverAnswer = true;
    server.route("/silent", silent);
    LogCapture capture;
    bool ok = true;
    EXPECT_TRUE(queryUrl(url("/silent"), QString(), 300, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(postDataToWeb(url("/silent"), FormFields(), &ok, 300).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(capture.contains(QStringLiteral("Transfer timed out")));
}

TEST_F(HttpRequestsTest, FormPostCarriesEveryCharacterExactly)
{
    server.route("/form", Reply::text("thanks"));
    // Mixes characters with meaning in form encoding (+, space, %, &, =, #), a newline and
    // non-ASCII text. Matching the decoded fields exactly shows nothing was lost or encoded twice.
    const QString awkward = QStringLiteral("a+b 100%25 & c=d #x\n\u00e9\u4e2d");
    const FormFields form = {{QStringLiteral("first"), QStringLiteral("plain")}, {QStringLiteral("content"), awkward}};
    bool ok = false;
    EXPECT_EQ(postDataToWeb(url("/form"), form, &ok), QStringLiteral("thanks"));
    EXPECT_TRUE(ok);

    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const QList<QPair<QString, QString>> fields = requests[0].formItems();
    EXPECT_EQ(fields, (QList<QPair<QString, QString>>{{"first", "plain"}, {"content", awkward}}));
}

TEST(PercentEncode, UnreservedCharactersPassEverythingElseIsEncoded)
{
    // Only letters, digits and -._~ pass through. Everything else becomes %XX of its UTF-8 bytes
    // in upper-case hex, so * gives %2A and é gives %C3%A9.
    const QPair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("AZaz09-._~"), QStringLiteral("AZaz09-._~")},
        {QStringLiteral("a b/c"), QStringLiteral("a%20b%2Fc")},
        {QStringLiteral("1920*1080"), QStringLiteral("1920%2A1080")},
        {QStringLiteral("en-US;de"), QStringLiteral("en-US%3Bde")},
        {QStringLiteral("+&=%?#"), QStringLiteral("%2B%26%3D%25%3F%23")},
        {QStringLiteral("\u00e9"), QStringLiteral("%C3%A9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncode(c.first), c.second) << qPrintable(c.first);
}

class UpLoadFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.filePath(QStringLiteral("body.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1000 bytes cycling through a to z, so a misplaced or repeated chunk changes the stream.
        for (int i = 0; i < 1000; ++i)
            content += char('a' + i % 26);
        file.write(content);
    }

    QTemporaryDir folder;
    QString path;
    QByteArray content;
    const QByteArray head = "HEAD-bytes|";
    const QByteArray tail = "|tail-bytes-end";
};

TEST_F(UpLoadFileTest, ReadsHeadFileAndTailAsOneStream)
{
    MUpLoadFile device(path, head, tail);
    ASSERT_TRUE(device.openFile());
    // Expected size is 11 + 1000 + 15 = 1026 bytes.
    EXPECT_EQ(device.size(), head.size() + content.size() + tail.size());

    QByteArray stream;
    // Seven divides neither the 11-byte head nor the 1000-byte file, so reads cannot line up with
    // the part boundaries.
    char piece[7];
    for (;;) {
        const qint64 count = device.read(piece, sizeof piece);
        ASSERT_GE(count, 0);
        if (count == 0)
            break;
        stream.append(piece, int(count));
    }
    EXPECT_EQ(stream, head + content + tail);
    // Past the end, a read keeps returning 0 rather than an error.
    EXPECT_EQ(device.read(piece, sizeof piece), 0);
}

TEST_F(UpLoadFileTest, SeekingReadsFromThatPlaceAgain)
{
    MUpLoadFile device(path, head, tail);
    ASSERT_TRUE(device.openFile());
    const QByteArray whole = head + content + tail;
    // Reading everything first leaves the device at the end, so each seek has to really move back.
    device.readAll();

    // Positions are the start, inside the head, 10 bytes into the file (21), and 3 bytes before
    // the end (1023).
    for (qint64 position : {qint64(0), qint64(5), qint64(head.size() + 10), qint64(whole.size() - 3)}) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(device.seek(position));
        EXPECT_EQ(device.readAll(), whole.mid(int(position)));
    }
    EXPECT_TRUE(device.reset());
    EXPECT_EQ(device.readAll(), whole);
}

TEST_F(UpLoadFileTest, MissingFileLeavesTheDeviceClosed)
{
    MUpLoadFile device(folder.filePath(QStringLiteral("gone.bin")), head, tail);
    EXPECT_FALSE(device.openFile());
    // A failed openFile must not leave the device half open.
    EXPECT_FALSE(device.isOpen());
}

} // namespace
