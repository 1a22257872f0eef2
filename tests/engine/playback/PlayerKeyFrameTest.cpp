#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

#include "MediaFixtures.h"
#include "PlaybackFixture.h"
#include "readers/FFmpegReader.h"
#include "readers/ScalingFlags.h"

// A player whose clock runs far ahead of a video's decoder: the position keeps the clock, the
// picture stays on what was decoded until the decoder has skipped to a key frame, and from there
// every frame shows again once the decoder keeps up. The clock is moved on by hand.

namespace {

// A file reader that notes which picture each request got.
class RecordingReader : public FFmpegReader
{
public:
    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        std::shared_ptr<Frame> frame = FFmpegReader::GetFrame(number);
        QMutexLocker lock(&m_mutex);
        m_given[number] = frame ? frame->number : 0;
        return frame;
    }

    long long givenFor(long long number)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_given.find(number);
        return found == m_given.end() ? -1 : found->second;
    }

private:
    QMutex m_mutex;
    std::map<long long, long long> m_given;
};

class PlayerKeyFrame : public PlaybackFixture
{
protected:
    ~PlayerKeyFrame() override
    {
        // The threads and the clip go before the reader.
        m_player.reset();
        m_timeline->Begin();
        m_timeline->End();
    }

    // 20 s at the timeline's rate with sound, a key frame every 2 s (frames 1, 41, 81, 121 ...),
    // on the main track from its first frame: timeline frame n shows source frame n.
    bool placeVideo()
    {
        MediaFixtures::VideoSpec fixture;
        fixture.frames = 400;
        fixture.fps = kFps;
        fixture.keyInterval = 40;
        fixture.bFrames = 2;
        const QString path = m_folder.filePath(QStringLiteral("keyframes.mp4"));
        QString error;
        if (!MediaFixtures::makeVideo(path, fixture, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        m_reader = std::make_unique<RecordingReader>();
        m_reader->m_timeline = m_timeline.get();
        m_reader->SetGLWidget(m_timeline.get());
        m_reader->setFileName(path, true, ScalingFlags::preview(), false, false, false);
        bool existed = true;
        Clip* clip = Clip::NewObject(ObjectKey{m_timeline.get(), QStringLiteral("clip")}, existed);
        clip->position = 0.0f;
        clip->start = 0.0f;
        clip->end = 20.0f;
        clip->Reader(m_reader.get());
        m_timeline->AddClip(clip);
        return true;
    }

    // Waits until the reader has decoded picture `number` (a decoder that keeps up).
    bool decoded(long long number)
    {
        return QTest::qWaitFor([&] { return static_cast<bool>(m_reader->m_mapCacheVideoFrame.find(number)); },
                               kWaitMs);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<RecordingReader> m_reader;
};

} // namespace

TEST_F(PlayerKeyFrame, FarBehindTheClockItShowsTheKeyFrameThenEveryFrameAgain)
{
    ASSERT_TRUE(placeVideo());
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    for (int n = 2; n <= 10; ++n) {
        advance(1);
        ASSERT_TRUE(waitForPosition(positions, n));
    }

    // Ninety frames late at once: the position goes to the frame due, the picture stays on what
    // the decoder has until it reaches the key frame at 121.
    advance(90);
    ASSERT_TRUE(waitForPosition(positions, 100));
    for (int n = 101; n <= 120; ++n) {
        advance(1);
        ASSERT_TRUE(waitForPosition(positions, n));
    }
    ASSERT_TRUE(decoded(121));
    for (int n = 121; n <= 140; ++n) {
        ASSERT_TRUE(decoded(n));
        advance(1);
        ASSERT_TRUE(waitForPosition(positions, n));
    }

    EXPECT_TRUE(strictlyRising(reported(positions)));
    for (int n = 100; n <= 120; ++n) {
        const long long picture = m_reader->givenFor(n);
        EXPECT_GE(picture, 10) << "position " << n << " shows a picture decoded before the skip";
        EXPECT_LT(picture, 100) << "position " << n << " shows a picture decoded before the skip";
    }
    for (int n = 121; n <= 140; ++n)
        EXPECT_EQ(m_reader->givenFor(n), n) << "position " << n;
    EXPECT_EQ(m_reader->seekCount(), 0) << "the input was never sought: the sound read on";
}
