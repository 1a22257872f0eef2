/*
 * Checks the usage tracer that frames report through: each test installs MUsageTracer as the frame
 * tracer, drives an MBaseFrame or the tracer itself, and reads the query fields of the hits the
 * local analytics server recorded at /collect. A first show sends one start page hit, each close
 * sends an exit hit with whole seconds of use, and events carry category, action, label and value
 * fields. The server is shared by all tests, so SetUp clears it and TearDown waits for pooled
 * start tasks before the next test begins.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include "LogCapture.h"
#include "QtPrinting.h"
#include "TestHttpServer.h"
#include "online/MUsageTracer.h"
#include "shell/MBaseFrame.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

using Reply = TestHttpServer::Reply;

// Gives the value of the first query item with that name, or the marker <absent>, so a missing
// field stays distinct from one sent empty, as the empty el of the Active event is.
QString field(const TestHttpServer::Request& request, const QString& name)
{
    for (const auto& item : request.queryItems()) {
        if (item.first == name)
            return item.second;
    }
    return QStringLiteral("<absent>");
}

class UsageTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The analytics server is one shared instance; reset drops the hits and routes left by the
        // last test before /collect is routed again.
        collector().reset();
        collector().route("/collect", Reply::text("ok"));
        // The app id comes back as the action or label of the events, so each test sets the same
        // one.
        g_config.appId = QStringLiteral("harnoft");
        MFrameTracer::install(MUsageTracer::instance());
    }

    void TearDown() override
    {
        MFrameTracer::install(nullptr);
        // No start hit of this test may reach the next one.
        QThreadPool::globalInstance()->waitForDone();
    }

    static TestHttpServer& collector() { return TestHttpServer::analyticsServer(); }
    static QList<TestHttpServer::Request> hits() { return collector().requestsTo("/collect"); }
};

TEST_F(UsageTraceTest, FirstShowSendsOneStartPageHit)
{
    LogCapture capture;
    MBaseFrame frame(false);
    // Taken before the show, so startTime, set at the show, must be no earlier.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    frame.show();
    frame.hide();
    frame.show();
    ASSERT_TRUE(collector().waitForRequests(1, 30000, "/collect"));
    EXPECT_GE(frame.startTime(), before);
    // A second start hit sent late has time to arrive here and would make the count below two.
    QTest::qWait(200);

    const QList<TestHttpServer::Request> sent = hits();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(field(sent[0], "t"), QStringLiteral("pageview"));
    EXPECT_EQ(field(sent[0], "dp"), QStringLiteral("/start/8.0.1.6/UnNamed"));
    EXPECT_EQ(field(sent[0], "dt"), QStringLiteral("UnNamed"));
    // A start hit carries no seconds field at all.
    EXPECT_EQ(field(sent[0], "qt"), QStringLiteral("<absent>"));
    EXPECT_TRUE(capture.contains(QStringLiteral("startGATrace:Start")));
    frame.hide();
}

TEST_F(UsageTraceTest, EveryCloseSendsAnExitHitWithTheWholeSecondsOfUse)
{
    MBaseFrame frame(false);
    frame.setAppName(QStringLiteral("MainFull"));
    frame.show();
    ASSERT_TRUE(collector().waitForRequests(1, 30000, "/collect"));
    // Made after the start hit arrived, so it captures only what the close logs.
    LogCapture capture;

    // Moves the start back 95.9 s so the exit hit's seconds are known within the close's own
    // delay.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 95900;
    frame.setStartTime(start);
    frame.close();
    // At most this long in use; a loaded machine may take a moment to close.
    const qint64 longest = QDateTime::currentMSecsSinceEpoch() - start;
    // The exit hit is sent before close() returns.
    ASSERT_EQ(hits().size(), 2);
    EXPECT_EQ(field(hits()[1], "dp"), QStringLiteral("/exit/8.0.1.6/MainFull"));
    EXPECT_EQ(field(hits()[1], "dt"), QStringLiteral("MainFull"));
    // Whole seconds, cut rather than rounded: 95.9 s count as 95.
    const qint64 seconds = field(hits()[1], "qt").toLongLong();
    EXPECT_GE(seconds, 95);
    EXPECT_LE(seconds, longest / 1000);
    EXPECT_TRUE(capture.contains(QStringLiteral("startGATrace:Exit,TimeSec: %1").arg(seconds)));

    // The third hit is another exit: each close reports, not only the first.
    frame.show();
    frame.close();
    ASSERT_EQ(hits().size(), 3);
    EXPECT_EQ(field(hits()[2], "dp"), QStringLiteral("/exit/8.0.1.6/MainFull"));
}

TEST_F(UsageTraceTest, CloseBeforeTheStartTaskRanCountsFromTheShow)
{
    // The start time is taken on the GUI thread at the show, so a quick close never counts
    // the seconds since 1970.
    MBaseFrame frame(false);
    frame.show();
    frame.close();
    // Keeps only exit hits, since the start hit runs on the pool and may or may not have arrived
    // by now.
    const QList<TestHttpServer::Request> exits = [] {
        QList<TestHttpServer::Request> found;
        for (const auto& hit : hits()) {
            if (field(hit, "dp").startsWith(QStringLiteral("/exit/")))
                found.append(hit);
        }
        return found;
    }();
    ASSERT_EQ(exits.size(), 1);
    // The seconds between the show and the close: none, or a few on a loaded machine.
    const QString seconds = field(exits[0], "qt");
    // Absent means zero seconds; anything under an hour rules out a count from the epoch.
    EXPECT_TRUE(seconds == QStringLiteral("<absent>") || seconds.toLongLong() < 3600) << seconds.toStdString();
}

TEST_F(UsageTraceTest, NewUserEventIsSentOncePerInstallation)
{
    // Zero marks an installation that has not yet sent NewUser.
    g_config.firstRun = 0;
    MUsageTracer::instance()->newUserDue();
    // The second call finds firstRun set to 1 and sends nothing; the hit is read without waiting,
    // so it is sent before newUserDue returns.
    MUsageTracer::instance()->newUserDue();
    EXPECT_EQ(g_config.firstRun, 1);

    const QList<TestHttpServer::Request> sent = hits();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(field(sent[0], "ec"), QStringLiteral("NewUser"));
    EXPECT_EQ(field(sent[0], "ea"), appVersion());
    EXPECT_EQ(field(sent[0], "el"), QStringLiteral("harnoft"));
    EXPECT_EQ(field(sent[0], "ev"), QStringLiteral("1"));
}

TEST_F(UsageTraceTest, TraceActionSendsActiveSystemAndVersionEvents)
{
    MBaseFrame frame(false);
    // An empty action still sends three events, in the order Active, System, Version.
    frame.traceAction(QString());
    ASSERT_TRUE(collector().waitForRequests(3, 30000, "/collect"));

    const QList<TestHttpServer::Request> sent = hits();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(field(sent[0], "ec"), QStringLiteral("Active"));
    EXPECT_EQ(field(sent[0], "ea"), QStringLiteral("harnoft"));
    EXPECT_EQ(field(sent[0], "el"), QString());
    EXPECT_EQ(field(sent[1], "ec"), QStringLiteral("System"));
    EXPECT_EQ(field(sent[1], "ea"), QSysInfo::currentCpuArchitecture());
    EXPECT_EQ(field(sent[1], "el"), QSysInfo::productVersion());
    EXPECT_EQ(field(sent[2], "ec"), QStringLiteral("Version"));
    EXPECT_EQ(field(sent[2], "ea"), appVersion());
    EXPECT_EQ(field(sent[2], "el"), QStringLiteral("harnoft"));
}

TEST_F(UsageTraceTest, SilentCollectorDelaysACloseOnlyByTheHitTimeout)
{
    MBaseFrame frame(false);
    frame.show();
    // The start hit is awaited while /collect still answers, so only the exit hit meets the silent
    // route.
    ASSERT_TRUE(collector().waitForRequests(1, 30000, "/collect"));
    Reply silent;
    silent.neverAnswer = true;
    collector().route("/collect", silent);
    LogCapture capture;

    // close returns once the hit times out, and the exit is still logged.
    frame.close();
    EXPECT_TRUE(capture.contains(QStringLiteral("Transfer timed out")));
    EXPECT_TRUE(capture.contains(QStringLiteral("startGATrace:Exit,TimeSec:")));
}

} // namespace
