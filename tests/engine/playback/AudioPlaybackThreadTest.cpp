#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <SDL.h>

#include <memory>
#include <vector>

#include "LogCapture.h"
#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/Timeline.h"
#include "playback/AudioPlaybackThread.h"

// The audio thread on SDL's dummy driver: the device format, the queue kept a few frames
// ahead, seeks and pauses handed over without losing a wake-up, and the sample conversion.

namespace {

constexpr int kFrameBytes = 8820; // 44100 Hz, stereo, 16-bit, 20 frames per second
// For anything the loop does on its own: a loaded machine may leave it without a core for
// seconds.
constexpr int kLoopWaitMs = 30000;

TEST(AudioFormat, FrameBytesAndIdleSleepFollowTheRate)
{
    struct Case {
        int channels;
        int sampleRate;
        double fps;
        int bytes;
        int sleep;
    };
    const Case cases[] = {
        {2, 44100, 20.0, 8820, 16},
        {2, 48000, 25.0, 7680, 13},
        {2, 44100, 30.0, 5880, 11},
        {1, 44100, 30000.0 / 1001.0, 2943, 11}, // 2942.94 rounds up
        {6, 48000, 24.0, 24000, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioPlaybackThread::bytesPerFrameOf(c.channels, c.sampleRate, c.fps), c.bytes) << c.fps;
        EXPECT_EQ(AudioPlaybackThread::idleSleepOf(c.fps), c.sleep) << c.fps;
    }
}

TEST(AudioFormat, SamplesBecomeSixteenBitWithoutWrappingRound)
{
    const std::vector<float> in = {-1.0f, 0.5f, 0.0f, -0.5f, 0.99999f, -0.00001f, 1.0f, 1.5f, -1.5f, 40.0f};
    const std::vector<qint16> expected = {-32768, 16384, 0, -16384, 32767, 0, 32767, 32767, -32768, 32767};
    std::vector<qint16> out(in.size());
    AudioPlaybackThread::convertToS16(in.data(), static_cast<int>(in.size()), out.data());
    EXPECT_EQ(out, expected);
}

class AudioThread : public ::testing::Test
{
protected:
    AudioThread() { EXPECT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError(); }

    ~AudioThread() override
    {
        if (m_thread) {
            m_thread->stopPlayback();
            m_thread.reset();
        }
        m_timeline.Begin();
        m_timeline.End();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void place(float seconds, int sampleRate = 44100)
    {
        TestPatternReader::Options options;
        options.fps = Fraction(20, 1);
        options.frames = 2000;
        options.sampleRate = sampleRate;
        options.hasVideo = false;
        m_readers.push_back(std::make_unique<TestPatternReader>(options));
        bool existed = false;
        Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, QStringLiteral("clip%1").arg(m_readers.size())}, existed);
        clip->end = seconds;
        clip->Reader(m_readers.back().get());
        m_timeline.AddClip(clip);
    }

    AudioPlaybackThread& start()
    {
        m_thread = std::make_unique<AudioPlaybackThread>(&m_timeline, nullptr);
        m_thread->start();
        return *m_thread;
    }

    Uint32 queued() const { return SDL_GetQueuedAudioSize(m_thread->audioDevice()); }

    std::vector<std::unique_ptr<TestPatternReader>> m_readers;
    Timeline m_timeline{nullptr, 64, 32, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO};
    std::unique_ptr<AudioPlaybackThread> m_thread;
};

TEST_F(AudioThread, OpensAQueueModeDeviceForTheTimelineFormat)
{
    place(2.0f);
    LogCapture log;
    AudioPlaybackThread& thread = start();
    EXPECT_NE(thread.audioDevice(), 0u);
    EXPECT_EQ(thread.bytesPerFrame(), kFrameBytes);
    EXPECT_TRUE(
        log.contains(QStringLiteral(" sdl_channels:  2  sdl_sample_rate:  44100  SDL_AUDIO_BUFFER_SIZE:  1024")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.ringCapacity() != 0; }, kLoopWaitMs));
    EXPECT_EQ(thread.ringCapacity(), kFrameBytes + 100);
    EXPECT_TRUE(log.contains(QStringLiteral("AudioPlaybackThread::run sleepTime:  16  bytes_per_frame:  8820")));
}

TEST_F(AudioThread, KeepsTheDeviceQueueAFewFramesAhead)
{
    place(3.0f);
    AudioPlaybackThread& thread = start();
    // Watched until the device has played twenty frames, however long the loop takes to get
    // there.
    Uint32 deepest = 0;
    QElapsedTimer clock;
    clock.start();
    while (thread.getCurrentAudioFramePosition() <= 20 && clock.elapsed() < kLoopWaitMs) {
        deepest = std::max(deepest, queued());
        QTest::qWait(2);
    }
    EXPECT_GE(deepest, 5u * kFrameBytes) << "five frames go out without waiting";
    EXPECT_LE(deepest, 6u * kFrameBytes) << "never more than the five waiting and the one added";
    EXPECT_GT(thread.getCurrentAudioFramePosition(), 20) << "the device drains and the loop follows";
}

TEST_F(AudioThread, SeekClearsTheQueueAndIsAcknowledged)
{
    place(5.0f);
    AudioPlaybackThread& thread = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued() >= 4u * kFrameBytes; }, kLoopWaitMs));

    // At speed 0 the loop idles with the device paused: what is queued stays. The loop pauses
    // the device on its next turn, whenever it gets a core.
    thread.setSpeed(0.0f);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return SDL_GetAudioDeviceStatus(thread.audioDevice()) == SDL_AUDIO_PAUSED; }, kLoopWaitMs));
    const Uint32 held = queued();
    EXPECT_GT(held, 0u);
    QTest::qWait(100);
    EXPECT_EQ(queued(), held);

    thread.handOverSeek(40);
    EXPECT_EQ(thread.getCurrentAudioFramePosition(), 40);
    EXPECT_EQ(queued(), 0u) << "the seek was acknowledged after the queue was cleared";

    thread.setSpeed(1.0f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.getCurrentAudioFramePosition() > 45; }, kLoopWaitMs));
}

TEST_F(AudioThread, PauseAndSeekHandOversAreNeverMissed)
{
    place(30.0f);
    AudioPlaybackThread& thread = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued() > 0; }, kLoopWaitMs));
    thread.setWait(true);
    // Each call returns only through an acknowledgement of the loop; an acknowledgement sent
    // between two calls must not be taken for the next one, nor a wake-up lost.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(thread.waiteRealPaused(), 0);
    for (int frame = 100; frame < 150; ++frame) {
        thread.handOverSeek(frame);
        EXPECT_EQ(thread.getCurrentAudioFramePosition(), frame);
    }
    EXPECT_EQ(queued(), 0u);
}

TEST_F(AudioThread, HandOversReturnAtOnceWithoutALoop)
{
    place(1.0f);
    AudioPlaybackThread thread(&m_timeline, nullptr);
    EXPECT_EQ(thread.waiteRealPaused(), 0);
    thread.handOverSeek(7);
    EXPECT_EQ(thread.getCurrentAudioFramePosition(), 1);
    EXPECT_EQ(thread.updateSeekPosition(-1), -1) << "nothing is left pending for a later run";
}

TEST_F(AudioThread, ALargerFrameRemakesTheRing)
{
    // Without a frame mapper the reader's 45000 Hz frames reach the mix as they are: 2250
    // samples per channel, 9000 bytes.
    m_timeline.autoMapClips = false;
    place(2.0f, 45000);
    LogCapture log;
    AudioPlaybackThread& thread = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.ringCapacity() == 9100; }, kLoopWaitMs));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "AudioPlaybackThread::run error bufbytes_per_frame:  8920 realbytes_per_frame: 9000 samplestotal:  0")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued() >= 5u * 9000u; }, kLoopWaitMs)) << "the sound goes on";
}

TEST_F(AudioThread, ALoopWithoutTimelineEndsAtOnce)
{
    LogCapture log;
    AudioPlaybackThread thread(nullptr, nullptr);
    thread.start();
    ASSERT_TRUE(thread.wait(kLoopWaitMs));
    EXPECT_TRUE(log.contains(QStringLiteral("AudioPlaybackThread::run error reader is null ")));
    thread.initial(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("AudioPlaybackThread::initial error r is null")));
}

} // namespace
