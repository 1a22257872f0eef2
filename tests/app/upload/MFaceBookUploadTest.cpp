// The Facebook page: its fixed upload values, widths and the sign-in-only path.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "FakeUploadService.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "export/MFaceBookUpload.h"
#include "export/MLoginDlg.h"
#include "export/MYouTubeAPI.h"
#include "shell/MConfig.h"
#include "shell/SharedConstants.h"

namespace {

class MFaceBookUploadTest : public ::testing::Test
{
protected:
    // Runs once for the suite, before any page reads format info.
    static void SetUpTestSuite()
    {
        initFourCCTable();
        loadFormatList(2);
    }
    void SetUp() override
    {
        // The fixture's service member is built before SetUp, so its port has already been read by
        // this point.
        ASSERT_TRUE(service.isRunning());
        useWebEngineUnderTest();
    }
    FakeUploadService service;
};

TEST_F(MFaceBookUploadTest, WidthsFollowAThirdOfThePage)
{
    // The third argument 60900 is expected to show as "Duration: 00:01:00", with the fraction of a
    // second dropped.
    MFaceBookUpload page(0, 0, 60900);
    page.resize(900, 500);
    page.show();
    // Widths settle only after layout runs on shown widgets, hence the wait. A third of the
    // 900-pixel page is 300.
    ASSERT_TRUE(waitFor([&] { return page.titleLine()->width() == 300; }, 30000));
    EXPECT_EQ(page.qualityBox()->width(), 300);
    EXPECT_EQ(page.descriptionText()->size(), QSize(300, 75));
    EXPECT_EQ(page.getFormatInfo()->id, QStringLiteral("facebook"));
    EXPECT_TRUE(page.targetInfoLabel()->text().startsWith(QStringLiteral("Duration: 00:01:00")));
    EXPECT_NE(page.findChild<QPushButton*>(QStringLiteral("btnSignFacebook")), nullptr);
}

TEST_F(MFaceBookUploadTest, UploadsArePublicWithoutTagsOrCategory)
{
    // A minted token with an expiry an hour ahead lets uploadSlot go straight to the upload; the
    // null loginDialog below checks that no sign-in was opened.
    g_config.faceBookToken = service.mintToken(QStringLiteral("facebook"));
    g_config.faceBookExpired = QDateTime::currentDateTime().addSecs(3600).toString(DATETIME_FORMAT);
    const QString file = makeUploadFile(QStringLiteral("movie.mp4"), 3);
    MFaceBookUpload page(0, 0, 1000);
    page.titleLine()->setText(QStringLiteral("Facebook title"));
    QSignalSpy progress(page.uploadApi(), &MYouTubeAPI::progressSign);
    page.uploadSlot(file);
    EXPECT_EQ(page.uploadApi()->loginDialog(), nullptr);
    // The success box recorded by the answerer marks the end of the upload.
    ASSERT_TRUE(waitFor([this] { return !service.boxes.isEmpty(); }, 30000));
    EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload video sucessfully"));
    const QJsonObject upload = service.onlyUpload();
    EXPECT_EQ(upload.value(QStringLiteral("md5")).toString(), fileMd5(file));
    const QJsonObject meta = upload.value(QStringLiteral("meta")).toObject();
    EXPECT_EQ(meta.value(QStringLiteral("title")).toString(), QStringLiteral("Facebook title"));
    // The privacy value reaches the service as JSON text inside a string.
    EXPECT_EQ(meta.value(QStringLiteral("privacy")).toString(), QStringLiteral("{\"value\":\"EVERYONE\"}"));
    EXPECT_FALSE(progress.isEmpty());
}

TEST_F(MFaceBookUploadTest, ASignInWithoutUploadClearsTheUploadingFlag)
{
    g_config.faceBookToken.clear();
    MFaceBookUpload page(0, 0, 1000);
    QSignalSpy tokens(page.uploadApi(), &MYouTubeAPI::onGetAccessToken);
    // Set by hand, so the test can see that a sign-in started without an upload resets it.
    isUploading = true;
    page.signInButton()->click();
    ASSERT_NE(page.uploadApi()->loginDialog(), nullptr);
    // Up to 60 s, since the web view has to load the fake authorization page and follow its
    // redirect.
    ASSERT_TRUE(waitFor([&] { return !tokens.isEmpty(); }, 60000));
    EXPECT_FALSE(isUploading);
    EXPECT_TRUE(service.state().value(QStringLiteral("uploads")).toObject().isEmpty());
}

} // namespace
