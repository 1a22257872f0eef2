/*
 * Checks the query strings MUATracker sends to the collector route of the shared analytics
 * TestHttpServer. Every hit is a common block of client, screen, tracking, user agent, user and
 * language fields, followed by the hit's own fields. Each part is sorted by name and ends with &.
 * commonBlock rebuilds that block from the same inputs so tests can compare whole queries. SetUp
 * clears the collector and fixes g_config.screenSize, because both are global and outlive a single
 * test.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QLocale>
#include <QSysInfo>
#include <QtConcurrent>

#include "QtPrinting.h"
#include "TestHttpServer.h"
#include "online/HttpRequests.h"
#include "online/MUATracker.h"
#include "shell/MConfig.h"
#include "shell/SharedConstants.h"

namespace {

using Reply = TestHttpServer::Reply;

QString md5Hex(const QString& text)
{
    // The client id is never sent in plain text, only as the hex MD5 of its Latin-1 bytes.
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

class UATrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collector().reset();
        collector().route("/collect", Reply::text("ok"));
        // The expected sr value 1920%2A1080 shows that the asterisk is percent-encoded.
        g_config.screenSize = QStringLiteral("1920*1080");
    }

    static TestHttpServer& collector() { return TestHttpServer::analyticsServer(); }

    // The hit part of the only request's query, after the common block.
    static QByteArray lastQuery()
    {
        const QList<TestHttpServer::Request> requests = collector().requestsTo("/collect");
        // Only the newest request is returned, so after several sends earlier queries are ignored;
        // an empty result means nothing reached /collect.
        return requests.isEmpty() ? QByteArray() : requests.last().query;
    }

    QString commonBlock(MUATracker& tracker, const QString& clientId, const QString& trackingId, const QString& userId)
    {
        // An empty client id gives an empty cid value instead of a hash.
        return QStringLiteral("cid=") + (clientId.isEmpty() ? QString() : md5Hex(clientId))
            + QStringLiteral("&sr=1920%2A1080&tid=") + percentEncode(trackingId) + QStringLiteral("&ua=")
            + percentEncode(tracker.userAgent()) + QStringLiteral("&uid=") + percentEncode(userId)
            + QStringLiteral("&ul=") + percentEncode(QLocale().uiLanguages().join(QLatin1Char(';')))
            + QStringLiteral("&v=1&");
    }
};

TEST_F(UATrackerTest, EventQueryIsTheCommonBlockThenTheHitInNameOrder)
{
    MUATracker tracker(QStringLiteral("UA-1"), QStringLiteral("client-7"), QStringLiteral("user 7"), true);
    // The text returned is the collector's reply body.
    EXPECT_EQ(tracker.sendEventTracker(QStringLiteral("Cat egory"), QStringLiteral("act/ion"), QStringLiteral("l~b"), 0),
              QStringLiteral("ok"));

    const QString expected = commonBlock(tracker, QStringLiteral("client-7"), QStringLiteral("UA-1"),
                                         QStringLiteral("user 7"))
        + QStringLiteral("ea=act%2Fion&ec=Cat%20egory&el=l~b&ev=0&t=event&");
    EXPECT_EQ(QString::fromLatin1(lastQuery()), expected);

    const TestHttpServer::Request request = collector().requestsTo("/collect").last();
    EXPECT_EQ(QString::fromUtf8(request.header("User-Agent")), tracker.userAgent());
    EXPECT_TRUE(tracker.userAgent().startsWith(QStringLiteral("Mozilla/5.0 (%1_%2;%3) AppleWebKit/537.36")
                                                   .arg(QSysInfo::productType(), QSysInfo::productVersion(),
                                                        QSysInfo::currentCpuArchitecture())));
}

TEST_F(UATrackerTest, OptionalNumbersAreLeftOutWhenNotPositive)
{
    MUATracker tracker(QStringLiteral("UA-1"), QStringLiteral("c"), QStringLiteral("u"), true);
    const QString common = commonBlock(tracker, QStringLiteral("c"), QStringLiteral("UA-1"), QStringLiteral("u"));
    // Each case sends one hit and compares the newest query. An event value of -1 drops ev; a page
    // time of 0 drops qt and 37 keeps it; an empty timing label is still sent as utl=.
    const QPair<std::function<void()>, QString> cases[] = {
        {[&] { tracker.sendEventTracker("c", "a", "l", -1); }, "ea=a&ec=c&el=l&t=event&"},
        {[&] { tracker.sendPageTrackerRequest("Title", "/start/x", 0); },
         "dh=harnoft&dp=%2Fstart%2Fx&dt=Title&t=pageview&"},
        {[&] { tracker.sendPageTrackerRequest("Title", "/exit/x", 37); },
         "dh=harnoft&dp=%2Fexit%2Fx&dt=Title&qt=37&t=pageview&"},
        {[&] { tracker.sendSocialTracker("Upload", "YouTube", "https://v/1"); },
         "sa=Upload&sn=YouTube&st=https%3A%2F%2Fv%2F1&t=social&"},
        {[&] { tracker.sendExceptionTracker("bad thing"); }, "exd=bad%20thing&exf=0&t=exception&"},
        {[&] { tracker.sendTimingTracker("load", "open", "", 1234); }, "t=timing&utc=load&utl=&utt=1234&utv=open&"},
    };
    for (const auto& c : cases) {
        c.first();
        EXPECT_EQ(QString::fromLatin1(lastQuery()), common + c.second);
    }
}

TEST_F(UATrackerTest, TransactionCarriesTheApplicationName)
{
    // appName is set before the tracker is created and arrives encoded as the in field, with iq=1
    // beside it.
    g_config.appName = QStringLiteral("Harnoft Pro");
    MUATracker tracker(QStringLiteral("UA-1"), QStringLiteral("c"), QStringLiteral("u"), true);
    tracker.sendTransactionTracker(QStringLiteral("T1"), QStringLiteral("shop"), QStringLiteral("9.99"),
                                   QStringLiteral("EUR"));
    EXPECT_TRUE(lastQuery().endsWith("cu=EUR&in=Harnoft%20Pro&ip=9.99&iq=1&t=transaction&ta=shop&ti=T1&"));
}

TEST_F(UATrackerTest, EmptyClientIdIsSentEmptyBesideTheUserId)
{
    // With no client or tracking id those fields are sent empty rather than left out.
    MUATracker tracker(QString(), QString(), QStringLiteral("someone"), true);
    tracker.sendEventTracker("c", "a", "l", 1);
    EXPECT_TRUE(lastQuery().startsWith("cid=&sr="));
    EXPECT_TRUE(lastQuery().contains("&tid=&"));
    EXPECT_TRUE(lastQuery().contains("&uid=someone&"));
}

TEST_F(UATrackerTest, FailedHitReturnsEmptyTextAndTheNextOneIsSent)
{
    MUATracker tracker(QStringLiteral("UA-1"), QStringLiteral("c"), QStringLiteral("u"), true);
    // Re-routing /collect swaps the reply between the two sends; the 404 makes the send return
    // empty text instead of the body.
    collector().route("/collect", Reply::text("gone", 404));
    EXPECT_TRUE(tracker.sendEventTracker("c", "a", "l", 1).isEmpty());
    collector().route("/collect", Reply::text("ok"));
    EXPECT_EQ(tracker.sendEventTracker("c", "a", "l", 1), QStringLiteral("ok"));
    const QList<TestHttpServer::Request> requests = collector().requestsTo("/collect");
    ASSERT_EQ(requests.size(), 2);
    // Identical queries show that the failed hit left the tracker's state unchanged.
    EXPECT_EQ(requests[0].query, requests[1].query);
}

TEST_F(UATrackerTest, FirstHitsFromManyThreadsShareOneCommonBlock)
{
    MUATracker tracker(QStringLiteral("UA-1"), QStringLiteral("c"), QStringLiteral("u"), true);
    QList<QFuture<QString>> sends;
    // Eight first sends race to build the common block; every query must still start with the one
    // expected block, directly followed by the ea field.
    for (int i = 0; i < 8; ++i) {
        sends.append(QtConcurrent::run([&tracker, i] {
            return tracker.sendEventTracker(QStringLiteral("thread"), QString::number(i), QString(), 1);
        }));
    }
    // result() blocks until each send is done, so all eight requests are recorded before they are
    // counted.
    for (QFuture<QString>& send : sends)
        EXPECT_EQ(send.result(), QStringLiteral("ok"));

    const QList<TestHttpServer::Request> requests = collector().requestsTo("/collect");
    ASSERT_EQ(requests.size(), 8);
    const QByteArray common = commonBlock(tracker, "c", "UA-1", "u").toLatin1();
    for (const TestHttpServer::Request& request : requests)
        EXPECT_TRUE(request.query.startsWith(common + "ea=")) << request.query.constData();
}

TEST_F(UATrackerTest, InstanceIsMadeOnceFromTheSettings)
{
    // instance() builds the tracker from g_config. As the checks below show, it uses userID as
    // both the client and user id and, with gaTrackerId empty, sends GA_TRACKING_ID as tid.
    g_config.userID = QStringLiteral("instance-user");
    g_config.gaTrackerId.clear();
    QList<QFuture<MUATracker*>> calls;
    for (int i = 0; i < 4; ++i)
        calls.append(QtConcurrent::run(&MUATracker::instance));
    for (QFuture<MUATracker*>& call : calls)
        EXPECT_EQ(call.result(), MUATracker::instance());

    MUATracker::instance()->sendEventTracker("c", "a", "l", 1);
    const QByteArray query = lastQuery();
    EXPECT_TRUE(query.startsWith("cid=" + md5Hex("instance-user").toLatin1() + "&"));
    EXPECT_TRUE(query.contains("&tid=" + percentEncode(GA_TRACKING_ID).toLatin1() + "&"));
    EXPECT_TRUE(query.contains("&uid=instance-user&"));
}

} // namespace
