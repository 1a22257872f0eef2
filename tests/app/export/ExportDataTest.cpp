/*
 * Checks MExportData in three ways: the values a default-constructed record starts with, how
 * fillFrom copies an MEncodeResult field by field and derives width and height from its resolution
 * text, and that the record's item lists point at lists it does not delete.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "export/MExportData.h"
#include "project/MEncodeResult.h"
#include "project/MItemData.h"

TEST(ExportData, ANewRecordHasTheInitialValues)
{
    const MExportData data;
    EXPECT_EQ(data.extension, QStringLiteral("mp4"));
    EXPECT_EQ(data.outputType, -1);
    EXPECT_EQ(data.width, 0);
    EXPECT_EQ(data.height, 0);
    EXPECT_EQ(data.frameRate, 0.0);
    EXPECT_EQ(data.duration, 0);
    EXPECT_TRUE(data.itemLists.isEmpty());
    EXPECT_EQ(data.parent(), nullptr);
}

TEST(ExportData, TakesEveryFieldOfTheEncodeResult)
{
    MEncodeResult result;
    result.videoCodec = QStringLiteral("libx264");
    result.resolution = QStringLiteral("1280*720");
    result.frameRate = 23.97;
    result.videoBitrate = 4000;
    result.audioCodec = QStringLiteral("aac");
    result.channels = 6;
    result.sampleRate = 48000;
    result.audioBitrate = 192;
    result.extension = QStringLiteral(".mov");
    result.muxer = QStringLiteral("mov");
    result.profileId = QStringLiteral("1001");
    result.outputPath = QStringLiteral("/tmp/out/My Movie.mov");
    result.outputType = 1;
    MExportData data;
    data.fillFrom(result);
    EXPECT_EQ(data.videoCodec, result.videoCodec);
    EXPECT_EQ(data.resolution, result.resolution);
    EXPECT_EQ(data.frameRate, 23.97);
    EXPECT_EQ(data.videoBitrate, 4000);
    EXPECT_EQ(data.audioCodec, result.audioCodec);
    EXPECT_EQ(data.channels, 6);
    EXPECT_EQ(data.sampleRate, 48000);
    EXPECT_EQ(data.audioBitrate, 192);
    EXPECT_EQ(data.extension, QStringLiteral(".mov"));
    EXPECT_EQ(data.muxer, QStringLiteral("mov"));
    EXPECT_EQ(data.profileId, QStringLiteral("1001"));
    EXPECT_EQ(data.outputPath, result.outputPath);
    EXPECT_EQ(data.outputType, 1);
    EXPECT_EQ(data.width, 1280);
    EXPECT_EQ(data.height, 720);
}

// fillFrom must not trust the resolution text to be a clean "W*H" pair, so the split rules are
// pinned down here.
TEST(ExportData, SplitsTheResolutionOnlyIntoExactlyTwoParts)
{
    // Empty pieces between stars are dropped before counting, so "1280**720" and "*640*480*" still
    // give two parts, while one or three parts leave both sides at 0. A side that is not a number
    // reads as 0 on its own, as "wide*720" giving 0 by 720 shows.
    const struct {
        const char* resolution;
        int width;
        int height;
    } cases[] = {
        {"1280*720", 1280, 720},
        {"1280**720", 1280, 720},
        {"*640*480*", 640, 480},
        {"1280*", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"1*2*3", 0, 0},
        {"wide*720", 0, 720},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure with the resolution text, since the loop has no other
        // per-case name.
        SCOPED_TRACE(c.resolution);
        MEncodeResult result;
        result.resolution = QString::fromLatin1(c.resolution);
        MExportData data;
        data.fillFrom(result);
        EXPECT_EQ(data.width, c.width);
        EXPECT_EQ(data.height, c.height);
    }
}

TEST(ExportData, SharesTheItemListsWithoutOwningThem)
{
    QList<MItemData*> items{new MItemData(), new MItemData()};
    {
        auto* data = new MExportData;
        data->itemLists << &items;
        EXPECT_EQ(data->itemLists.first()->size(), 2);
        // Deleting the record must leave both the list and its items alive. The write through the
        // first item afterwards lets a memory checker flag any freeing done by the record's
        // destructor.
        delete data;
    }
    EXPECT_EQ(items.size(), 2);
    items.first()->title = QStringLiteral("still here");
    qDeleteAll(items);
}
