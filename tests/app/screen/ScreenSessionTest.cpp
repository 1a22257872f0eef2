// The screen tests' own tools: a check that must be able to fail, and a display whose end,
// expected or not, leaves nothing running for the tests after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <csignal>

#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using Bar = ScreenChecks::Bar;

// A process that ended is gone or a zombie until its new parent reaps it.
bool isGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

bool goes(qint64 pid)
{
    return QTest::qWaitFor([pid] { return isGone(pid); }, 30000);
}

TEST(ScreenChecksTest, OnlyBarsThatShowSomethingCountAsPainted)
{
    // A dark screen with one bar that shows a button and one that shows only its background.
    QImage shot(200, 100, QImage::Format_RGB32);
    shot.fill(QColor(25, 30, 34));
    QPainter(&shot).fillRect(QRect(10, 10, 12, 12), Qt::white);
    const QRect painted(0, 0, 200, 30);
    const QRect empty(0, 40, 200, 30);

    const struct {
        const char* what;
        QImage shot;
        Bar bar;
        bool reported;
    } cases[] = {
        {"a bar with a button", shot, {QStringLiteral("buttons"), painted}, false},
        {"a bar of one colour", shot, {QStringLiteral("plain"), empty}, true},
        {"a bar half off the screen, its shown half one colour", shot, {QStringLiteral("off"), QRect(100, 40, 200, 30)}, true},
        {"a bar wholly off the screen", shot, {QStringLiteral("away"), QRect(300, 0, 50, 20)}, true},
        {"a bar that was not found", shot, {QStringLiteral("missing"), QRect()}, true},
        {"no picture of the screen", QImage(), {QStringLiteral("buttons"), painted}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenChecks::unpaintedBars(c.shot, {c.bar}).size(), c.reported ? 1 : 0) << c.what;
    EXPECT_EQ(ScreenChecks::unpaintedBars(shot, {{QStringLiteral("a"), empty}, {QStringLiteral("b"), empty}}).size(), 2);
}

TEST(ScreenSessionTest, ADisplayThatDiesUnderATestFailsItsChecks)
{
    ScreenSession session(ScreenSession::Desktop::Plain, QSize(320, 200));
    ASSERT_TRUE(session.isReady()) << session.error().toStdString();
    ASSERT_FALSE(session.grab().isNull());
    const qint64 server = session.processIds().value(0);
    ASSERT_GT(server, 0);

    ::kill(pid_t(server), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.grab().isNull(); }, 30000)) << "the dead display still shows";
    EXPECT_FALSE(ScreenChecks::unpaintedBars(session, 0, {{QStringLiteral("bar"), QRect(0, 0, 100, 30)}}).isEmpty());
}

// The test process killed from outside (as the run's time limit kills it): the display and
// everything started on it end with it. Run in a process of its own, which kills itself.
TEST(ScreenSessionTest, NothingOutlivesAKilledTest)
{
    // The process that kills itself runs this test again from its start: it finds the file
    // named in its environment.
    const char* const kPidFile = "VORLIN_TEST_SESSION_PIDS";
    if (qEnvironmentVariableIsEmpty(kPidFile))
        qputenv(kPidFile, QFile::encodeName(QDir::temp().filePath(
                              QStringLiteral("vorlin-session-%1").arg(QCoreApplication::applicationPid()))));
    const QString pidFile = qEnvironmentVariable(kPidFile);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            ScreenSession session(ScreenSession::Desktop::Composited, QSize(320, 200));
            session.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QFile file(pidFile);
            file.open(QIODevice::WriteOnly);
            for (qint64 pid : session.processIds())
                file.write(QByteArray::number(pid) + '\n');
            file.close();
            ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = file.readAll().trimmed().split('\n');
    file.remove();
    // The server, the window manager, the compositor and the program.
    ASSERT_EQ(pids.size(), 4);
    for (const QByteArray& pid : pids) {
        ASSERT_GT(pid.toLongLong(), 0);
        EXPECT_TRUE(goes(pid.toLongLong())) << pid.toStdString() << " still runs";
    }
}

} // namespace
