// The upload bridge with the real upload modules against the fake sites on 127.0.0.1.
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>

#include "FakeUploadService.h"
#include "export/MLoginDlg.h"
#include "export/MYouTubeAPI.h"
#include "export/PythonRuntime.h"
#include "TestEnvironment.h"
#include "export/UploadSettings.h"
#include "shell/Logging.h"
#include "shell/MConfig.h"
#include "shell/MTokenStore.h"
#include "shell/SharedConstants.h"

namespace {

class MYouTubeAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isRunning());
        // Routes Qt messages into the day log for each test; TearDown removes the handler again.
        logFilePath(QString());
        qInstallMessageHandler(logMessageHandler);
        useWebEngineUnderTest();
    }
    void TearDown() override { qInstallMessageHandler(nullptr); }

    // Starts an upload and waits until the bridge says it is over.
    struct Outcome
    {
        QList<int> progress;
        QStringList failed;
        QStringList succeeded;
        int finished = 0;
    };
    // Collects every signal the bridge sends during one upload. The loop ends when onFinished has
    // come and isUploading is false, or at timeoutMs. `during` runs on each poll, so a test can
    // act partway through.
    Outcome upload(MYouTubeAPI& api, const QString& token, const QString& file, int timeoutMs = 60000,
                   const std::function<void(MYouTubeAPI&, Outcome&)>& during = {})
    {
        Outcome outcome;
        // The connections use this local object as their context, so they end with the call and a
        // later upload on the same bridge does not append to a dead Outcome.
        QObject context;
        QObject::connect(&api, &MYouTubeAPI::progressSign, &context, [&outcome](int v) { outcome.progress << v; });
        QObject::connect(&api, &MYouTubeAPI::onFailed, &context, [&outcome](QString t) { outcome.failed << t; });
        QObject::connect(&api, &MYouTubeAPI::onSucess, &context, [&outcome](QString t) { outcome.succeeded << t; });
        QObject::connect(&api, &MYouTubeAPI::onFinished, &context, [&outcome] { ++outcome.finished; });
        api.startUpload(token, file, QStringLiteral("My title"), QStringLiteral("A description"),
                        QStringLiteral("one,two"), QStringLiteral("Public"), QStringLiteral("Music"));
        waitFor([&] {
            if (during)
                during(api, outcome);
            return outcome.finished > 0 && !isUploading;
        }, timeoutMs);
        // A short extra pass so signals queued just after the end are still counted.
        waitFor([] { return false; }, 50);
        return outcome;
    }

    FakeUploadService service;
};

TEST_F(MYouTubeAPITest, OneInstancePerKindIsSharedByEveryBridge)
{
    MYouTubeAPI first;
    MYouTubeAPI second;
    ASSERT_TRUE(first.loadModule(0));
    // Kept to check that a second bridge of the same kind gets the very same Python object.
    PyObject* instance = uploadInstance(0);
    ASSERT_TRUE(second.loadModule(0));
    EXPECT_EQ(uploadInstance(0), instance);
    EXPECT_TRUE(second.loadModule(2));
    EXPECT_EQ(second.currentType(), 2);
    EXPECT_NE(uploadInstance(2), instance);
    // Only kinds 0 to 2 have modules here; kind 3 is refused.
    EXPECT_FALSE(first.loadModule(3));
    EXPECT_EQ(MYouTubeAPI::analyticsLabel(0), QStringLiteral("Youtube"));
    EXPECT_EQ(MYouTubeAPI::analyticsLabel(1), QStringLiteral("FaceBook"));
    EXPECT_EQ(MYouTubeAPI::analyticsLabel(2), QStringLiteral("Vimes"));
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Python:Python Initialize successfully.")));
    // Counted exactly once, so the second bridge did not import the module again.
    EXPECT_EQ(log.count(QStringLiteral("Python:googleauth is loaded.")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Python:GoogleAU is created.")));
}

TEST_F(MYouTubeAPITest, SignInThroughTheWebViewStoresTheTokenOnlyInTheTokenStore)
{
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(0));
    QSignalSpy tokens(&api, &MYouTubeAPI::onGetAccessToken);
    QSignalSpy failures(&api, &MYouTubeAPI::onFailed);
    api.login();
    ASSERT_NE(api.loginDialog(), nullptr);
    // The fake authorization page consents at once and redirects to the redirect page.
    ASSERT_TRUE(waitFor([&] { return !tokens.isEmpty() || !failures.isEmpty(); }, 60000));
    // Prints the first failure text, if there is one, when no token came.
    ASSERT_EQ(tokens.size(), 1) << failures.value(0).value(0).toString().toStdString();
    // The signal's arguments are the kind and then the token.
    const QString token = tokens.at(0).at(1).toString();
    EXPECT_TRUE(token.startsWith(QStringLiteral("tok-youtube-")));
    EXPECT_EQ(tokens.at(0).at(0).toInt(), 0);
    EXPECT_EQ(MTokenStore::instance().readToken(QStringLiteral("youtubeToken")), token);
    const QDateTime expiry = QDateTime::fromString(g_config.youtubeExpired, DATETIME_FORMAT);
    // The expiry is expected about 3 hours (10800 s) ahead, within 5 s either way.
    EXPECT_LE(qAbs(expiry.secsTo(QDateTime::currentDateTime().addSecs(10800))), 5);
    EXPECT_TRUE(waitFor([&] { return api.loginDialog() == nullptr; }, 30000));

    // The config file may hold the expiry, but not the token itself.
    QFile config(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config_new.ini"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray configText = config.readAll();
    EXPECT_TRUE(configText.contains("youtubeExpired"));
    EXPECT_FALSE(configText.contains(token.toUtf8()));
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Open url:")));
    EXPECT_TRUE(log.contains(QStringLiteral("Get access token success.")));
    EXPECT_FALSE(log.contains(token));
    // Passes when no code_challenge appears at all, or when it appears only in the shortened form
    // ending in "…".
    EXPECT_FALSE(log.contains(QStringLiteral("code_challenge=")) && !log.contains(QStringLiteral("code_challenge=…")));
    EXPECT_FALSE(log.contains(QStringLiteral("client-youtube")));
}


TEST_F(MYouTubeAPITest, UploadsAFileInPartsWithRisingProgress)
{
    // 4 MiB parts: 50 MB / 4 MiB = 12.5, so 12 full parts plus one of 2 MiB, which makes the 13
    // parts checked below.
    service.writeSettings(4 * 1024 * 1024);
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 50);
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(0));
    QSignalSpy starts(&api, &MYouTubeAPI::onStart);
    const QString token = service.mintToken(QStringLiteral("youtube"));
    const Outcome outcome = upload(api, token, file);
    EXPECT_FALSE(dayLogText().contains(token));
    EXPECT_EQ(starts.size(), 1);
    ASSERT_EQ(outcome.succeeded.size(), 1) << outcome.failed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(outcome.finished, 1);
    // At least 10 reports, never decreasing, ending at 100.
    EXPECT_GE(outcome.progress.size(), 10);
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_EQ(outcome.progress.last(), 100);
    const QJsonObject seen = service.onlyUpload();
    // The success text ends with the service's own key for the upload.
    EXPECT_TRUE(outcome.succeeded.first().endsWith(service.state().value(QStringLiteral("uploads")).toObject().keys().value(0)));
    EXPECT_TRUE(seen.value(QStringLiteral("complete")).toBool());
    EXPECT_EQ(seen.value(QStringLiteral("md5")).toString(), fileMd5(file));
    EXPECT_EQ(seen.value(QStringLiteral("parts")).toInt(), 13);
    const QJsonObject snippet = seen.value(QStringLiteral("meta")).toObject().value(QStringLiteral("snippet")).toObject();
    EXPECT_EQ(snippet.value(QStringLiteral("title")).toString(), QStringLiteral("My title"));
    // The "Music" category is expected as categoryId "10", the tags "one,two" as two entries, and
    // "Public" as "public".
    EXPECT_EQ(snippet.value(QStringLiteral("categoryId")).toString(), QStringLiteral("10"));
    EXPECT_EQ(snippet.value(QStringLiteral("tags")).toArray().size(), 2);
    EXPECT_EQ(seen.value(QStringLiteral("meta")).toObject().value(QStringLiteral("status")).toObject()
                  .value(QStringLiteral("privacyStatus")).toString(), QStringLiteral("public"));
    EXPECT_FALSE(isUploading);
}

// Each site resumes after a connection dropped in mid-part and after a passing server error.
TEST_F(MYouTubeAPITest, EverySiteResumesAfterADropAndAServerError)
{
    // A 3 MB file in the default 1 MiB parts gives 3 parts. All six uploads go to one service, so
    // uploads pile up and the loop searches them all instead of using onlyUpload.
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 3);
    const QString md5 = fileMd5(file);
    const char* sites[] = {"youtube", "facebook", "vimeo"};
    for (int kind = 0; kind < 3; ++kind) {
        for (const char* trouble : {"drop=2", "fail500=2"}) {
            SCOPED_TRACE(std::string(sites[kind]) + " " + trouble);
            MYouTubeAPI api;
            ASSERT_TRUE(api.loadModule(kind));
            // The trouble switch is set just before each upload.
            service.control(QString::fromLatin1(trouble));
            const Outcome outcome = upload(api, service.mintToken(QLatin1String(sites[kind])), file);
            ASSERT_EQ(outcome.succeeded.size(), 1) << outcome.failed.join(QLatin1Char('|')).toStdString();
            bool found = false;
            for (const QJsonValue& value : service.state().value(QStringLiteral("uploads")).toObject())
                found = found || (value.toObject().value(QStringLiteral("md5")).toString() == md5
                                  && value.toObject().value(QStringLiteral("complete")).toBool()
                                  && outcome.succeeded.first().contains(QString::fromLatin1(sites[kind])));
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(MYouTubeAPITest, FailuresEndInOnFailedWithTheSiteText)
{
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 2);
    struct Case
    {
        QString switches;
        QString file;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("perm=1"), file, QStringLiteral("Upload video failed X:HTTP 500: Backend Error")},
        {QStringLiteral("fail401=1"), file, QStringLiteral("Upload video failed X:HTTP 401: Invalid Credentials")},
        {QStringLiteral("garbage=1"), file, QStringLiteral("Upload video failed X:Refused address scheme or host: ://")},
        {QString(), TestEnvironment::home() + QStringLiteral("/vanished.mp4"),
         // The reason is the C library's text, in the user's language.
         QStringLiteral("Upload video failed X:Can't read the video: ") + QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.switches.toStdString());
        // Turns off the other cases' switches before setting this one, so no switch carries over
        // from the previous case.
        service.control(QStringLiteral("perm=0&fail401=0&garbage=0&") + item.switches);
        MYouTubeAPI api;
        ASSERT_TRUE(api.loadModule(0));
        const Outcome outcome = upload(api, service.mintToken(QStringLiteral("youtube")), item.file);
        EXPECT_EQ(outcome.failed, QStringList{item.expected});
        EXPECT_TRUE(outcome.succeeded.isEmpty());
        EXPECT_EQ(outcome.finished, 1);
    }
    // The 401 failure also reaches the log with its site text.
    EXPECT_TRUE(dayLogText().contains(QStringLiteral("Upload failed_X:HTTP 401: Invalid Credentials")));
}

// A module that raises, or returns without a final report, still ends the upload.
TEST_F(MYouTubeAPITest, AModuleThatRaisesOrEndsSilentlyEndsTheUpload)
{
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(0));
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 1);
    {
        // The GIL is held while running code in the interpreter that the bridge's threads also
        // use. The real method is saved as `original` so it can be put back.
        PythonGil gil;
        ASSERT_EQ(PyRun_SimpleString("import googleauth\n"
                                     "original = googleauth.GoogleAU.StartUpload\n"
                                     "def broken(self, *args):\n"
                                     "    raise ValueError('module bug at https://x.example/?access_token=SECRET1')\n"
                                     "googleauth.GoogleAU.StartUpload = broken\n"),
                  0);
    }
    Outcome outcome = upload(api, QStringLiteral("SECRET2"), file);
    ASSERT_EQ(outcome.failed.size(), 1);
    EXPECT_TRUE(outcome.failed.first().startsWith(QStringLiteral("Upload video failed X:ValueError: module bug")));
    // The secret in the exception text must be removed from the failure message.
    EXPECT_FALSE(outcome.failed.first().contains(QStringLiteral("SECRET1")));
    {
        PythonGil gil;
        // Returns without any final report, which the bridge has to turn into a failure of its
        // own.
        ASSERT_EQ(PyRun_SimpleString("import googleauth\ngoogleauth.GoogleAU.StartUpload = lambda self, *a: 42\n"), 0);
    }
    outcome = upload(api, QStringLiteral("SECRET2"), file);
    EXPECT_EQ(outcome.failed, QStringList{QStringLiteral("Upload video failed X:The upload module ended without a result.")});
    {
        PythonGil gil;
        // Puts the real method back for later tests in the same interpreter.
        PyRun_SimpleString("googleauth.GoogleAU.StartUpload = original\n");
    }
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to upload video")));
    EXPECT_TRUE(log.contains(QStringLiteral("Python:StartUpload")));
    // Neither the secret in the exception text nor the token passed in may reach the log.
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET1")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET2")));
}

TEST_F(MYouTubeAPITest, ConfirmedCancelAbandonsTheUploadWithoutABox)
{
    // 256 KiB parts make 8 MB into 32 parts. The cancel comes at the first progress report, so
    // fewer than 10 reports are expected.
    service.writeSettings(256 * 1024);
    service.control(QStringLiteral("slow=100"));
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 8);
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(0));
    bool cancelled = false;
    const Outcome outcome = upload(api, service.mintToken(QStringLiteral("youtube")), file, 60000,
                                   [&cancelled](MYouTubeAPI& bridge, Outcome& sofar) {
                                       // Cancels only once, on the first poll that sees any
                                       // progress.
                                       if (!cancelled && !sofar.progress.isEmpty()) {
                                           cancelled = true;
                                           bridge.cancelUpload();
                                       }
                                   });
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_TRUE(outcome.failed.isEmpty()) << outcome.failed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(outcome.succeeded.isEmpty());
    EXPECT_LT(outcome.progress.size(), 10);
    const QJsonObject seen = service.onlyUpload();
    // The service saw the upload abandoned, not completed.
    EXPECT_TRUE(seen.value(QStringLiteral("abandoned")).toBool());
    EXPECT_FALSE(seen.value(QStringLiteral("complete")).toBool());
    EXPECT_TRUE(dayLogText().contains(QStringLiteral("Upload cancelled")));
}

TEST_F(MYouTubeAPITest, TwoUploadsAtOnceReportToTheirOwnBridges)
{
    // 256 KiB parts make 4 MB into 16 parts, hence at least 16 progress reports from each bridge.
    service.writeSettings(256 * 1024);
    service.control(QStringLiteral("slow=20"));
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 4);
    MYouTubeAPI youtube;
    MYouTubeAPI vimeo;
    ASSERT_TRUE(youtube.loadModule(0));
    ASSERT_TRUE(vimeo.loadModule(2));
    QSignalSpy youtubeDone(&youtube, &MYouTubeAPI::onSucess);
    QSignalSpy vimeoDone(&vimeo, &MYouTubeAPI::onSucess);
    QSignalSpy youtubeProgress(&youtube, &MYouTubeAPI::progressSign);
    QSignalSpy vimeoProgress(&vimeo, &MYouTubeAPI::progressSign);
    youtube.startUpload(service.mintToken(QStringLiteral("youtube")), file, QStringLiteral("a"), QString(), QString(),
                        QStringLiteral("Public"), QStringLiteral("Music"));
    vimeo.startUpload(service.mintToken(QStringLiteral("vimeo")), file, QStringLiteral("b"), QString(), QString(),
                      QStringLiteral("Anyone"), QStringLiteral("Others"));
    // Meanwhile the GUI thread imports the third module while both threads are inside StartUpload.
    MYouTubeAPI facebook;
    EXPECT_TRUE(facebook.loadModule(1));
    QSignalSpy youtubeFailed(&youtube, &MYouTubeAPI::onFailed);
    QSignalSpy vimeoFailed(&vimeo, &MYouTubeAPI::onFailed);
    // Each bridge must end exactly once, whether by success or by failure.
    ASSERT_TRUE(waitFor([&] { return youtubeDone.size() + youtubeFailed.size() == 1 && vimeoDone.size() + vimeoFailed.size() == 1; }, 60000))
        << youtubeDone.size() << vimeoDone.size() << youtubeProgress.size() << " " << vimeoProgress.size();
    ASSERT_TRUE(youtubeFailed.isEmpty()) << youtubeFailed.at(0).at(0).toString().toStdString();
    ASSERT_TRUE(vimeoFailed.isEmpty()) << vimeoFailed.at(0).at(0).toString().toStdString();
    // Each bridge gets its own site's video address, so reports did not cross between the bridges.
    EXPECT_TRUE(youtubeDone.at(0).at(0).toString().startsWith(QStringLiteral("https://www.youtube.com/watch?v=")));
    EXPECT_TRUE(vimeoDone.at(0).at(0).toString().startsWith(QStringLiteral("https://vimeo.com/")));
    EXPECT_GE(youtubeProgress.size(), 16);
    EXPECT_GE(vimeoProgress.size(), 16);
    EXPECT_EQ(youtubeProgress.last().at(0).toInt(), 100);
    EXPECT_EQ(vimeoProgress.last().at(0).toInt(), 100);
}

TEST_F(MYouTubeAPITest, ARedirectThatFailsTheStateCheckStoresNothing)
{
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(2));
    QSignalSpy failures(&api, &MYouTubeAPI::onFailed);
    QSignalSpy tokens(&api, &MYouTubeAPI::onGetAccessToken);
    // Sign in as far as the dialog, then let a forged redirect arrive first.
    service.writeSettings(1024 * 1024);
    {
        QSettings file(UploadSettings::filePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("vimeo/authUrl"), service.base() + QStringLiteral("/links.html"));
    }
    api.login();
    ASSERT_NE(api.loginDialog(), nullptr);
    // Pages that are not the redirect change nothing; the prefix is compared ignoring case.
    emit api.loginDialog()->urlChanged(service.base() + QStringLiteral("/other.html?code=x"));
    // The upper-cased address still matches the redirect prefix, but state=wrong fails the check
    // and ends the sign-in with a failure.
    emit api.loginDialog()->urlChanged(service.base().toUpper() + QStringLiteral("/YOUTUBE.HTML?code=forged&state=wrong"));
    ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }, 30000));
    EXPECT_EQ(failures.at(0).at(0).toString(), QStringLiteral("Can't get access code."));
    EXPECT_TRUE(tokens.isEmpty());
    // The token is found neither in the config, nor in the token store, nor in its expiry.
    EXPECT_TRUE(g_config.vimeoToken.isEmpty());
    EXPECT_TRUE(g_config.vimeoExpired.isEmpty());
    EXPECT_TRUE(MTokenStore::instance().readToken(QStringLiteral("vimeoToken")).isEmpty());
    EXPECT_TRUE(waitFor([&] { return api.loginDialog() == nullptr; }, 30000));
    EXPECT_FALSE(dayLogText().contains(QStringLiteral("forged")));
}

TEST_F(MYouTubeAPITest, WithoutAClientIdTheSignInAddressFails)
{
    {
        QSettings file(UploadSettings::filePath(), QSettings::IniFormat);
        // Written after the fixture wrote the settings, so only facebook's client id is cleared.
        file.setValue(QStringLiteral("facebook/clientId"), QString());
    }
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(1));
    QSignalSpy failures(&api, &MYouTubeAPI::onFailed);
    api.login();
    // The failure comes straight from login(), with no waiting, and no dialog is opened.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), QStringLiteral("Get Login Url Failed."));
    EXPECT_EQ(api.loginDialog(), nullptr);

    // A module answering something other than text is no address either.
    {
        PythonGil gil;
        // The method now returns a number instead of text.
        ASSERT_EQ(PyRun_SimpleString("import facebookauth\nfacebookauth.FacebookAU.GetLoginURL = lambda self: 42\n"), 0);
    }
    api.login();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(1).at(0).toString(), QStringLiteral("Get Login Url Failed."));
    EXPECT_EQ(api.loginDialog(), nullptr);
}


// Every address must be https, or plain http on 127.0.0.1 only.
TEST_F(MYouTubeAPITest, PlainHttpElsewhereIsRefused)
{
    {
        QSettings file(UploadSettings::filePath(), QSettings::IniFormat);
        // Only the upload address is changed. The failure text names the scheme and host, without
        // the port or path.
        file.setValue(QStringLiteral("youtube/uploadUrl"), QStringLiteral("http://localhost:1/youtube/upload"));
    }
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(0));
    const Outcome outcome = upload(api, QStringLiteral("tok"), makeUploadFile(QStringLiteral("movie.mp4"), 1));
    EXPECT_EQ(outcome.failed, QStringList{QStringLiteral("Upload video failed X:Refused address scheme or host: http://localhost")});
}

class MYouTubeAPITlsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(service.isRunning()); }
    FakeUploadService service{true};
};

// Certificates are verified: the upload passes only with the service's certificate trusted
// through the extra CA file setting.
TEST_F(MYouTubeAPITlsTest, UploadsOverTlsOnlyWithATrustedCertificate)
{
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 2);
    MYouTubeAPI api;
    // The default settings put the service's certificate into caFile, so this first upload is
    // expected to succeed.
    ASSERT_TRUE(api.loadModule(2));
    QSignalSpy succeeded(&api, &MYouTubeAPI::onSucess);
    QSignalSpy failed(&api, &MYouTubeAPI::onFailed);
    api.startUpload(service.mintToken(QStringLiteral("vimeo")), file, QStringLiteral("t"), QString(), QString(),
                    QStringLiteral("Anyone"), QStringLiteral("Others"));
    ASSERT_TRUE(waitFor([&] { return succeeded.size() + failed.size() == 1; }, 30000));
    ASSERT_EQ(succeeded.size(), 1) << failed.value(0).value(0).toString().toStdString();

    // Rewrites the settings with an empty caFile; the same upload must now fail on the
    // certificate.
    service.writeSettings(1024 * 1024, false);
    api.startUpload(service.mintToken(QStringLiteral("vimeo")), file, QStringLiteral("t"), QString(), QString(),
                    QStringLiteral("Anyone"), QStringLiteral("Others"));
    ASSERT_TRUE(waitFor([&] { return succeeded.size() + failed.size() == 2; }, 30000));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Upload video failed X:Certificate not accepted"));
}

// Reports as the module sends them: progress read as a number (0 when it is none), kinds
// below 1 ignored, and only the first final report counts.
TEST_F(MYouTubeAPITest, ReportsAreReadAsTheyCome)
{
    MYouTubeAPI api;
    ASSERT_TRUE(api.loadModule(0));
    {
        PythonGil gil;
        // Progress '45' gives 45; 'abc' is no number and gives 0; kind 0 is ignored; kind 2 is the
        // final success; the kind 3 report after it is ignored.
        ASSERT_EQ(PyRun_SimpleString("import googleauth\n"
                                     "original = googleauth.GoogleAU.StartUpload\n"
                                     "def scripted(self, *args):\n"
                                     "    self.report(1, '45')\n"
                                     "    self.report(1, 'abc')\n"
                                     "    self.report(0, 'ignored')\n"
                                     "    self.report(2, 'https://video.example/1')\n"
                                     "    self.report(3, 'too late')\n"
                                     "googleauth.GoogleAU.StartUpload = scripted\n"),
                  0);
    }
    // The file is never read, because the replaced StartUpload ignores its arguments.
    const Outcome outcome = upload(api, QStringLiteral("tok"), QStringLiteral("/unused.mp4"));
    {
        PythonGil gil;
        PyRun_SimpleString("googleauth.GoogleAU.StartUpload = original\n");
    }
    EXPECT_EQ(outcome.progress, (QList<int>{45, 0}));
    EXPECT_EQ(outcome.succeeded, QStringList{QStringLiteral("https://video.example/1")});
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(outcome.finished, 1);
}

} // namespace
