/*
 * Checks the handler that writes Qt messages to a day log file, one line each: bracketed date and
 * time, a level word, the writing thread's id in hex, the source line and the text. DayLogTest
 * installs the handler around each test and closes the file after it; every test writes a fresh
 * marker, so only its own lines are read back from a file shared by all runs of the day. Two tests
 * start the built program as a separate process to check the export log it writes, and what it
 * does when that file cannot be opened.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include "ShellPeer.h"
#include "shell/Logging.h"

namespace {

// Groups: 1 the date as yyyyMMdd, 2 to 5 hour (no leading zero), minutes, seconds and
// milliseconds, 6 the level word, 7 the thread id in hex without leading zeros, 8 the source line,
// 9 the text.
const QRegularExpression kLine(QStringLiteral(
    "^\\[(\\d{8}) (1?\\d|2[0-3]):([0-5]\\d):([0-5]\\d)\\.(\\d{3})\\]"
    "(Debug|Info|Warning|Critical|Fatal):0x([1-9a-f][0-9a-f]*) (\\d+) (.*)$"));

QString uniqueMarker()
{
    // A new id on each call, so lines left in the day file by earlier runs or tests never match.
    return QStringLiteral("mark-") + QUuid::createUuid().toString(QUuid::Id128);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Installs the day-log handler for one test and puts the test runner's back afterwards.
class DayLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The empty suffix fixes the day file's path for the process; the path test shows later
        // calls ignore their suffix.
        m_path = logFilePath(QString());
        setDebugLogging(false);
        m_previous = qInstallMessageHandler(logMessageHandler);
    }

    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        setDebugLogging(false);
        // Each test then starts with the file closed, so the handler must open it again on the
        // first message.
        closeLogFile();
    }

    QStringList linesWith(const QString& marker) const
    {
        QStringList found;
        for (const QByteArray& line : readAll(m_path).split('\n')) {
            if (line.contains(marker.toUtf8()))
                found << QString::fromUtf8(line);
        }
        return found;
    }

    QString m_path;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST_F(DayLogTest, PathIsTheDayFileInTheLogsFolderOfTheAppData)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(m_path, folder + today + QStringLiteral(".log"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(dayLogPath(QStringLiteral("_export")), folder + today + QStringLiteral("_export.log"));
    // The first call fixed the path; a later suffix changes nothing.
    EXPECT_EQ(logFilePath(QStringLiteral("_export")), m_path);
}

TEST_F(DayLogTest, EveryLineHasTheFormatAndThreadLinesNeverMix)
{
    const QString marker = uniqueMarker();
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Eight threads write 100 lines each at once; a line written in pieces would fail the
        // format match, and a per-thread counter catches lines of one thread out of order.
        threads.emplace_back([t, &marker] {
            for (int i = 0; i < kLinesPerThread; ++i)
                qInfo("%s thread=%d line=%d", qPrintable(marker), t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QStringList lines = linesWith(marker);
    ASSERT_EQ(lines.size(), kThreads * kLinesPerThread);
    QHash<int, QString> idOfThread;
    QHash<int, int> nextLineOfThread;
    const QRegularExpression text(QStringLiteral("thread=(\\d+) line=(\\d+)$"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch parts = kLine.match(line);
        ASSERT_TRUE(parts.hasMatch()) << qPrintable(line);
        EXPECT_EQ(parts.captured(6), QStringLiteral("Info"));
        const QRegularExpressionMatch numbers = text.match(parts.captured(9));
        ASSERT_TRUE(numbers.hasMatch()) << qPrintable(line);
        const int thread = numbers.captured(1).toInt();
        EXPECT_EQ(numbers.captured(2).toInt(), nextLineOfThread.value(thread)) << "lines of one thread in order";
        nextLineOfThread[thread] = numbers.captured(2).toInt() + 1;
        if (!idOfThread.contains(thread))
            idOfThread[thread] = parts.captured(7);
        // All lines of one thread carry the same hex id, and the eight threads carry eight
        // different ids.
        EXPECT_EQ(idOfThread[thread], parts.captured(7));
    }
    QStringList ids = idOfThread.values();
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), kThreads);
    // Lines end with a bare newline, never CR LF.
    EXPECT_FALSE(readAll(m_path).contains('\r'));
}

TEST_F(DayLogTest, LevelWordsAndContextLine)
{
    const QString marker = uniqueMarker();
    qInfo("%s info", qPrintable(marker));
    qWarning("%s warning", qPrintable(marker));
    qCritical("%s critical", qPrintable(marker));
    const QMessageLogContext context("file.cpp", 42, "function", "default");
    logMessageHandler(QtInfoMsg, context, marker + QStringLiteral(" with context"));

    const QStringList lines = linesWith(marker);
    ASSERT_EQ(lines.size(), 4);
    const char* const words[] = {"Info", "Warning", "Critical", "Info"};
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch parts = kLine.match(lines[i]);
        ASSERT_TRUE(parts.hasMatch()) << qPrintable(lines[i]);
        EXPECT_EQ(parts.captured(6), QLatin1String(words[i]));
    }
    EXPECT_EQ(kLine.match(lines[3]).captured(8), QStringLiteral("42"));
}

TEST_F(DayLogTest, DebugLinesOnlyWithDebugLogging)
{
    const QString dropped = uniqueMarker();
    const QString kept = uniqueMarker();
    qDebug("%s", qPrintable(dropped));
    // Debug messages are dropped while debug logging is off, as SetUp leaves it, and written once
    // it is on.
    setDebugLogging(true);
    qDebug("%s", qPrintable(kept));

    EXPECT_TRUE(linesWith(dropped).isEmpty());
    const QStringList lines = linesWith(kept);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(kLine.match(lines[0]).captured(6), QStringLiteral("Debug"));
}

TEST_F(DayLogTest, TextEndsAtItsFirstNul)
{
    const QString marker = uniqueMarker();
    const QString text = marker + QStringLiteral(" before") + QChar(0) + QStringLiteral("after");
    // The handler cuts the text at its first NUL, so "after" never reaches the file.
    logMessageHandler(QtInfoMsg, QMessageLogContext(), text);
    const QStringList lines = linesWith(marker);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(marker + QStringLiteral(" before"))) << qPrintable(lines[0]);
}

TEST_F(DayLogTest, AMessageAfterCloseOpensTheFileAgain)
{
    const QString before = uniqueMarker();
    const QString after = uniqueMarker();
    qInfo("%s", qPrintable(before));
    // The earlier line still being there after the reopen shows the file is appended to, not
    // truncated.
    closeLogFile();
    qInfo("%s", qPrintable(after));
    EXPECT_EQ(linesWith(before).size(), 1);
    EXPECT_EQ(linesWith(after).size(), 1);
}

TEST(DayLogReset, EmptiesTheFileAndWritesTheBanner)
{
    const QString path = QDir::temp().filePath(uniqueMarker() + QStringLiteral(".log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old line\n");
    file.close();

    // An existing file is cut to zero and afterwards holds only the banner line.
    EXPECT_TRUE(resetLogFile(path));
    EXPECT_EQ(readAll(path), QByteArray("============================start============================\n"));
    QFile::remove(path);

    // A file in a folder that does not exist gives false: reset creates no folders.
    EXPECT_FALSE(resetLogFile(QDir::temp().filePath(uniqueMarker() + QStringLiteral("/missing/day.log"))));
}

TEST(DayLogExportProcess, WritesTheExportFileWithoutDebugLines)
{
    const QString marker = uniqueMarker();
    // The program run with "log-export" and the marker prints the export log's path on its first
    // line and then exits.
    ShellPeer peer(ShellPeer::builtProgram(), {QStringLiteral("log-export"), marker});
    ASSERT_TRUE(peer.started());
    const QString path = peer.readLine();
    ASSERT_TRUE(peer.finish());

    EXPECT_EQ(path, dayLogPath(QStringLiteral("_export")));
    const QList<QByteArray> lines = readAll(path).split('\n');
    int infoLines = 0;
    for (const QByteArray& line : lines) {
        // The export run has debug logging off: no line may be a Debug line, and the marker's Info
        // line appears once.
        EXPECT_FALSE(line.contains("]Debug:")) << line.constData();
        if (line.contains(marker.toUtf8()) && line.contains("]Info:"))
            ++infoLines;
    }
    EXPECT_EQ(infoLines, 1);
}

TEST(DayLogExportProcess, LinesAreLostQuietlyWhenTheFileCannotBeOpened)
{
    // A folder where the day file should be: no open succeeds, whoever runs the test.
    const QString blocked = dayLogPath(QStringLiteral("_export"));
    QDir().mkpath(blocked);
    ShellPeer peer(ShellPeer::builtProgram(), {QStringLiteral("log-export"), uniqueMarker()});
    ASSERT_TRUE(peer.started());
    // The path is still printed and finish() still succeeds: a file that cannot be opened costs
    // only its lines.
    EXPECT_EQ(peer.readLine(), blocked);
    EXPECT_TRUE(peer.finish());
    QDir(blocked).removeRecursively();
}
