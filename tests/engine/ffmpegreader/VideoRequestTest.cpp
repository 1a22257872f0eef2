#include <gtest/gtest.h>

#include <ostream>

#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::VideoKind;
using MediaFixtures::VideoSpec;

const QSize kSize(160, 90);

VideoSpec silentVideo(int frames, int keyInterval)
{
    VideoSpec fixture;
    fixture.frames = frames;
    fixture.size = kSize;
    fixture.keyInterval = keyInterval;
    fixture.withAudio = false;
    return fixture;
}

// 8 s with a key frame every 2 s (frames 1, 61, 121, ...); frame colours repeat after 256 frames.
constexpr int kLongFrames = 240;

QString longVideo()
{
    return ReaderFixtures::instance().video("long.mp4", silentVideo(kLongFrames, 60));
}

struct SequentialCase {
    const char* name;
    QString (*file)();
    int frames;
};

void PrintTo(const SequentialCase& c, std::ostream* out)
{
    *out << c.name;
}

class SequentialRequests : public ::testing::TestWithParam<SequentialCase>
{
};

TEST_P(SequentialRequests, NeverSeekAndShowEveryFrameUpToTheLast)
{
    const SequentialCase& c = GetParam();
    auto reader = openThumbnailReader(c.file(), kSize);
    for (int k = 1; k <= c.frames; ++k) {
        std::shared_ptr<Frame> frame = pictureOf(*reader, k);
        ASSERT_TRUE(frame) << "frame " << k;
        EXPECT_EQ(frame->number, k);
        EXPECT_EQ(shownFrame(frame, c.frames), k);
    }
    EXPECT_EQ(reader->seekCount(), 0);
    EXPECT_EQ(shownFrame(pictureOf(*reader, c.frames + 5), c.frames), c.frames) << "past the end: the last frame";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SequentialRequests,
    ::testing::Values(
        SequentialCase{"keyframes_every_30",
                       [] { return ReaderFixtures::instance().video("seq.mp4", silentVideo(90, 30)); }, 90},
        SequentialCase{"b_frames",
                       [] {
                           VideoSpec fixture = silentVideo(90, 30);
                           fixture.bFrames = 2;
                           return ReaderFixtures::instance().video("seqb.mp4", fixture);
                       },
                       90},
        SequentialCase{"ntsc_29_97",
                       [] {
                           VideoSpec fixture = silentVideo(75, 0);
                           fixture.fps = 30000;
                           fixture.fpsDenominator = 1001;
                           return ReaderFixtures::instance().video("seqntsc.mp4", fixture);
                       },
                       75},
        // MPEG-4 Part 2 decoders hold a picture back; it must come out as the last frame.
        SequentialCase{"mpeg4_avi",
                       [] {
                           VideoSpec fixture = silentVideo(40, 0);
                           fixture.kind = VideoKind::Mpeg4Mp3Avi;
                           return ReaderFixtures::instance().video("seq.avi", fixture);
                       },
                       40},
        SequentialCase{"mpeg4_avi_b_frames",
                       [] {
                           VideoSpec fixture = silentVideo(40, 0);
                           fixture.kind = VideoKind::Mpeg4Mp3Avi;
                           fixture.bFrames = 2;
                           return ReaderFixtures::instance().video("seqb.avi", fixture);
                       },
                       40},
        SequentialCase{"vp8_with_sound",
                       [] {
                           VideoSpec fixture = silentVideo(50, 0);
                           fixture.kind = VideoKind::Vp8VorbisMkv;
                           fixture.withAudio = true;
                           return ReaderFixtures::instance().video("seqvp8.mkv", fixture);
                       },
                       50}),
    [](const ::testing::TestParamInfo<SequentialCase>& info) { return std::string(info.param.name); });

TEST(VideoRequests, AJumpSeeksOnceAndLandsOnTheFrame)
{
    VideoSpec reordered = silentVideo(kLongFrames, 60);
    reordered.bFrames = 2;
    const QString files[] = {longVideo(), ReaderFixtures::instance().video("longb.mp4", reordered)};
    for (const QString& file : files) {
        // Frame 60 is the last before the key frame at 61: a seek aimed at its end, or at its
        // start by decode time when B-frames delay the pictures, would land on 61.
        for (int target : {60, 61, 100, kLongFrames - 1}) {
            SCOPED_TRACE(qPrintable(file));
            auto reader = openThumbnailReader(file, kSize);
            ASSERT_EQ(shownFrame(pictureOf(*reader, 10), kLongFrames), 10);
            // Frame 60 needs the key frame at 1, which the decoder has passed: it decodes on.
            const int seeks = target == 60 ? 0 : 1;
            EXPECT_EQ(shownFrame(pictureOf(*reader, target), kLongFrames), target) << target;
            EXPECT_EQ(reader->seekCount(), seeks) << target;
            EXPECT_EQ(shownFrame(pictureOf(*reader, target + 1), kLongFrames), target + 1) << "then on in order";
            EXPECT_EQ(reader->seekCount(), seeks) << target;
        }
        // Back to 60 from 100 the seek cannot be avoided, and must not land on 61.
        auto reader = openThumbnailReader(file, kSize);
        ASSERT_EQ(shownFrame(pictureOf(*reader, 100), kLongFrames), 100);
        const int seeks = reader->seekCount();
        EXPECT_EQ(shownFrame(pictureOf(*reader, 60), kLongFrames), 60);
        EXPECT_EQ(reader->seekCount(), seeks + 1);
    }
}

TEST(VideoRequests, AJumpInsideTheDecodersKeyFrameIntervalDecodesOnWithoutSeeking)
{
    auto reader = openThumbnailReader(longVideo(), kSize);
    ASSERT_EQ(shownFrame(pictureOf(*reader, 65), kLongFrames), 65);
    const int seeks = reader->seekCount();
    // 115 lies 50 frames ahead, but its key frame (61) is behind the decoder.
    EXPECT_EQ(shownFrame(pictureOf(*reader, 115), kLongFrames), 115);
    EXPECT_EQ(reader->seekCount(), seeks);
    // 185 needs the key frame at 181, ahead of the decoder: seeking there is sooner.
    EXPECT_EQ(shownFrame(pictureOf(*reader, 185), kLongFrames), 185);
    EXPECT_EQ(reader->seekCount(), seeks + 1);
}

TEST(VideoRequests, ServedPicturesWellBeforeTheRequestLeaveTheCache)
{
    auto reader = openThumbnailReader(longVideo(), kSize);
    for (int k = 1; k <= 30; ++k)
        ASSERT_TRUE(pictureOf(*reader, k)) << k;
    // Frames more than five before the request are let go as it is served, so the decode
    // thread keeps working ahead instead of resting until a request misses.
    EXPECT_GE(reader->m_mapCacheVideoFrame.front(), 30 - 5);
    EXPECT_EQ(reader->seekCount(), 0);
}

TEST(VideoRequests, ARequestMadeWhileAnotherSeekSettlesGetsItsOwnFrame)
{
    auto reader = openThumbnailReader(longVideo(), kSize);
    ASSERT_EQ(shownFrame(pictureOf(*reader, 100), kLongFrames), 100);
    // A seek for frame 200 (key frame 181) is under way when frame 110 is asked for: the
    // pictures from 181 on must not stand in for 110.
    reader->videoRequestFrame = 200;
    bool sought = false;
    reader->readFramePushQueue(200, true, sought);
    ASSERT_TRUE(sought);
    EXPECT_EQ(shownFrame(pictureOf(*reader, 110), kLongFrames), 110);
    EXPECT_EQ(shownFrame(pictureOf(*reader, 111), kLongFrames), 111);
}

TEST(VideoRequests, ARequestBehindTheCacheSeeksBack)
{
    auto reader = openThumbnailReader(longVideo(), kSize);
    for (int k = 1; k <= 40; ++k)
        ASSERT_EQ(shownFrame(pictureOf(*reader, k), kLongFrames), k);
    ASSERT_EQ(reader->seekCount(), 0);
    // Frame 20 has long left the cache.
    EXPECT_EQ(shownFrame(pictureOf(*reader, 20), kLongFrames), 20);
    EXPECT_EQ(reader->seekCount(), 1);

    ASSERT_EQ(shownFrame(pictureOf(*reader, 200), kLongFrames), 200);
    EXPECT_EQ(shownFrame(pictureOf(*reader, 130), kLongFrames), 130);
    EXPECT_EQ(reader->seekCount(), 3);
}

TEST(VideoRequests, PastTheEndOfAFreshReaderGivesTheLastFrame)
{
    auto reader = openThumbnailReader(ReaderFixtures::instance().video("seq.mp4", silentVideo(90, 30)), kSize);
    std::shared_ptr<Frame> frame = pictureOf(*reader, 1000);
    EXPECT_EQ(shownFrame(frame, 90), 90);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 90);
    EXPECT_EQ(shownFrame(pictureOf(*reader, 89), 90), 89);
}

TEST(VideoRequests, FramesWithoutAPictureRepeatThePictureBefore)
{
    // Pictures 2 and 3 (frames 3 and 4) are left out; the container keeps the times of the rest.
    const QString path = ReaderFixtures::instance().ffmpeg(
        "gap.mkv", {"-f", "lavfi", "-i",
                    "color=c=black:s=160x90:r=30:d=1,format=rgb24,geq=r='mod(N*67+20\\,256)':g='mod(N*131+90\\,256)':"
                    "b='mod(N*29+160\\,256)',select='not(between(n\\,2\\,3))'",
                    "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    auto reader = openThumbnailReader(path, kSize);
    const int expected[] = {1, 2, 2, 2, 5, 6, 7};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(shownFrame(pictureOf(*reader, k), 30), expected[k - 1]) << "frame " << k;
}

TEST(VideoRequests, ThumbnailFramesArePixelsScaledIntoTheBox)
{
    auto reader = std::make_unique<FFmpegReader>(longVideo(), FFmpegReader::ThumbnailMode, 4, 80, 80,
                                                 Qt::KeepAspectRatio);
    reader->Open();
    std::shared_ptr<Frame> frame = pictureOf(*reader, 5);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->dst_width, 80);
    EXPECT_EQ(frame->dst_height, 45);
    EXPECT_EQ(frame->texture_id, 0u);
    EXPECT_EQ(frame->fbo_idx, -1);
    EXPECT_EQ(shownFrame(frame, kLongFrames), 5);
}

TEST(VideoRequests, ClosedReaderAnswersAtOnceAndStartsNoThread)
{
    FFmpegReader reader(longVideo(), FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::KeepAspectRatio);
    EXPECT_FALSE(reader.GetFrame(1));
    EXPECT_FALSE(reader.videoThread.isRunning());

    reader.Open();
    ASSERT_TRUE(pictureOf(reader, 1));
    EXPECT_TRUE(reader.videoThread.isRunning());
    reader.Close(true);
    EXPECT_FALSE(reader.videoThread.isRunning());
    EXPECT_EQ(reader.m_mapCacheVideoFrame.size(), 0);
    EXPECT_FALSE(reader.GetFrame(2));

    reader.Open();
    EXPECT_EQ(shownFrame(pictureOf(reader, 2), kLongFrames), 2) << "a reopened reader starts afresh";
}

} // namespace
