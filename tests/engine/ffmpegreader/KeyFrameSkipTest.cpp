#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGLFormat>
#include <QImage>

#include <memory>
#include <vector>

#include "ReaderFixtures.h"
#include "RenderContext.h"
#include "model/Frame.h"
#include "model/ObjectKey.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/ScalingFlags.h"
#include "render/GLDisplayWidget.h"

// A player behind its clock sets a picture deadline: a reader far behind then skips its
// pictures to a key frame without seeking the input, shows older pictures until the key
// frame's comes, and its sound reads on as if nothing happened.

namespace {

const QSize kSkipCanvas(160, 90);
constexpr int kSkipFrames = 240; // key frames at 1, 61, 121 and 181
constexpr long long kSkipSoundFrames = 90;

QDeadlineTimer deadlinePassed()
{
    return QDeadlineTimer(0);
}

// A deadline a decoder that keeps up always meets.
QDeadlineTimer deadlineMet()
{
    return QDeadlineTimer(20000);
}

class KeyFrameSkip : public ::testing::Test
{
protected:
    KeyFrameSkip()
        : m_context(kSkipCanvas)
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
        , m_timeline(m_display.get(), kSkipCanvas.width(), kSkipCanvas.height(), Fraction(30, 1), 44100, 2,
                     CHANNEL_LAYOUT_STEREO)
    {
        m_context.widget().makeCurrent();
        m_timeline.setPlayback(true);
    }

    ~KeyFrameSkip() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    static QString video()
    {
        MediaFixtures::VideoSpec fixture;
        fixture.frames = kSkipFrames;
        fixture.keyInterval = 60;
        fixture.bFrames = 2;
        fixture.size = QSize(320, 180);
        return ReaderFixtures::instance().video("keyframeskip.mp4", fixture);
    }

    FFmpegReader* openReader()
    {
        bool existed = false;
        FFmpegReader* reader = FFmpegReader::NewObject({&m_timeline, "clip_reader"}, existed);
        if (reader) {
            reader->setFileName(video(), true, ScalingFlags::preview(), false, false, false);
            reader->Open();
        }
        return reader;
    }

    // Picture n with the deadline a player would set; asked again when a request ran out of
    // time on a loaded machine.
    std::shared_ptr<Frame> pictureBy(FFmpegReader& reader, long long number, QDeadlineTimer deadline)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_timeline.setPictureDeadline(deadline);
            std::shared_ptr<Frame> frame = reader.GetFrame(number);
            m_timeline.setPictureDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
            if (frame)
                return frame;
        }
        return nullptr;
    }

    // Which frame of the video a placed picture shows; 0 without one.
    int shown(const std::shared_ptr<Frame>& frame)
    {
        if (!frame || frame->fbo_idx < 0)
            return 0;
        m_context.widget().makeCurrent();
        const QImage placed = m_context.readEntry(frame->fbo_idx);
        return MediaFixtures::nearestFrame(placed.pixelColor(kSkipCanvas.width() / 2, kSkipCanvas.height() / 2), kSkipFrames) + 1;
    }

    // Asks for picture `number` past its deadline (a player far behind) until the key frame of
    // the skip is decoded; false after 20 s.
    bool skipDone(FFmpegReader& reader, long long number, long long key)
    {
        QElapsedTimer clock;
        clock.start();
        while (!reader.m_mapCacheVideoFrame.find(key)) {
            if (clock.elapsed() > 20000)
                return false;
            pictureBy(reader, number, deadlinePassed());
            reader.m_mapCacheVideoFrame.waitFor(key, 5);
        }
        return true;
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    Timeline m_timeline;
};

// Sound frame n, asked again when a player's 100 ms limit ran out on a loaded machine.
std::shared_ptr<Frame> skipSound(FFmpegReader& reader, long long number)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (std::shared_ptr<Frame> frame = reader.GetAudioFrame(number))
            return frame;
    }
    return nullptr;
}

std::vector<float> skipSamples(const std::shared_ptr<Frame>& frame)
{
    std::vector<float> samples;
    for (int channel = 0; channel < 2; ++channel) {
        const float* data = frame->GetAudioSamples(channel);
        samples.insert(samples.end(), data, data + frame->GetAudioSamplesCount());
    }
    return samples;
}

TEST_F(KeyFrameSkip, PicturesSkipAheadWhileTheSoundReadsOnUnchanged)
{
    // What the sound holds when nothing skips.
    std::vector<std::vector<float>> expected;
    {
        FFmpegReader plain(video(), FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
        plain.Open();
        for (long long n = 1; n <= kSkipSoundFrames; ++n) {
            std::shared_ptr<Frame> sound = skipSound(plain, n);
            ASSERT_TRUE(sound) << n;
            expected.push_back(skipSamples(sound));
        }
    }

    FFmpegReader* reader = openReader();
    ASSERT_TRUE(reader && reader->IsOpen());
    ASSERT_TRUE(reader->info.has_audio);
    for (long long n = 1; n <= 10; ++n) {
        ASSERT_TRUE(pictureBy(*reader, n, deadlineMet())) << n;
        std::shared_ptr<Frame> sound = skipSound(*reader, n);
        ASSERT_TRUE(sound) << n;
        EXPECT_EQ(skipSamples(sound), expected[n - 1]) << n;
    }
    const long long soundRead = reader->audioThread.audioProcessingNumber;

    // The pictures fall far behind: they go on at the key frame at 121.
    ASSERT_TRUE(skipDone(*reader, 100, 121));
    EXPECT_EQ(reader->seekCount(), 0) << "the input was not sought";
    EXPECT_GE(reader->audioThread.audioProcessingNumber, soundRead) << "the sound was not sent back";
    for (long long n = 11; n <= kSkipSoundFrames; ++n) {
        std::shared_ptr<Frame> sound = skipSound(*reader, n);
        ASSERT_TRUE(sound) << n;
        EXPECT_EQ(skipSamples(sound), expected[n - 1]) << "sound frame " << n;
    }
    EXPECT_EQ(reader->seekCount(), 0);
}

TEST_F(KeyFrameSkip, FarBehindOlderPicturesComeAtOnceThenTheKeyFrameThenEveryFrame)
{
    FFmpegReader* reader = openReader();
    ASSERT_TRUE(reader && reader->IsOpen());
    for (long long n = 1; n <= 10; ++n)
        ASSERT_EQ(shown(pictureBy(*reader, n, deadlineMet())), n);

    // Past the deadline the request does not wait for frame 100: it shows what it has from
    // before it.
    const std::shared_ptr<Frame> older = pictureBy(*reader, 100, deadlinePassed());
    ASSERT_TRUE(older);
    EXPECT_GE(shown(older), 10);
    EXPECT_LT(shown(older), 100);
    ASSERT_TRUE(skipDone(*reader, 100, 121));

    // Up to the key frame, the frames skipped over never show; from it, every frame is its own.
    for (long long n = 101; n <= 120; ++n) {
        const int picture = shown(pictureBy(*reader, n, deadlinePassed()));
        EXPECT_GE(picture, 10) << n;
        EXPECT_LT(picture, 100) << n;
    }
    for (long long n = 121; n <= 150; ++n)
        EXPECT_EQ(shown(pictureBy(*reader, n, deadlineMet())), n);
    EXPECT_EQ(reader->seekCount(), 0);
    EXPECT_EQ(reader->videoThread.skipTarget(), 0);
}

TEST_F(KeyFrameSkip, AReaderBehindFromItsStartShowsItsFirstPictureUntilItsKeyFrame)
{
    // A player far ahead of a decoder that has decoded nothing yet (4K on one core): the first
    // picture is shown rather than none until the skip to the key frame at 121 ends.
    FFmpegReader* reader = openReader();
    ASSERT_TRUE(reader && reader->IsOpen());
    std::shared_ptr<Frame> first;
    QElapsedTimer clock;
    clock.start();
    while (!first && clock.elapsed() < 20000)
        first = pictureBy(*reader, 100, deadlinePassed());
    ASSERT_TRUE(first);
    EXPECT_LT(shown(first), 100);
    EXPECT_EQ(reader->seekCount(), 0);
}

TEST_F(KeyFrameSkip, WithoutADeadlineTheFrameAskedForComesEvenDuringASkip)
{
    struct Case {
        const char* what;
        long long skipTo;
        long long asked;
    };
    // A sought frame, or the first picture after Play, is shown as it is: a skip under way
    // gives way to a seek.
    const Case cases[] = {
        {"a frame the skip drops", 200, 130},
        {"a frame past the skip's target", 100, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_timeline.Begin();
        m_timeline.End();
        FFmpegReader* reader = openReader();
        ASSERT_TRUE(reader && reader->IsOpen());
        for (long long n = 1; n <= 10; ++n)
            ASSERT_EQ(shown(pictureBy(*reader, n, deadlineMet())), n);
        reader->videoThread.skipToKeyFrame(c.skipTo);
        EXPECT_EQ(shown(pictureBy(*reader, c.asked, QDeadlineTimer(QDeadlineTimer::Forever))), c.asked);
        EXPECT_EQ(shown(pictureBy(*reader, c.asked + 1, QDeadlineTimer(QDeadlineTimer::Forever))), c.asked + 1);
    }
}

} // namespace
