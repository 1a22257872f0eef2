/*
 * Tests MLogUploader::send and the frame's send-log action against the shared trace server.
 * Message boxes are caught by an answerer that records their kind, title and text and returns
 * questionAnswer for questions. Each test starts with a fixed user id and no log file. The
 * missing-file case, two successful posts, declined questions and a failed post are then told
 * apart by the boxes shown and the posts recorded.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "QtPrinting.h"
#include "ShownBox.h"
#include "TestHttpServer.h"
#include "online/MLogUploader.h"
#include "shell/Logging.h"
#include "shell/MBaseFrame.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"

namespace {

using Reply = TestHttpServer::Reply;

class LogUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().reset();
        server().route("/api/trace/uploadlog", Reply::text("received"));
        // Sent as the email form field of every upload.
        g_config.userID = QStringLiteral("AB12CD34EF56");
        setMessageBoxAnswererForTest([this](MessageBoxKind kind, const QString& title, const QString& text) {
            boxes.append({kind, title, text});
            // Boxes other than questions are answered 0.
            return kind == MessageBoxKind::Question ? questionAnswer : 0;
        });
        QFile::remove(logFilePath(QString()));
    }

    void TearDown() override
    {
        // An empty answerer restores normal boxes for later tests.
        setMessageBoxAnswererForTest(MessageBoxAnswerer());
        QFile::remove(logFilePath(QString()));
    }

    static TestHttpServer& server() { return TestHttpServer::traceServer(); }

    QList<ShownBox> boxes;
    int questionAnswer = 1;
};

TEST_F(LogUploadTest, MissingDayLogIsReportedAndNothingIsSent)
{
    EXPECT_FALSE(MLogUploader::send());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Info);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Send log file"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Log file does not exist."));
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(LogUploadTest, DayLogIsPostedWithAFreshSupportIdEachTime)
{
    // Mixes form-special characters and é, so the posted content must arrive unchanged.
    const QString content = QStringLiteral("[20240101 9:00:00.000]Info:0x1 12 caf\u00e9 a+b 100%25 & done\n");
    ASSERT_TRUE(writeTextFile(content, logFilePath(QString())));

    // The program's start-up gives windows the log upload; so does this test.
    MBaseFrame::setOnlineServices({nullptr, [] { MLogUploader::send(); }});
    MBaseFrame frame(false);
    frame.sendLogFile();
    // Clears the services so later tests do not inherit the upload hook.
    MBaseFrame::setOnlineServices({});
    ASSERT_FALSE(boxes.isEmpty());
    // With the default answer of 1, the frame goes on to the upload. Its question box is taken
    // out, leaving only the two info boxes of the two sends.
    EXPECT_EQ(boxes.takeFirst().kind, MessageBoxKind::Question);
    EXPECT_TRUE(MLogUploader::send());

    const QList<TestHttpServer::Request> posts = server().requestsTo("/api/trace/uploadlog");
    ASSERT_EQ(posts.size(), 2);
    ASSERT_EQ(boxes.size(), 2);
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        const QList<QPair<QString, QString>> fields = posts[i].formItems();
        ASSERT_EQ(fields.size(), 4);
        EXPECT_EQ(fields[0].first, QStringLiteral("clientId"));
        // The support id is ten upper-case hex digits and must differ between the two sends.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{10}$")).match(fields[0].second).hasMatch());
        EXPECT_EQ(fields[1], qMakePair(QStringLiteral("logfile"), QFileInfo(logFilePath(QString())).fileName()));
        EXPECT_EQ(fields[2], qMakePair(QStringLiteral("email"), QStringLiteral("AB12CD34EF56")));
        EXPECT_EQ(fields[3], qMakePair(QStringLiteral("content"), content));
        EXPECT_EQ(boxes[i].kind, MessageBoxKind::Info);
        EXPECT_EQ(boxes[i].text, QStringLiteral("The log file has been sent to the server, your support id is "
                                                "<strong>%1</strong>.")
                                     .arg(fields[0].second));
        ids.append(fields[0].second);
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(LogUploadTest, SendLogAsksFirstAndSendsNothingWithoutYes)
{
    ASSERT_TRUE(writeTextFile(QStringLiteral("a line\n"), logFilePath(QString())));
    MBaseFrame::setOnlineServices({nullptr, [] { MLogUploader::send(); }});
    MBaseFrame frame(false);
    // Both -1 and 0 count as not yes: each shows only the question and posts nothing.
    for (int answer : {-1, 0}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        questionAnswer = answer;
        frame.sendLogFile();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, MessageBoxKind::Question);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Send log file"));
    }
    MBaseFrame::setOnlineServices({});
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(LogUploadTest, FailedPostIsReportedAsFailed)
{
    ASSERT_TRUE(writeTextFile(QStringLiteral("a line\n"), logFilePath(QString())));
    server().route("/api/trace/uploadlog", Reply::text("trouble", 500));
    EXPECT_FALSE(MLogUploader::send());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Error);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Send log file"));
    // Failure shows an error box without any support id.
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("support id")));
}

} // namespace
