/*
 * Drives a separate crash peer through each kind of crash and checks the whole chain. It checks
 * the signal the peer dies of, the framed exception block in the day log, exactly one form upload
 * to the trace server, exactly one analytics hit, and the message box text the peer writes to a
 * file. The fixture resets both servers' routes and records before each run. The crash kind and
 * box file reach the peer through its environment. Further tests cover an export process with its
 * own day log, a crash inside the handler, a failed upload, plain report text, module lookup and
 * an unreadable report file.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "QtPrinting.h"
#include "TestHttpServer.h"
#include "online/CrashDescription.h"
#include "online/MCrashHandler.h"
#include "online/MCrashReporter.h"
#include "shell/Logging.h"
#include "shell/SharedUtils.h"

namespace {

using Reply = TestHttpServer::Reply;

// An unopenable file gives an empty string, so the box-file waits keep polling until the file
// appears.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The framed block of the day log, each line without its time, level, thread and line number.
QStringList crashBlock(const QString& log)
{
    // Strips a bracketed time, a level word, a hex thread id and a decimal line number with its
    // space. For example, "[20240101 9:00:00.000]Info:0x1 12 text" becomes "text". Lines without
    // that prefix pass unchanged.
    static const QRegularExpression prefix(QStringLiteral("^\\[[^\\]]*\\][A-Za-z]+:0x[0-9a-f]+ \\d+ "));
    QStringList block;
    bool inside = false;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        const QString text = QString(line).remove(prefix);
        // Start is tested before appending and end after it, so both frame lines are kept in the
        // block. Several blocks in one log would all be appended together.
        if (text.startsWith(QStringLiteral("======================Start Exception")))
            inside = true;
        if (inside)
            block.append(text);
        if (text.startsWith(QStringLiteral("======================End Exception")))
            inside = false;
    }
    return block;
}

// Runs the crash peer, which crashes as asked and starts itself as the crash reporter;
// the reporter uploads to the trace server of this test program.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears routes and recorded requests from earlier tests, then routes each path to a plain
        // "ok" answer.
        trace().reset();
        trace().route("/api/trace/UploadCrahsInfo", Reply::text("ok"));
        TestHttpServer::analyticsServer().reset();
        TestHttpServer::analyticsServer().route("/collect", Reply::text("ok"));
        boxesPath = folder.filePath(QStringLiteral("boxes.txt"));
    }

    static TestHttpServer& trace() { return TestHttpServer::traceServer(); }

    // Returns the signal that ended the peer, or 0 when it did not crash.
    int crash(const QString& kind, const QStringList& arguments = QStringList())
    {
        QProcess peer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The peer reads the crash to raise from the variable named by MCrashHandler, and the path
        // for its message box text from VORLIN_CRASHPEER_BOXES.
        environment.insert(QString::fromLatin1(MCrashHandler::testCrashVariable()), kind);
        environment.insert(QStringLiteral("VORLIN_CRASHPEER_BOXES"), boxesPath);
        peer.setProcessEnvironment(environment);
        peer.start(QStringLiteral(VORLIN_CRASHPEER), arguments);
        // A peer still running after 30 seconds is killed and reported as 0, so the signal check
        // fails instead of the test hanging.
        if (!peer.waitForFinished(30000)) {
            peer.kill();
            peer.waitForFinished();
            return 0;
        }
        peerErrors = QString::fromUtf8(peer.readAllStandardError());
        // Relies on exitCode carrying the ending signal when the status is CrashExit. A normal
        // exit gives 0.
        return peer.exitStatus() == QProcess::CrashExit ? peer.exitCode() : 0;
    }

    bool waitForReport() const
    {
        // The reporter runs as its own process after the peer dies, so both the upload and the
        // analytics hit are awaited for up to 30 seconds each.
        return trace().waitForRequests(1, 30000, "/api/trace/UploadCrahsInfo")
            && TestHttpServer::analyticsServer().waitForRequests(1, 30000, "/collect");
    }

    QTemporaryDir folder;
    QString boxesPath;
    QString peerErrors;
};

TEST_F(CrashReportTest, EachKindOfCrashIsDescribedUploadedAndShown)
{
    const QString peerPath = QFileInfo(QStringLiteral(VORLIN_CRASHPEER)).canonicalFilePath();
    struct Case
    {
        const char* kind;
        int signal;
        const char* addressLine; // null: none
        // When false, the module line is only required to be an absolute path, not the peer
        // itself.
        bool moduleIsPeer;
    };
    const Case cases[] = {
        {"read", SIGSEGV, "Read Address:  00000010", true},
        {"write", SIGSEGV, "Write Address:  00000010", true},
        {"thread", SIGSEGV, "Read Address:  00000010", true},
        {"divide", SIGFPE, nullptr, true},
        {"illegal", SIGILL, nullptr, true},
        {"abort", SIGABRT, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case expects exactly one upload and one hit, so records are cleared per case.
        // Removing the day log keeps earlier cases' blocks out of crashBlock.
        trace().reset();
        trace().route("/api/trace/UploadCrahsInfo", Reply::text("ok"));
        TestHttpServer::analyticsServer().reset();
        QFile::remove(boxesPath);
        QFile::remove(dayLogPath(QString()));

        EXPECT_EQ(crash(QString::fromLatin1(c.kind)), c.signal);
        ASSERT_TRUE(waitForReport());

        const QStringList block = crashBlock(readText(dayLogPath(QString())));
        ASSERT_GE(block.size(), 8) << qPrintable(block.join('\n'));
        EXPECT_EQ(block[0], QStringLiteral("======================Start Exception============================"));
        EXPECT_EQ(block[1], QStringLiteral("Arguments: (\"%1\")").arg(QStringLiteral(VORLIN_CRASHPEER)));
        EXPECT_EQ(block[2], QStringLiteral("Funcs: \"Preview\""));
        EXPECT_EQ(block[3], QStringLiteral("\"Windows Version:%1\"").arg(QSysInfo::productVersion()));
        EXPECT_EQ(block[4], QStringLiteral("\"Process:%1\"").arg(QStringLiteral(VORLIN_CRASHPEER)));
        EXPECT_TRUE(block[5].startsWith(QStringLiteral("\"Module: /"))) << qPrintable(block[5]);
        if (c.moduleIsPeer) {
            EXPECT_EQ(block[5], QStringLiteral("\"Module: %1\"").arg(peerPath));
        }
        // The signal is written as upper-case hex, zero-padded to eight digits. For example,
        // SIGSEGV 11 gives "0000000B".
        EXPECT_EQ(block[6], QStringLiteral("\"Exception Code:  %1\"").arg(QString::number(c.signal, 16).toUpper(), 8, QLatin1Char('0')));
        int next = 7;
        if (c.addressLine) {
            EXPECT_EQ(block[next++], QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.addressLine)));
        }
        // The instruction line must hold exactly sixteen space-separated upper-case hex bytes.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\"Instruction: ( [0-9A-F]{2}){16}\"$")).match(block[next]).hasMatch())
            << qPrintable(block[next]);
        EXPECT_EQ(block.last(), QStringLiteral("======================End Exception=============================="));
        // Only the instruction line and the end frame may follow: 9 lines for divide, and 10 for
        // read with its address line.
        EXPECT_EQ(block.size(), next + 2);

        const QList<TestHttpServer::Request> uploads = trace().requestsTo("/api/trace/UploadCrahsInfo");
        ASSERT_EQ(uploads.size(), 1);
        const QList<QPair<QString, QString>> fields = uploads[0].formItems();
        // Exactly two form fields: the version first, then the content, whose text ends with the
        // same end frame as the log block.
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0], qMakePair(QStringLiteral("version"), appVersion()));
        EXPECT_EQ(fields[1].first, QStringLiteral("content"));
        EXPECT_TRUE(fields[1].second.trimmed().endsWith(QStringLiteral("======================End Exception==============================")));

        const QList<TestHttpServer::Request> hits = TestHttpServer::analyticsServer().requestsTo("/collect");
        ASSERT_EQ(hits.size(), 1);
        // The single analytics hit must carry the query item ec with the value CrashOS.
        EXPECT_TRUE(hits[0].queryItems().contains(qMakePair(QStringLiteral("ec"), QStringLiteral("CrashOS"))));

        // The box comes after the upload.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !readText(boxesPath).isEmpty(); }, 10000));
        EXPECT_EQ(readText(boxesPath),
                  QStringLiteral("Program Crashed|Sorry,your program crashed,we will resolve this problem soon.\n"));
    }
    // Checked once after all cases: no report files may be left in the app data crash folder.
    const QString reports = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/crash");
    EXPECT_TRUE(QDir(reports).isEmpty(QDir::Files)) << "the reporter removes the report files";
}

TEST_F(CrashReportTest, ExportProcessReportsIntoItsOwnDayLog)
{
    QFile::remove(dayLogPath(QStringLiteral("_export")));
    EXPECT_EQ(crash(QStringLiteral("read"), {QStringLiteral("--export"), QStringLiteral("1"), QStringLiteral("a b.data")}),
              SIGSEGV);
    ASSERT_TRUE(waitForReport());
    const QStringList block = crashBlock(readText(dayLogPath(QStringLiteral("_export"))));
    ASSERT_GE(block.size(), 3);
    EXPECT_EQ(block[1], QStringLiteral("Arguments: (\"%1\", \"--export\", \"1\", \"a b.data\")").arg(QStringLiteral(VORLIN_CRASHPEER)));
    EXPECT_EQ(block[2], QStringLiteral("Funcs: \"Export\""));
}

TEST_F(CrashReportTest, CrashInsideTheHandlerEndsTheProcessWithoutAReport)
{
    EXPECT_EQ(crash(QStringLiteral("handler")), SIGSEGV);
    EXPECT_TRUE(peerErrors.contains(QStringLiteral("crashHandler: crash inside the crash handler")));
    // The absence of an upload cannot be awaited, so a fixed second gives any stray reporter time
    // to post before the check.
    QTest::qWait(1000);
    EXPECT_TRUE(trace().requests().isEmpty());
}

TEST_F(CrashReportTest, UploadFailureStillShowsTheBox)
{
    // Replaces the SetUp route with a 500 answer. waitForReport still succeeds because it counts
    // requests, not successful ones.
    trace().route("/api/trace/UploadCrahsInfo", Reply::text("down", 500));
    EXPECT_EQ(crash(QStringLiteral("read")), SIGSEGV);
    ASSERT_TRUE(waitForReport());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !readText(boxesPath).isEmpty(); }, 10000));
    EXPECT_TRUE(readText(boxesPath).startsWith(QStringLiteral("Program Crashed|")));
}

TEST(CrashDescription, WithoutSignalInformationOnlyTheProcessLines)
{
    // Without signal information or context, only the version and process lines appear, each
    // ending in a newline.
    EXPECT_EQ(crashReportText(SIGSEGV, nullptr, nullptr),
              QStringLiteral("Windows Version:%1\nProcess:%2\n")
                  .arg(QSysInfo::productVersion(), QCoreApplication::applicationFilePath()));
}

TEST(CrashDescription, ModuleOfAnAddressIsTheFileMappedThere)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_EQ(moduleOfAddress(reinterpret_cast<quintptr>(&crashReportText)), self);
    EXPECT_TRUE(moduleOfAddress(reinterpret_cast<quintptr>(&::write)).contains(QStringLiteral("libc")));
    // Address 0x10 and a stack address are expected to map to no file, so both give an empty
    // string.
    EXPECT_TRUE(moduleOfAddress(0x10).isEmpty());
    int onTheStack = 0;
    EXPECT_TRUE(moduleOfAddress(reinterpret_cast<quintptr>(&onTheStack)).isEmpty());
}

TEST(CrashReporter, UnreadableReportEndsTheReporterWithAnError)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("bad.report"));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a report");
    file.close();
    // Even an unparsable report makes run return 1 and delete the report file.
    EXPECT_EQ(MCrashReporter::run(report), 1);
    EXPECT_FALSE(QFile::exists(report));
}

} // namespace
