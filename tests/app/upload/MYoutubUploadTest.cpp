// The YouTube and Vimeo page: size line, sign-in decisions and the argument sets it uploads with.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>

#include "FakeUploadService.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "export/MLoginDlg.h"
#include "export/MYouTubeAPI.h"
#include "export/MYoutubUpload.h"
#include "export/TemporaryRenders.h"
#include "export/UploadOutcomes.h"
#include "export/UploadSettings.h"
#include "export/UploadThread.h"
#include "shell/MConfig.h"
#include "shell/MProgressDlg.h"
#include "shell/SharedConstants.h"

namespace {

class MYoutubUploadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initFourCCTable();
        loadFormatList(2);
    }
    void SetUp() override
    {
        loadConfig();
        ASSERT_TRUE(service.isRunning());
        useWebEngineUnderTest();
    }

    static void storeToken(QString MConfig::*token, QString MConfig::*expiry, const QString& value, const QString& until)
    {
        g_config.*token = value;
        g_config.*expiry = until;
    }

    FakeUploadService service;
};

TEST_F(MYoutubUploadTest, SizeLineFollowsQualityAndDuration)
{
    // The fourth argument is the duration in milliseconds: 60900 shows as 00:01:00, so the label
    // drops the part below a whole second. The third argument picks the site: 0 here for YouTube,
    // 1 further on for Vimeo.
    MYoutubUpload page(0, 0, 0, 60900);
    ASSERT_NE(page.getFormatInfo(), nullptr);
    // Changing the quality index alone redraws the size line; no other call is needed before
    // reading the label.
    page.qualityBox()->setCurrentIndex(2);
    EXPECT_EQ(page.targetInfoLabel()->text(), QStringLiteral("Duration: 00:01:00 \t\t Size: 74.65MB"));
    EXPECT_EQ(page.getQualityIndex(), 2);
    // 999 ms truncates to zero whole seconds, so the size works out to 0.00MB as well as the
    // duration to 00:00:00.
    page.setDuration(999);
    EXPECT_EQ(page.targetInfoLabel()->text(), QStringLiteral("Duration: 00:00:00 \t\t Size: 0.00MB"));
    // The duration is set back before switching quality, so the next expectation is worked out
    // from 60 seconds again.
    page.setDuration(60900);
    page.qualityBox()->setCurrentIndex(1); // HI 7000 kbps at 1280*720
    // Size is (video kbps + 192 audio kbps) × whole seconds / 8 / 1024, so MB here means 1024
    // kilobytes. Worked: 7192 × 60 = 431520, / 8 = 53940, / 1024 ≈ 52.68MB. The fractional 0.9 s
    // is not counted.
    EXPECT_EQ(page.targetInfoLabel()->text(), QStringLiteral("Duration: 00:01:00 \t\t Size: %1MB")
                                                   .arg(QString::number((7000 + 192) * 60 / 8 / 1024.0, 'f', 2)));
}

TEST_F(MYoutubUploadTest, FormDefaultsAndTheVimeoVariant)
{
    // The time is taken before either page exists, so the stamp in the default title can only be
    // the same or a little later.
    const QDateTime before = QDateTime::currentDateTime();
    MYoutubUpload youtube(0, 0, 0, 1000);
    MYoutubUpload vimeo(0, 0, 1, 1000);
    // The default title is "My Movie " followed by a yyyyMMdd_hhmmss stamp; cutting the prefix by
    // its length leaves only the stamp to parse.
    const QString stamp = youtube.titleLine()->text().mid(QStringLiteral("My Movie ").size());
    const QDateTime built = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_hhmmss"));
    // Two seconds of slack covers a second boundary crossed while the pages are built.
    EXPECT_LE(qAbs(built.secsTo(before)), 2);
    EXPECT_EQ(youtube.tagsLine()->text(), QStringLiteral("my movie,harnoft"));
    EXPECT_EQ(youtube.categoryBox()->count(), 15);
    // Index 11 is the entry that a later test sends as categoryId "26".
    EXPECT_EQ(youtube.categoryBox()->itemText(11), QStringLiteral("Howto & Style"));
    EXPECT_EQ(vimeo.viewableBox()->itemText(1), QStringLiteral("People I follow on Vimeo"));
    // isVisibleTo is used because the page is never shown; it checks visibility relative to the
    // page itself. YouTube shows privacy and hides the Vimeo "viewable" box, and Vimeo hides the
    // category box.
    EXPECT_FALSE(youtube.viewableBox()->isVisibleTo(&youtube));
    EXPECT_TRUE(youtube.privacyBox()->isVisibleTo(&youtube));
    EXPECT_TRUE(vimeo.viewableBox()->isVisibleTo(&vimeo));
    EXPECT_FALSE(vimeo.categoryBox()->isVisibleTo(&vimeo));
    EXPECT_NE(youtube.findChild<QLabel*>(QStringLiteral("lbYouTubeLogo")), nullptr);
    EXPECT_NE(vimeo.findChild<QLabel*>(QStringLiteral("lbVimeoLogo")), nullptr);
    // With site 1 the page picks the format whose id is "vimeo".
    EXPECT_EQ(vimeo.getFormatInfo()->id, QStringLiteral("vimeo"));
}

// A usable stored token uploads at once; an expired, unreadable or empty one opens the sign-in.
TEST_F(MYoutubUploadTest, StoredTokenDecidesBetweenUploadAndSignIn)
{
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 1);
    // Expiry strings must be in DATETIME_FORMAT to parse; one hour ahead counts as still valid and
    // one minute back as expired.
    const QString later = QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT);
    const QString earlier = QDateTime::currentDateTime().addSecs(-60).toString(DATETIME_FORMAT);
    struct Case
    {
        QString token;
        QString expiry;
        bool signIn;
    };
    // Only a token minted by the fake service is accepted by it; other strings get a 401.
    const QString valid = service.mintToken(QStringLiteral("youtube"));
    // The cases are: an expired date, an expiry that does not parse, an empty token with a good
    // date, and a valid token. Only the last skips the sign-in.
    const QList<Case> cases = {
        {QStringLiteral("tok-old"), earlier, true},
        {QStringLiteral("tok-old"), QStringLiteral("tomorrow"), true},
        {QString(), later, true},
        {valid, later, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.expiry.toStdString());
        // The token is stored before the page is built, so uploadSlot below reads this case's
        // values.
        storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, item.token, item.expiry);
        MYoutubUpload page(0, 0, 0, 1000);
        page.uploadSlot(file);
        // The request is recorded whichever way uploadSlot goes, sign-in or direct upload.
        EXPECT_TRUE(page.isUploadRequested());
        EXPECT_EQ(page.uploadApi()->loginDialog() != nullptr, item.signIn);
        if (item.signIn) {
            // The dialog is closed so it does not carry over into the next case; continue skips
            // the wait for an upload that never starts.
            page.uploadApi()->loginDialog()->close();
            continue;
        }
        // The message box is the end signal of a direct upload; a 30 s limit bounds the fake
        // service's round trip.
        ASSERT_TRUE(waitFor([this] { return !service.boxes.isEmpty(); }, 30000));
        EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload video sucessfully"));
        EXPECT_TRUE(service.boxes.last().text.contains(QStringLiteral("<a href='https://www.youtube.com/watch?v=")));
        // isUploading is a global flag and must be cleared by the time the result box appears.
        EXPECT_FALSE(isUploading);
    }
}

TEST_F(MYoutubUploadTest, SignInButtonClearsTheRequestSoTheTokenUploadsNothing)
{
    // An empty token and an empty expiry force the sign-in path.
    storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, QString(), QString());
    MYoutubUpload page(0, 0, 0, 1000);
    page.uploadSlot(makeUploadFile(QStringLiteral("movie.mp4"), 1));
    ASSERT_NE(page.uploadApi()->loginDialog(), nullptr);
    page.uploadApi()->loginDialog()->close();
    // Closing the sign-in window leaves the upload request set; only the button below clears it.
    EXPECT_TRUE(page.isUploadRequested());
    // Both spies are attached before the click, so a token or start emitted at once is still
    // caught.
    QSignalSpy tokens(page.uploadApi(), &MYouTubeAPI::onGetAccessToken);
    QSignalSpy starts(page.uploadApi(), &MYouTubeAPI::onStart);
    page.signInButton()->click();
    EXPECT_FALSE(page.isUploadRequested());
    // This waits up to a minute for the sign-in started by the button to produce a token.
    ASSERT_TRUE(waitFor([&] { return !tokens.isEmpty(); }, 60000));
    // An extra 200 ms lets a late onStart arrive before the check that none did.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_FALSE(g_config.youtubeToken.isEmpty());
    // The fake service's state holds no uploads, which confirms that nothing reached the site.
    EXPECT_TRUE(service.state().value(QStringLiteral("uploads")).toObject().isEmpty());
}

TEST_F(MYoutubUploadTest, EachSiteSendsItsArgumentSet)
{
    const QString later = QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT);
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 1);
    {
        // A fresh valid YouTube token lets uploadSlot go straight to the upload.
        storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, service.mintToken(QStringLiteral("youtube")), later);
        MYoutubUpload page(0, 0, 0, 1000);
        page.categoryBox()->setCurrentText(QStringLiteral("Howto & Style"));
        page.privacyBox()->setCurrentText(QStringLiteral("Private"));
        page.uploadSlot(file);
        ASSERT_TRUE(waitFor([this] { return !service.boxes.isEmpty(); }, 30000));
        // The meta object is the JSON body the page sent along with the file.
        const QJsonObject meta = service.onlyUpload().value(QStringLiteral("meta")).toObject();
        // The category text "Howto & Style" is sent as its numeric id "26", not as the shown name.
        EXPECT_EQ(meta.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("categoryId")).toString(),
                  QStringLiteral("26"));
        // The default tags line "my movie,harnoft" is split at commas into an array of two
        // strings.
        EXPECT_EQ(meta.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("tags")).toArray(),
                  QJsonArray({QStringLiteral("my movie"), QStringLiteral("harnoft")}));
        // The shown "Private" is sent as lower-case "private".
        EXPECT_EQ(meta.value(QStringLiteral("status")).toObject().value(QStringLiteral("privacyStatus")).toString(),
                  QStringLiteral("private"));
    }
    // Clearing the boxes makes the Vimeo wait below react only to the Vimeo result.
    service.boxes.clear();
    {
        storeToken(&MConfig::vimeoToken, &MConfig::vimeoExpired, service.mintToken(QStringLiteral("vimeo")), later);
        MYoutubUpload page(0, 0, 1, 1000);
        page.viewableBox()->setCurrentText(QStringLiteral("Only me"));
        page.titleLine()->setText(QStringLiteral("Vimeo title"));
        page.uploadSlot(file);
        ASSERT_TRUE(waitFor([this] { return !service.boxes.isEmpty(); }, 30000));
        EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload video sucessfully"));
        bool found = false;
        // The service still holds the YouTube upload, so the Vimeo one is picked out by its title
        // rather than taken as the only entry.
        for (const QJsonValue& value : service.state().value(QStringLiteral("uploads")).toObject()) {
            const QJsonObject meta = value.toObject().value(QStringLiteral("meta")).toObject();
            if (meta.value(QStringLiteral("name")).toString() != QStringLiteral("Vimeo title"))
                continue;
            found = true;
            // "Only me" in the viewable box maps to the privacy view value "nobody".
            EXPECT_EQ(meta.value(QStringLiteral("privacy")).toObject().value(QStringLiteral("view")).toString(),
                      QStringLiteral("nobody"));
        }
        // found guards against the loop passing with no matching upload at all.
        EXPECT_TRUE(found);
    }
}

TEST_F(MYoutubUploadTest, AFailedUploadShowsTheFailureBox)
{
    // The fake service does not know "tok-unknown", so the date lets the page skip the sign-in and
    // the upload itself gets the 401.
    storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, QStringLiteral("tok-unknown"),
               QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT));
    MYoutubUpload page(0, 0, 0, 1000);
    page.uploadSlot(makeUploadFile(QStringLiteral("movie.mp4"), 1));
    ASSERT_TRUE(waitFor([this] { return !service.boxes.isEmpty(); }, 30000));
    EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload failed."));
    // The failure text is the site name, then "Upload video failed X:", then the HTTP status and
    // the service's message.
    EXPECT_EQ(service.boxes.last().text, QStringLiteral("YouTube: Upload video failed X:HTTP 401: Invalid Credentials"));
    EXPECT_FALSE(isUploading);
}

// A render made for an upload goes whatever the end: the site failing at once, answering 500,
// staying silent, or cutting the upload off halfway. The box names the site and what failed.
TEST_F(MYoutubUploadTest, EveryFailedUploadNamesTheSiteAndRemovesItsRender)
{
    struct Case {
        const char* name;
        const char* switches;
        bool cutHalfway;
        const char* told;
    };
    // Each switches string is handed to the fake service to make it refuse, fail, stall or slow
    // down. told is the text the failure box must contain.
    const Case cases[] = {
        {"refused", "fail401=1", false, "HTTP 401"},
        {"server error", "perm=1", false, "HTTP 500"},
        {"silent site", "slow=120000", false, "Connection lost"},
        {"cut off halfway", "slow=150", true, "HTTP 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All switches are reset first so a failed earlier case cannot leak into this one.
        service.control(QStringLiteral("fail401=0&perm=0&slow=0"));
        service.writeSettings(256 * 1024);
        // The upload timeout is set to 1, the one second of silence the silent-site case relies
        // on.
        QSettings(UploadSettings::filePath(), QSettings::IniFormat).setValue(QStringLiteral("upload/timeout"), 1);
        service.boxes.clear();
        storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, service.mintToken(QStringLiteral("youtube")),
                   QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT));
        // The path comes from TemporaryRenders, so the file counts as a held render that the
        // upload's end has to remove.
        const QString render = TemporaryRenders::newPath(QStringLiteral("yt"), QStringLiteral(".mp4"));
        ASSERT_TRUE(QFile::copy(makeUploadFile(QStringLiteral("movie.mp4"), 2), render));
        MYoutubUpload page(0, 0, 0, 1000);
        // The failure switches are turned on only after the page exists and just before the upload
        // starts.
        service.control(QString::fromLatin1(c.switches));
        page.uploadSlot(render);
        if (c.cutHalfway) {
            // For the cut-off case the loop waits until some upload has sent at least two parts,
            // then turns on perm=1 so the next part fails with HTTP 500.
            ASSERT_TRUE(waitFor(
                [this] {
                    const QJsonObject uploads = service.state().value(QStringLiteral("uploads")).toObject();
                    for (const QJsonValue& upload : uploads) {
                        if (upload.toObject().value(QStringLiteral("parts")).toInt() >= 2)
                            return true;
                    }
                    return false;
                },
                30000));
            service.control(QStringLiteral("perm=1"));
        }
        // Within the site's one second of silence, not the default minute: a silent site stays
        // silent for two.
        ASSERT_TRUE(waitFor([this] { return !service.boxes.isEmpty(); }, 45000));
        EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload failed."));
        EXPECT_TRUE(service.boxes.last().text.startsWith(QStringLiteral("YouTube: "))) << service.boxes.last().text.toStdString();
        EXPECT_TRUE(service.boxes.last().text.contains(QLatin1String(c.told))) << service.boxes.last().text.toStdString();
        // The render file, its hold and the uploading flag must all be gone once the failure box
        // shows.
        EXPECT_FALSE(QFile::exists(render));
        EXPECT_FALSE(TemporaryRenders::isHeld(render));
        EXPECT_FALSE(isUploading);
        // Waiting for every upload thread to end keeps a still-running thread from reaching the
        // next case.
        waitFor([] { return !UploadThread::anyRunning(); }, 30000);
        service.control(QStringLiteral("fail401=0&perm=0&slow=0"));
    }
}

TEST_F(MYoutubUploadTest, AbandonedSignInRemovesTheRender)
{
    // An empty token forces the sign-in, which the test then abandons.
    storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, QString(), QString());
    const QString render = TemporaryRenders::newPath(QStringLiteral("yt"), QStringLiteral(".mp4"));
    ASSERT_TRUE(QFile::copy(makeUploadFile(QStringLiteral("movie.mp4"), 1), render));
    MYoutubUpload page(0, 0, 0, 1000);
    page.uploadSlot(render);
    ASSERT_NE(page.uploadApi()->loginDialog(), nullptr);
    page.uploadApi()->loginDialog()->close();
    // Closing the window must make the page remove its render, so the file's disappearance is
    // polled for up to 30 s.
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(render); }, 30000));
    EXPECT_FALSE(TemporaryRenders::isHeld(render));
}

TEST_F(MYoutubUploadTest, ClosingDuringAnUploadEndsItsThreadAtOnceEvenWithASilentSite)
{
    service.writeSettings(256 * 1024);
    // slow=60000 keeps the fake site silent for a minute, so the thread is still blocked when it
    // is aborted.
    service.control(QStringLiteral("slow=60000"));
    storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, service.mintToken(QStringLiteral("youtube")),
               QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT));
    const QString render = TemporaryRenders::newPath(QStringLiteral("yt"), QStringLiteral(".mp4"));
    ASSERT_TRUE(QFile::copy(makeUploadFile(QStringLiteral("movie.mp4"), 1), render));
    // The page is made on the heap so the thread can be aborted first and the page deleted
    // afterwards.
    auto* page = new MYoutubUpload(0, 0, 0, 1000);
    page->uploadSlot(render);
    ASSERT_TRUE(waitFor([] { return UploadThread::anyRunning() && isUploading; }, 30000));
    // 300 ms more lets the thread settle into its blocked wait before the abort.
    waitFor([] { return false; }, 300);
    // Well within the minute of silence after which the site would have let the thread go.
    EXPECT_TRUE(UploadThread::abortAll(30000));
    EXPECT_FALSE(UploadThread::anyRunning());
    waitFor([] { return false; }, 200);
    delete page;
    // Deleting the page after the abort must also remove the render.
    EXPECT_FALSE(QFile::exists(render));
    service.control(QStringLiteral("slow=0"));
}

// Cancel in the progress dialog, answered Yes, stops the upload: no box, the site sees it abandoned.
TEST_F(MYoutubUploadTest, ConfirmedCancelInTheProgressDialogStopsTheUpload)
{
    service.writeSettings(256 * 1024);
    // slow=100 spaces out the parts so the cancel lands while the upload is still running.
    service.control(QStringLiteral("slow=100"));
    storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, service.mintToken(QStringLiteral("youtube")),
               QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT));
    MYoutubUpload page(0, 0, 0, 1000);
    // Both spies are attached before uploadSlot so the first progress signal is not missed.
    QSignalSpy progress(page.uploadApi(), &MYouTubeAPI::progressSign);
    QSignalSpy finished(page.uploadApi(), &MYouTubeAPI::onFinished);
    page.uploadSlot(makeUploadFile(QStringLiteral("movie.mp4"), 8));
    ASSERT_TRUE(waitFor([&] { return !progress.isEmpty(); }, 30000));
    QPointer<MProgressDlg> dialog = page.findChild<MProgressDlg*>();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Upload to YouTube..."));
    // Clicking cancel raises a confirmation, recorded as the single "Cancel" box checked below.
    dialog->cancelTaskButton()->click();
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty() && !isUploading; }, 30000));
    // 200 ms more gives any late failure box time to appear before the count of boxes is checked.
    waitFor([] { return false; }, 200);
    ASSERT_EQ(service.boxes.size(), 1);
    EXPECT_EQ(service.boxes.at(0).title, QStringLiteral("Cancel"));
    EXPECT_TRUE(dialog.isNull());
    // The fake service marks an upload "abandoned" when the client stops it before the end.
    EXPECT_TRUE(service.onlyUpload().value(QStringLiteral("abandoned")).toBool());
    EXPECT_EQ(page.uploadStatusLabel()->text(), QStringLiteral("Not uploaded: the upload was cancelled."));
}

// However a sign-in or an upload ends without the video on the site, the page says so with the
// reason, and the end is told once for the render; the sign-in window shows its own failure.
TEST_F(MYoutubUploadTest, AnUploadThatEndsWithoutTheSiteSaysNotUploadedAndWhy)
{
    struct Case {
        const char* name;
        QString authUrl; // empty: the service's own page, which consents at once
        int limitSeconds; // 0: the default limit
        bool closeTheWindow;
        bool validToken;
        QString reason; // what follows "Not uploaded: "
        bool windowShowsIt;
    };
    // Three cases fail during the sign-in and one during the upload; windowShowsIt marks the cases
    // where the sign-in window itself displays the reason.
    const Case cases[] = {
        {"sign-in window closed", service.base() + QStringLiteral("/links.html"), 0, true, false,
         QStringLiteral("the sign-in window was closed before the sign-in ended."), false},
        // Connection refused, as a host without network refuses every address.
        {"sign-in page unreachable", QStringLiteral("https://127.0.0.1:9/auth"), 0, false, false,
         QStringLiteral("The sign-in page could not be loaded from 127.0.0.1. Check the network connection."), true},
        {"sign-in not finished in time", service.base() + QStringLiteral("/links.html"), 2, false, false,
         QStringLiteral("The sign-in was not completed within 2 seconds and was given up."), true},
        {"upload refused", QString(), 0, false, true,
         QStringLiteral("Upload video failed X:HTTP 401: Invalid Credentials"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.writeSettings(256 * 1024);
        // The sign-in URL is overridden only when a case gives one; otherwise the service's own
        // page consents at once.
        if (!c.authUrl.isEmpty())
            QSettings(UploadSettings::filePath(), QSettings::IniFormat).setValue(QStringLiteral("youtube/authUrl"), c.authUrl);
        // A limit of 0 restores the default sign-in limit.
        MLoginDlg::setSignInLimitSecondsForTest(c.limitSeconds);
        if (c.validToken)
            storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, QStringLiteral("tok-unknown"),
                       QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT));
        else
            storeToken(&MConfig::youtubeToken, &MConfig::youtubeExpired, QString(), QString());
        const QString render = TemporaryRenders::newPath(QStringLiteral("yt"), QStringLiteral(".mp4"));
        ASSERT_TRUE(QFile::copy(makeUploadFile(QStringLiteral("movie.mp4"), 1), render));
        // The spy on the shared UploadOutcomes instance is made before the upload, so the single
        // end signal cannot be missed.
        QSignalSpy outcomes(UploadOutcomes::instance(), &UploadOutcomes::ended);
        MYoutubUpload page(0, 0, 0, 1000);
        page.uploadSlot(render);
        // A QPointer is used because the sign-in window may be deleted while the test waits.
        QPointer<MLoginDlg> login = page.uploadApi()->loginDialog();
        if (c.closeTheWindow) {
            ASSERT_TRUE(login);
            login->close();
        }
        ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }, 60000));
        EXPECT_EQ(page.uploadStatusLabel()->text(), QStringLiteral("Not uploaded: ") + c.reason);
        EXPECT_TRUE(page.uploadStatusLabel()->isVisibleTo(&page));
        // The end signal carries the render path first and the success flag second, false here.
        EXPECT_EQ(outcomes.at(0).at(0).toString(), render);
        EXPECT_FALSE(outcomes.at(0).at(1).toBool());
        if (c.windowShowsIt) {
            ASSERT_TRUE(login);
            // On failure the window swaps its web view for a label that carries the same reason as
            // the page.
            EXPECT_TRUE(login->failureLabel()->isVisible());
            EXPECT_FALSE(login->webView()->isVisible());
            EXPECT_EQ(login->failureLabel()->text(), c.reason);
            // Closing the window of a sign-in that has ended tells nothing more.
            login->close();
        }
        ASSERT_TRUE(waitFor([&] { return !QFile::exists(render); }, 10000));
        // After the render is gone, 300 more ms make sure no second end signal follows the first.
        waitFor([] { return false; }, 300);
        EXPECT_EQ(outcomes.size(), 1);
        waitFor([] { return !UploadThread::anyRunning(); }, 10000);
    }
    // The limit is reset so later tests see the default again.
    MLoginDlg::setSignInLimitSecondsForTest(0);
}

TEST_F(MYoutubUploadTest, TheSignInWindowStatesItsTimeLimit)
{
    MLoginDlg::setSignInLimitSecondsForTest(0);
    MLoginDlg window(1056, 640);
    // A limit of 0 is stated as the default of 10 minutes.
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Sign in within 10 minutes; after that the sign-in is given up."));
    MLoginDlg::setSignInLimitSecondsForTest(90);
    MLoginDlg shorter(1056, 640);
    // A test limit of 90 is stated in seconds, not converted to minutes.
    EXPECT_EQ(shorter.noticeLabel()->text(), QStringLiteral("Sign in within 90 seconds; after that the sign-in is given up."));
    MLoginDlg::setSignInLimitSecondsForTest(0);
}

} // namespace
