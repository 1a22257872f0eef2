/*
 * Covers the update path. MUpdateCheck asks the trace server for the newest version and decides
 * whether to offer it. downloadNewVersion then fetches the offered installer, verifies it, and
 * either starts it or only reveals it in the file manager. A test answerer records every message
 * box in boxes and replies with questionAnswer; the program starter and file manager are replaced
 * by recorders. SetUp resets g_config because the configuration is global. UpdateDownloadTest
 * serves the installer over https with a certificate it adds to the default SSL configuration, and
 * undoes every change in TearDown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "LogCapture.h"
#include "QtPrinting.h"
#include "ShownBox.h"
#include "TestHttpServer.h"
#include "online/MInstallerLauncher.h"
#include "online/MUpdateCheck.h"
#include "online/UpdateDownload.h"
#include "shell/MConfig.h"
#include "shell/MProgressDlg.h"
#include "shell/MSystemServices.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"

namespace {

using Reply = TestHttpServer::Reply;

// Records the paths it is asked to reveal instead of opening anything; powerOff does nothing and
// returns false.
class FakeFileManager : public MSystemServices
{
public:
    bool showInFileManager(const QString& absolutePath, bool) override
    {
        shown.append(absolutePath);
        return true;
    }
    bool powerOff() override { return false; }

    QStringList shown;
};

// Polls condition in 20 ms steps and gives up after timeoutMs, 30 seconds by default. qWait
// processes events, so network and timer work keeps running while the test waits.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        trace().reset();
        TestHttpServer::analyticsServer().reset();
        TestHttpServer::analyticsServer().route("/collect", Reply::text("ok"));
        g_config.appId = QStringLiteral("harnoft");
        g_config.lastShowUpdate.clear();
        // An empty lastShowUpdate together with period 0 makes the automatic check due, as the
        // UpdatePeriod cases show.
        g_config.updatePeriod = 0;
        // Every box is recorded first; Question boxes get questionAnswer and every other kind gets
        // 0.
        setMessageBoxAnswererForTest([this](MessageBoxKind kind, const QString& title, const QString& text) {
            boxes.append({kind, title, text});
            return kind == MessageBoxKind::Question ? questionAnswer : 0;
        });
    }

    // A default-constructed answerer replaces the lambda, which captures this and would dangle
    // once the fixture is gone.
    void TearDown() override { setMessageBoxAnswererForTest(MessageBoxAnswerer()); }

    static TestHttpServer& trace() { return TestHttpServer::traceServer(); }

    void answer(const QByteArray& json) { trace().route("/api/trace/update/", Reply::text(json)); }

    bool check(bool manual)
    {
        // Both outputs are cleared first, so any value seen afterwards was set by this check.
        newVersion.clear();
        downloadUrl.clear();
        return MUpdateCheck::check(manual, newVersion, downloadUrl);
    }

    QList<ShownBox> boxes;
    int questionAnswer = 1;
    QString newVersion;
    QString downloadUrl;
};

TEST_F(UpdateCheckTest, RequestCarriesTheVersionAndTheEncodedApplicationId)
{
    g_config.appId = QStringLiteral("a b&c");
    answer(R"({"status":1})");
    check(true);
    const QList<TestHttpServer::Request> requests = trace().requestsTo("/api/trace/update/");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query, QByteArray("cur_ver=8.0.1.6&appid=a%20b%26c"));
}

TEST_F(UpdateCheckTest, OnlyANewerDottedVersionWithAnHttpsAddressIsOffered)
{
    enum Box { NoBox, UpToDate, CheckFailed };
    struct Case
    {
        const char* name;
        QByteArray json;
        int status; // HTTP status of the answer
        bool offered;
        Box box; // shown when nothing is offered
    };
    const Case cases[] = {
        {"newer", R"({"status":0,"new_ver":"8.0.2.0","download_url":"https://dl.example/v.AppImage"})", 200, true, NoBox},
        {"newer by number", R"({"status":0,"new_ver":"8.0.1.10","download_url":"https://dl.example/v"})", 200, true, NoBox},
        {"same", R"({"status":0,"new_ver":"8.0.1.6","download_url":"https://dl.example/v"})", 200, false, UpToDate},
        {"same, longer", R"({"status":0,"new_ver":"8.0.1.6.0","download_url":"https://dl.example/v"})", 200, false, UpToDate},
        {"older", R"({"status":0,"new_ver":"8.0.1.5","download_url":"https://dl.example/v"})", 200, false, UpToDate},
        {"status not 0", R"({"status":1,"new_ver":"9.0","download_url":"https://dl.example/v"})", 200, false, UpToDate},
        {"no address", R"({"status":0,"new_ver":"9.0"})", 200, false, UpToDate},
        {"null address", R"({"status":0,"new_ver":"9.0","download_url":null})", 200, false, NoBox},
        {"no version", R"({"status":0,"download_url":"https://dl.example/v"})", 200, false, NoBox},
        {"no status", R"({"new_ver":"9.0","download_url":"https://dl.example/v"})", 200, false, CheckFailed},
        {"malformed", R"({"status":0,"new_ver":)", 200, false, CheckFailed},
        {"not an object", R"([0,"9.0"])", 200, false, CheckFailed},
        {"path in version", R"({"status":0,"new_ver":"../../9.0","download_url":"https://dl.example/v"})", 200, false, NoBox},
        {"version with a slash", R"({"status":0,"new_ver":"9.0/..","download_url":"https://dl.example/v"})", 200, false, NoBox},
        {"numeric version", R"({"status":0,"new_ver":9,"download_url":"https://dl.example/v"})", 200, false, NoBox},
        {"http address", R"({"status":0,"new_ver":"9.0","download_url":"http://dl.example/v"})", 200, false, NoBox},
        {"file address", R"({"status":0,"new_ver":"9.0","download_url":"file:///tmp/v"})", 200, false, NoBox},
        {"server error", "{}", 500, false, CheckFailed},
        {"empty answer", "", 200, false, CheckFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        trace().route("/api/trace/update/", Reply::text(c.json, c.status));
        // questionAnswer stays 1 here, so every offer is accepted and check returns true exactly
        // for the offered cases.
        EXPECT_EQ(check(true), c.offered);
        if (c.offered) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].kind, MessageBoxKind::Question);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Update to new version"));
            // The question names the version that check wrote back into newVersion.
            EXPECT_EQ(boxes[0].text,
                      QStringLiteral("New version <b>%1</b> is found,would you like to update it.").arg(newVersion));
        } else if (c.box == UpToDate) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].kind, MessageBoxKind::Info);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Update check"));
            EXPECT_EQ(boxes[0].text, QStringLiteral("Your software has been updated to the lastest version."));
        } else if (c.box == CheckFailed) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].kind, MessageBoxKind::Error);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Update check"));
            EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Checking for updates failed")));
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
    }
}

TEST_F(UpdateCheckTest, FailedQueryIsReportedAsFailedWithTheNetworkErrorInTheLog)
{
    LogCapture capture;
    trace().route("/api/trace/update/", Reply::text("Service Unavailable", 503));
    EXPECT_FALSE(check(true));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Error);
    // A failed query must not claim that the software is up to date.
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("lastest")));
    EXPECT_TRUE(capture.contains(QStringLiteral("queryUrl failed:")));
    // An automatic check that fails stays as silent as one that succeeds.
    boxes.clear();
    EXPECT_FALSE(check(false));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(UpdateCheckTest, RefusedAnswersAreLogged)
{
    LogCapture capture;
    // Each refusal writes its own log line and leaves the refused output empty.
    answer(R"({"status":0,"new_ver":"../../9.0","download_url":"https://dl.example/v"})");
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(capture.contains(QStringLiteral("checkUpdate: refused version")));
    EXPECT_TRUE(newVersion.isEmpty());
    answer(R"({"status":0,"new_ver":"9.0","download_url":"http://dl.example/v"})");
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(capture.contains(QStringLiteral("checkUpdate: refused download address")));
    EXPECT_TRUE(downloadUrl.isEmpty());
    answer("{oops");
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(capture.contains(QStringLiteral("checkUpdate: unreadable answer")));
}

TEST_F(UpdateCheckTest, OnlyAnExplicitYesProceeds)
{
    answer(R"({"status":0,"new_ver":"8.0.2.0","download_url":"https://dl.example/v"})");
    // 1 proceeds, while 0 and -1 decline; the version and address are filled in either way, so a
    // caller can tell a declined offer from no offer.
    for (const QPair<int, bool>& c : {qMakePair(1, true), qMakePair(0, false), qMakePair(-1, false)}) {
        SCOPED_TRACE(c.first);
        questionAnswer = c.first;
        EXPECT_EQ(check(true), c.second);
        EXPECT_EQ(newVersion, QStringLiteral("8.0.2.0"));
        EXPECT_EQ(downloadUrl, QStringLiteral("https://dl.example/v"));
    }
}

TEST_F(UpdateCheckTest, AutomaticCheckRunsOncePerPeriodAndSilently)
{
    answer(R"({"status":1})");
    // Only the first 10 characters, the date part in this format, are compared, so a tick of the
    // clock between the two calls cannot fail the check.
    const QString today = QDateTime::currentDateTime().toString(DATETIME_FORMAT);

    // Yesterday with period 0 is due, so one request is sent and lastShowUpdate moves to now.
    g_config.lastShowUpdate = QDateTime::currentDateTime().addDays(-1).toString(DATETIME_FORMAT);
    EXPECT_FALSE(check(false));
    EXPECT_EQ(trace().requestsTo("/api/trace/update/").size(), 1);
    EXPECT_TRUE(g_config.lastShowUpdate.startsWith(today.left(10)));

    // A second automatic check on the same day is not due and sends nothing.
    EXPECT_FALSE(check(false));
    EXPECT_EQ(trace().requestsTo("/api/trace/update/").size(), 1);

    g_config.lastShowUpdate.clear();
    // Period 3 with no previous date is not due, so no request is sent.
    g_config.updatePeriod = 3;
    EXPECT_FALSE(check(false));
    EXPECT_EQ(trace().requestsTo("/api/trace/update/").size(), 1);

    // Back at period 0 the still-empty date is due, so a second request goes out.
    g_config.updatePeriod = 0;
    EXPECT_FALSE(check(false));
    EXPECT_EQ(trace().requestsTo("/api/trace/update/").size(), 2);
    EXPECT_TRUE(boxes.isEmpty());

    // A manual check ignores the period and leaves the date alone.
    g_config.lastShowUpdate = QStringLiteral("2018-05-15 00:00:30");
    check(true);
    EXPECT_EQ(trace().requestsTo("/api/trace/update/").size(), 3);
    EXPECT_EQ(g_config.lastShowUpdate, QStringLiteral("2018-05-15 00:00:30"));
}

TEST(UpdatePeriod, AutomaticCheckIsDueOncePerPeriod)
{
    // An unparsable string gives an invalid QDateTime, which is how the empty and "not a date"
    // cases reach the function.
    const auto at = [](const char* text) { return QDateTime::fromString(QString::fromLatin1(text), DATETIME_FORMAT); };
    struct Case
    {
        const char* last;
        const char* now;
        int period;
        bool due;
    };
    // Period 0 is due once the calendar day changes, and a last date in the future also counts as
    // due. Period 1 becomes due on the same day of the next month, even an hour before the stored
    // time, and period 2 on the same day of the next year. Period 3 is never due, even with no
    // last date. An empty or unreadable date is due for period 0, and -1 is due one day later.
    const Case cases[] = {
        {"2018-05-14 23:59:00", "2018-05-15 00:00:30", 0, true},
        {"2018-05-15 00:00:01", "2018-05-15 23:59:59", 0, false},
        {"", "2018-05-15 00:00:30", 0, true},
        {"not a date", "2018-05-15 00:00:30", 0, true},
        {"2018-05-16 10:00:00", "2018-05-15 10:00:00", 0, true},
        {"2018-05-15 10:00:00", "2018-06-14 10:00:00", 1, false},
        {"2018-05-15 10:00:00", "2018-06-15 09:00:00", 1, true},
        {"2018-05-15 10:00:00", "2019-05-14 10:00:00", 2, false},
        {"2018-05-15 10:00:00", "2019-05-15 10:00:00", 2, true},
        {"", "2018-05-15 10:00:00", 3, false},
        {"2010-01-01 10:00:00", "2018-05-15 10:00:00", 3, false},
        {"2018-05-14 10:00:00", "2018-05-15 10:00:00", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.last) + " / " + c.now + " / " + std::to_string(c.period));
        EXPECT_EQ(MUpdateCheck::isAutomaticCheckDue(at(c.last), at(c.now), c.period), c.due);
    }
}

// The installer download over https from a server whose certificate the test trusts.
class UpdateDownloadTest : public UpdateCheckTest
{
protected:
    // The base SetUp runs first so the answerer and the g_config resets are in place; GTEST_SKIP
    // inside SetUp skips the test body.
    void SetUp() override
    {
        UpdateCheckTest::SetUp();
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "Qt has no TLS backend";
        const TestCertificate& certificate = TestCertificate::instance();
        ASSERT_TRUE(certificate.isValid()) << "openssl could not make a certificate";
        files.useTls(certificate.key, certificate.certificate);
        m_defaults = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_defaults;
        trusting.addCaCertificate(certificate.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);

        // Downloads land in the temporary folder, and an empty lastUpdate lets each test see
        // whether this run recorded an update.
        g_config.updateDir = folder.path();
        g_config.lastUpdate.clear();
        // The fake file manager and the starter recorder replace the real services, so no window
        // opens and no program runs.
        MSystemServices::setInstance(&fileManager);
        MInstallerLauncher::setStarterForTest([this](const QString& program) { started.append(program); });
    }

    void TearDown() override
    {
        // The hooks are removed in the reverse order of SetUp, before the base TearDown removes
        // the answerer.
        MInstallerLauncher::setStarterForTest(MInstallerLauncher::Starter());
        MSystemServices::setInstance(nullptr);
        QSslConfiguration::setDefaultConfiguration(m_defaults);
        UpdateCheckTest::TearDown();
    }

    QString installerUrl() const { return files.baseUrl() + QStringLiteral("/files/Vorlin-8.0.2.0.AppImage"); }
    // The saved name is New_ plus the version plus the address's plain extension, as the
    // InstallerPath cases show.
    QString installerPath() const { return folder.filePath(QStringLiteral("New_8.0.2.0.AppImage")); }

    // Serves `body` as the installer and makes the update answer offer it with `sha256`.
    void offer(const QByteArray& body, const QByteArray& sha256)
    {
        // The route is set before check so the accepted offer carries a reachable https address;
        // boxes is cleared afterwards to drop the accepted question.
        files.route("/files/Vorlin-8.0.2.0.AppImage", Reply::text(body));
        QByteArray json = R"({"status":0,"new_ver":"8.0.2.0","download_url":")" + installerUrl().toLatin1() + '"';
        // Passing QByteArray() leaves the sha256 field out of the answer altogether.
        if (!sha256.isNull())
            json += R"(,"sha256":")" + sha256 + '"';
        answer(json + '}');
        ASSERT_TRUE(check(true));
        boxes.clear();
    }

    static QByteArray sha256Of(const QByteArray& bytes)
    {
        // toHex gives lowercase hex, the form the offer carries.
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

    // Scans every hit on the analytics collector and keeps those whose ec item equals category.
    QList<TestHttpServer::Request> collectedEvents(const QString& category) const
    {
        QList<TestHttpServer::Request> found;
        for (const auto& hit : TestHttpServer::analyticsServer().requestsTo("/collect")) {
            for (const auto& item : hit.queryItems()) {
                if (item.first == QLatin1String("ec") && item.second == category)
                    found.append(hit);
            }
        }
        return found;
    }

    TestHttpServer files;
    QTemporaryDir folder;
    FakeFileManager fileManager;
    QStringList started;

private:
    QSslConfiguration m_defaults;
};

TEST_F(UpdateDownloadTest, VerifiedProgramIsMadeExecutableAndStarted)
{
    // A shell script with its matching digest is made executable and handed to the starter instead
    // of being revealed.
    const QByteArray script = "#!/bin/sh\necho installing\n";
    offer(script, sha256Of(script));
    downloadNewVersion(nullptr, nullptr, downloadUrl, newVersion);

    // Starting can come after downloadNewVersion returns, so the test polls for the recorded
    // start.
    ASSERT_TRUE(waitUntil([this] { return !started.isEmpty(); }));
    EXPECT_EQ(started, QStringList{installerPath()});
    EXPECT_TRUE(QFileInfo(installerPath()).isExecutable());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(fileManager.shown.isEmpty());
    EXPECT_FALSE(g_config.lastUpdate.isEmpty());
    ASSERT_TRUE(waitUntil([this] { return !collectedEvents(QStringLiteral("Update")).isEmpty(); }));
    const QList<QPair<QString, QString>> event = collectedEvents(QStringLiteral("Update"))[0].queryItems();
    EXPECT_TRUE(event.contains(qMakePair(QStringLiteral("ea"), QStringLiteral("8.0.2.0"))));
    EXPECT_TRUE(event.contains(qMakePair(QStringLiteral("el"), QStringLiteral("8.0.1.6"))));
}

TEST_F(UpdateDownloadTest, UnverifiedFilesAreKeptAndShownButNeverRun)
{
    const QByteArray script = "#!/bin/sh\necho installing\n";
    const QByteArray data = "PK\x03\x04 an archive";
    struct Case
    {
        const char* name;
        QByteArray body;
        QByteArray sha256;
    };
    // A wrong digest, no digest, or a file the case names as not a program each leave the file on
    // disk without the executable bit and reveal it instead of running it; lastUpdate stays empty.
    const Case cases[] = {
        {"digest differs", script, sha256Of("something else")},
        {"no digest", script, QByteArray()},
        {"not a program", data, sha256Of(data)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only shown is cleared per case; started must stay empty across all three.
        fileManager.shown.clear();
        offer(c.body, c.sha256);
        downloadNewVersion(nullptr, nullptr, downloadUrl, newVersion);

        ASSERT_TRUE(waitUntil([this] { return !fileManager.shown.isEmpty(); }));
        EXPECT_EQ(fileManager.shown, QStringList{installerPath()});
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(QFileInfo(installerPath()).isExecutable());
        EXPECT_TRUE(g_config.lastUpdate.isEmpty());
        QFile kept(installerPath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.body);
    }
}

TEST_F(UpdateDownloadTest, UnsafeRequestsAreRefusedWithoutATransfer)
{
    QWidget busyPanel;
    busyPanel.show();
    // This is the same installer path on the same port but over plain http, which must be refused
    // before any connection.
    const QString plain = QStringLiteral("http://127.0.0.1:%1/files/Vorlin-8.0.2.0.AppImage").arg(files.port());
    downloadNewVersion(nullptr, nullptr, plain, QStringLiteral("8.0.2.0"));
    // A version containing path parts is refused even with a valid https address.
    downloadNewVersion(nullptr, nullptr, installerUrl(), QStringLiteral("../../8.0.2.0"));
    downloadNewVersion(nullptr, &busyPanel, installerUrl(), QStringLiteral("8.0.2.0"));
    // The short wait gives queued work a chance to send a request before the checks run.
    QTest::qWait(100);

    EXPECT_TRUE(files.requests().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(busyPanel.isVisible());
}

TEST_F(UpdateDownloadTest, FailedDownloadShowsOneErrorBox)
{
    QWidget busyPanel;
    const QString missingFolder = folder.filePath(QStringLiteral("missing"));
    struct Case
    {
        const char* name;
        QString updateDir;
        QString expectedText;
    };
    // A 404 on the installer and a missing updateDir both end in one Error box titled Update,
    // whose text is the fixed prefix followed by the failure text from the transfer.
    const Case cases[] = {
        {"not found", folder.path(), QStringLiteral("Fail to download the latset version:Download failed:")},
        {"folder missing", missingFolder,
         QStringLiteral("Fail to download the latset version:Can not open saved file:") + missingFolder
             + QStringLiteral("/New_8.0.2.0.AppImage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        g_config.updateDir = c.updateDir;
        downloadNewVersion(nullptr, &busyPanel, files.baseUrl() + QStringLiteral("/files/none.AppImage"),
                           QStringLiteral("8.0.2.0"));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, MessageBoxKind::Error);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Update"));
        EXPECT_TRUE(boxes[0].text.startsWith(c.expectedText)) << qPrintable(boxes[0].text);
        EXPECT_FALSE(busyPanel.isVisible());
    }
    // Waiting past a second lets any delayed start appear before the test checks that none
    // happened.
    QTest::qWait(1200);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdateDownloadTest, CancelFromTheProgressDialogKeepsThePartialFile)
{
    QByteArray script = "#!/bin/sh\n";
    script += QByteArray(40000, '#');
    Reply slow = Reply::text(script);
    // Twenty seconds of transfer: the cancel comes long before the end, however busy the machine.
    slow.pieceBytes = 500;
    slow.pieceIntervalMs = 250;
    // offer answers the update check; the slow reply then replaces the installer route for the
    // real download.
    offer(script, sha256Of(script));
    files.route("/files/Vorlin-8.0.2.0.AppImage", slow);

    // The dialog's Cancel asks first; the answerer says Yes.
    QTimer poll;
    // Every 20 ms the timer looks through top-level widgets for the visible progress dialog. Once
    // its bar passes 0, it stops itself so cancel is triggered only once.
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<MProgressDlg*>(widget);
            if (dialog && dialog->isVisible() && dialog->progressBar()->value() > 0) {
                poll.stop();
                dialog->cancelImport();
                return;
            }
        }
    });
    poll.start(20);
    downloadNewVersion(nullptr, nullptr, downloadUrl, newVersion);

    ASSERT_EQ(boxes.size(), 2); // the cancel question, then the failure
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Question);
    EXPECT_EQ(boxes[1].kind, MessageBoxKind::Error);
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral("Operation canceled")));
    // The partial bytes stay on disk: more than 0 but fewer than the 40010 bytes of the script.
    const qint64 kept = QFileInfo(installerPath()).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, script.size());
    QTest::qWait(1200);
    EXPECT_TRUE(started.isEmpty());
}

TEST(InstallerPath, NewVersionAndThePlainExtensionOfTheAddress)
{
    // Only the last extension of the path is kept, so .tar.gz gives .gz and the query is ignored.
    // No extension, an encoded slash, or a space in the extension gives no extension at all.
    const QPair<const char*, const char*> cases[] = {
        {"https://dl.example/files/Vorlin-8.0.2.0-x86_64.AppImage", "/up/New_8.0.2.0.AppImage"},
        {"https://dl.example/files/vorlin.tar.gz?token=1", "/up/New_8.0.2.0.gz"},
        {"https://dl.example/download", "/up/New_8.0.2.0"},
        {"https://dl.example/files/x.sh%2F..%2Fevil", "/up/New_8.0.2.0"},
        {"https://dl.example/files/a.b c", "/up/New_8.0.2.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MInstallerLauncher::installerPath(QStringLiteral("/up"), QStringLiteral("8.0.2.0"),
                                                    QUrl(QString::fromLatin1(c.first))),
                  QString::fromLatin1(c.second))
            << c.first;
    }
}

} // namespace
