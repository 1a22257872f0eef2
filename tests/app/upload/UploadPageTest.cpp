// What every upload page does the same way: the boxes that end an upload, and a token that
// arrives when no upload waits for it.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>
#include <memory>
#include <vector>

#include "FakeUploadService.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFaceBookUpload.h"
#include "export/MYouTubeAPI.h"
#include "export/MYoutubUpload.h"
#include "shell/MProgressDlg.h"

namespace {

class UploadPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initFourCCTable();
        loadFormatList(2);
    }
    void SetUp() override { ASSERT_TRUE(service.isRunning()); }
    void TearDown() override { isUploading = false; }

    struct Site
    {
        const char* name;
        int kind;
        std::function<UploadPage*()> make;
    };
    static const std::vector<Site>& sites()
    {
        static const std::vector<Site> all = {
            {"YouTube", 0, [] { return new MYoutubUpload(0, 0, 0, 1000); }},
            {"Facebook", 1, [] { return new MFaceBookUpload(0, 0, 1000); }},
            {"Vimeo", 2, [] { return new MYoutubUpload(0, 0, 1, 1000); }},
        };
        return all;
    }

    FakeUploadService service;
};

// A flag left set would keep the easy mode's steps and footer deaf after the box.
TEST_F(UploadPageTest, EveryPageEndsAnUploadWithItsSiteNamedAndNothingMarkedUploading)
{
    for (const Site& site : sites()) {
        SCOPED_TRACE(site.name);
        std::unique_ptr<UploadPage> page(site.make());
        ASSERT_NE(page->uploadApi(), nullptr);

        service.boxes.clear();
        isUploading = true;
        emit page->uploadApi()->onFailed(QStringLiteral("HTTP 500"));
        EXPECT_FALSE(isUploading);
        ASSERT_EQ(service.boxes.size(), 1);
        EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload failed."));
        EXPECT_EQ(service.boxes.last().text, QLatin1String(site.name) + QStringLiteral(": HTTP 500"));

        isUploading = true;
        emit page->uploadApi()->onSucess(QStringLiteral("https://video.example/v/1"));
        EXPECT_FALSE(isUploading);
        ASSERT_EQ(service.boxes.size(), 2);
        EXPECT_EQ(service.boxes.last().title, QStringLiteral("Upload video sucessfully"));
        EXPECT_TRUE(service.boxes.last().text.contains(QStringLiteral("<a href='https://video.example/v/1'>")));
    }
}

// A Sign in pressed by the user only stores the token: no progress box, no upload.
TEST_F(UploadPageTest, ATokenWithoutAWaitingUploadStartsNothingOnEveryPage)
{
    for (const Site& site : sites()) {
        SCOPED_TRACE(site.name);
        std::unique_ptr<UploadPage> page(site.make());
        isUploading = true;
        emit page->uploadApi()->onGetAccessToken(site.kind, QStringLiteral("tok-new"));
        EXPECT_TRUE(waitFor([] { return !isUploading; }, 30000));
        EXPECT_EQ(page->findChild<MProgressDlg*>(), nullptr);
        EXPECT_TRUE(service.state().value(QStringLiteral("uploads")).toObject().isEmpty());
    }
}

} // namespace
