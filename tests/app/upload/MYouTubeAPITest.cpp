// The upload bridge with the real upload modules against the fake sites on 127.0.0.1.
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>

#include "FakeUploadService.h"
#include "export/MLoginDlg.h"
#include "export/MYouTubeAPI.h"
#include "export/PythonRuntime.h"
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
        logFilePath(QString());
        qInstallMessageHandler(logMessageHandler);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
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
    Outcome upload(MYouTubeAPI& api, const QString& token, const QString& file, int timeoutMs = 60000,
                   const std::function<void(MYouTubeAPI&, Outcome&)>& during = {})
    {
        Outcome outcome;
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
    PyObject* instance = uploadInstance(0);
    ASSERT_TRUE(second.loadModule(0));
    EXPECT_EQ(uploadInstance(0), instance);
    EXPECT_TRUE(second.loadModule(2));
    EXPECT_EQ(second.currentType(), 2);
    EXPECT_NE(uploadInstance(2), instance);
    EXPECT_FALSE(first.loadModule(3));
    EXPECT_EQ(MYouTubeAPI::analyticsLabel(0), QStringLiteral("Youtube"));
    EXPECT_EQ(MYouTubeAPI::analyticsLabel(1), QStringLiteral("FaceBook"));
    EXPECT_EQ(MYouTubeAPI::analyticsLabel(2), QStringLiteral("Vimes"));
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Python:Python Initialize successfully.")));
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
    ASSERT_EQ(tokens.size(), 1) << failures.value(0).value(0).toString().toStdString();
    const QString token = tokens.at(0).at(1).toString();
    EXPECT_TRUE(token.startsWith(QStringLiteral("tok-youtube-")));
    EXPECT_EQ(tokens.at(0).at(0).toInt(), 0);
    EXPECT_EQ(MTokenStore::instance().readToken(QStringLiteral("youtubeToken")), token);
    const QDateTime expiry = QDateTime::fromString(g_config.youtubeExpired, DATETIME_FORMAT);
    EXPECT_LE(qAbs(expiry.secsTo(QDateTime::currentDateTime().addSecs(10800))), 5);
    EXPECT_TRUE(waitFor([&] { return api.loginDialog() == nullptr; }, 5000));

    QFile config(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config_new.ini"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray configText = config.readAll();
    EXPECT_TRUE(configText.contains("youtubeExpired"));
    EXPECT_FALSE(configText.contains(token.toUtf8()));
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Open url:")));
    EXPECT_TRUE(log.contains(QStringLiteral("Get access token success.")));
    EXPECT_FALSE(log.contains(token));
    EXPECT_FALSE(log.contains(QStringLiteral("code_challenge=")) && !log.contains(QStringLiteral("code_challenge=…")));
    EXPECT_FALSE(log.contains(QStringLiteral("client-youtube")));
}

} // namespace
