/*
 * Checks how item records turn millisecond times into frames at 20 per second, derive clip length
 * and timeline end, keep the stored length of items without a video file, store sizes by file
 * kind, report crop and overlay rectangles, sum rotation steps and share a probed frame count.
 * Each test builds a fresh MItemData, sets public fields or calls setters, and compares the
 * results.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "QtPrinting.h"
#include "project/MCaption.h"
#include "project/MItemData.h"

namespace {

TEST(ItemTimingTest, FramesAreTruncatedAtTwentyPerSecond)
{
    struct Case {
        qint64 ms;
        qint64 frame;
    };
    // Frames are milliseconds divided by 50 and truncated toward zero, so -49 gives 0 and -50
    // gives -1; 3723456 / 50 is 74469.12, which gives 74469.
    const Case cases[] = {{0, 0}, {49, 0}, {50, 1}, {99, 1}, {1000, 20}, {-49, 0}, {-50, -1}, {3723456, 74469}};
    for (const Case& c : cases) {
        MItemData record;
        record.starttime = c.ms;
        record.timelinePostion = c.ms;
        EXPECT_EQ(record.getStartFrame(), c.frame) << c.ms;
        EXPECT_EQ(record.getTimelinePositionFrame(), c.frame) << c.ms;
    }
    MItemData record;
    record.videoFile = QStringLiteral("v.mp4");
    // With a video file set, the frame setters write frame times 50 as milliseconds: frame 1 gives
    // 50 and frame 3 gives 150.
    record.setStartFrame(1);
    EXPECT_EQ(record.starttime, 50);
    record.setEndFrame(3);
    EXPECT_EQ(record.endtime, 150);
    EXPECT_EQ(record.getEndFrame(), 3);
}

TEST(ItemTimingTest, ClipDurationTable)
{
    struct Case {
        qint64 start, end, max, position;
        qint64 duration, timelineEnd;
    };
    // When the end lies before the start, the maximum duration stands in: 3000 to 1000 gives 9000,
    // ending at 500 + 9000. In the last row, 1049 - 25 = 1024 and 1001 + 1024 = 2025.
    const Case cases[] = {
        {0, 4000, 9000, 0, 4000, 4000},
        {3000, 1000, 9000, 500, 9000, 9500},
        {1000, 1000, 0, 0, 0, 0},
        {25, 1049, 2000, 1001, 1024, 2025},
    };
    for (const Case& c : cases) {
        MItemData record;
        record.starttime = c.start;
        record.endtime = c.end;
        record.max_duration = c.max;
        record.timelinePostion = c.position;
        EXPECT_EQ(record.getClipDuration(), c.duration);
        EXPECT_EQ(record.getDuration(), c.duration);
        EXPECT_EQ(record.getTimelineEnd(), c.timelineEnd);
        EXPECT_DOUBLE_EQ(record.getDurationInSeconds(), double(c.duration) / 1000.0);
    }
    MItemData record;
    record.timelinePostion = 1001; // frame 20
    record.endtime = 1048; // frame 20 as well; the sum 2049 is frame 40, not 41
    EXPECT_EQ(record.getTimelineEndFrame(), 40);
    EXPECT_FLOAT_EQ(record.getTimelinePositionSeconds(), 1.001f);
}

TEST(ItemTimingTest, FileLessItemsOwnTheirLength)
{
    // Without a video file, setting the times rewrites max_duration to end minus start: 8000 at
    // first, then 8000 - 1000 = 7000. getMaxDuration(true) gives 6000 here.
    MItemData picture;
    picture.setEndTime(8000);
    EXPECT_EQ(picture.max_duration, 8000);
    picture.setStartTime(1000);
    EXPECT_EQ(picture.max_duration, 7000);
    EXPECT_EQ(picture.getMaxDuration(true), 6000);

    MItemData video;
    video.videoFile = QStringLiteral("v.mp4");
    video.max_duration = 9000;
    // With a video file, the same calls leave the probed maximum of 9000 as it was.
    video.setEndTime(8000);
    video.setStartTime(1000);
    EXPECT_EQ(video.max_duration, 9000);

    MItemData music;
    music.initDuration(30000);
    EXPECT_EQ(music.starttime, 0);
    EXPECT_EQ(music.endtime, 30000);
    // 30000 ms is 600 frames, and 600 at scale 0.5 gives 300.
    EXPECT_EQ(music.getMaxDurationWidth(0.5), 300);
}

TEST(ItemTimingTest, SetTimelineEndTable)
{
    MCaption mainTrackCaption;
    mainTrackCaption.inMainTrack = -1;
    struct Case {
        const char* name;
        int itemtype;
        bool hasVideo;
        QObject* tag;
        qint64 maxDuration, position, starttime, requestedEnd;
        qint64 endtime, limit, newMax;
    };
    // The requested end is a timeline time, so the clip end is requested - position + starttime:
    // 3000 - 1000 + 500 = 2500. A caption is clamped to its maximum unless its tag is a main-track
    // caption. A picture with no video takes 3000 - 1000 = 2000 as its new limit and maximum.
    const Case cases[] = {
        {"caption without tag is clamped", ItemTypeCaption, false, nullptr, 4000, 0, 0, 6000, 4000, 4000, 4000},
        {"catalogue caption stretches", ItemTypeCaption, false, &mainTrackCaption, 4000, 0, 0, 6000, 6000, 4000,
         4000},
        {"caption shorter than its length", ItemTypeCaption, false, nullptr, 4000, 1000, 500, 3000, 2500, 4000,
         4000},
        {"video is not clamped", ItemTypeVideo, true, nullptr, 5000, 0, 0, 7000, 7000, 5000, 5000},
        {"picture takes the new length", ItemTypeVideo, false, nullptr, 5000, 1000, 200, 3000, 2200, 2000, 2000},
    };
    for (const Case& c : cases) {
        MItemData record;
        record.itemtype = c.itemtype;
        if (c.hasVideo)
            record.videoFile = QStringLiteral("v.mp4");
        record.tag = c.tag;
        record.max_duration = c.maxDuration;
        record.timelinePostion = c.position;
        record.starttime = c.starttime;
        EXPECT_EQ(record.setTimelineEnd(c.requestedEnd), c.limit) << c.name;
        EXPECT_EQ(record.endtime, c.endtime) << c.name;
        EXPECT_EQ(record.max_duration, c.newMax) << c.name;
    }

    MItemData picture;
    picture.timelinePostion = 1000;
    picture.starttime = 300;
    // setDuration counts from starttime: 300 + 2000 ends at 2300, and the picture's maximum
    // becomes 2000.
    picture.setDuration(2000);
    EXPECT_EQ(picture.endtime, 2300);
    EXPECT_EQ(picture.max_duration, 2000);
}

TEST(ItemTimingTest, SizesFollowTheKindOfFile)
{
    MItemData video;
    video.videoFile = QStringLiteral("v.mp4");
    video.setWidth(1920);
    video.setHeight(1080);
    EXPECT_EQ(video.videowidth, 1920);
    EXPECT_EQ(video.imageWidth, 0);
    // The aspect ratio is height over width, 1080 / 1920. The picture has no height, so its ratio
    // is 0.
    EXPECT_DOUBLE_EQ(video.getAspectRatio(), 0.5625);

    MItemData picture;
    picture.setWidth(400);
    EXPECT_EQ(picture.imageWidth, 400);
    EXPECT_EQ(picture.getWidth(), 400);
    EXPECT_DOUBLE_EQ(picture.getAspectRatio(), 0.0);
}

TEST(ItemTimingTest, CropAndOverlayRectangles)
{
    MItemData record;
    record.imageWidth = 640;
    record.imageHeight = 360;
    // With nothing set, the crop is a null rectangle. The overlay falls back to the image size
    // only when true is passed.
    EXPECT_TRUE(record.getCropRect().isNull());
    EXPECT_EQ(record.getCropRect(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(record.getOverlayRect(false).isNull());
    EXPECT_EQ(record.getOverlayRect(true), QRect(0, 0, 640, 360));

    QSignalSpy spy(&record, &MItemData::valuedChanged);
    // The arguments are width, height, x, y; the last one decides whether valuedChanged is
    // emitted, with "cropsize" or "overlaysize" as its name.
    record.setCropRect(100, 50, 10, 20, false);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(record.getCropRect(), QRect(10, 20, 100, 50));
    record.setCropRect(100, 50, 10, 20, true);
    record.setOverlayRect(200, 100, -1, -1, true);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("cropsize"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("overlaysize"));
    EXPECT_EQ(record.getOverlayRect(false), QRect(-1, -1, 200, 100));
}

TEST(ItemTimingTest, QuarterRotationTable)
{
    struct Case {
        QVector<int> steps;
        bool swapped;
    };
    // Every step is kept in order and the steps add up: {90, -10} sums to 80 and counts as
    // swapped, while {-10, -20} sums to -30 and does not.
    const Case cases[] = {
        {{}, false},        {{90, 90}, false}, {{-10, -20}, false}, {{-90}, true},
        {{90, -10}, true},  {{90, -90}, false}, {{180}, false},     {{90, 90, 90}, true},
    };
    for (const Case& c : cases) {
        MItemData record;
        for (int step : c.steps)
            record.addRotate(step);
        EXPECT_EQ(record.rotate, c.steps);
        EXPECT_EQ(record.isQuarterRotated(), c.swapped);
    }
}

TEST(ItemTimingTest, UsedFramesShareTheProbedLength)
{
    MItemData record;
    EXPECT_EQ(record.getUsedFrames(false), 0);
    record.max_duration = 4000;
    record.endtime = 1000;
    record.mediaInfo.videoLength = 100;
    // The probed 100 frames are shared in proportion to the used part: 100 × 1000 / 4000 = 25.
    // Passing true gives 0 here.
    EXPECT_EQ(record.getUsedFrames(false), 25);
    EXPECT_EQ(record.getUsedFrames(true), 0);
}

} // namespace
