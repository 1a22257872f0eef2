#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "PlaybackFixture.h"

// What a player sends to the sound device, written to a file by SDL's disk driver.

namespace {

// Sets an environment variable for the life of the object.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char* name, const QByteArray& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

using StereoSample = std::pair<qint16, qint16>;

qint16 sixteenBit(float value)
{
    const float scaled = std::trunc(value * 32768.0f);
    return static_cast<qint16>(std::max(-32768.0f, std::min(32767.0f, scaled)));
}

std::vector<StereoSample> readStereo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<StereoSample> samples(static_cast<size_t>(bytes.size()) / 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto* pair = reinterpret_cast<const qint16*>(bytes.constData()) + 2 * i;
        samples[i] = {pair[0], pair[1]};
    }
    return samples;
}

// Whether `written` is `expected` with only silence around it and between its samples (the
// device plays silence whenever its queue is empty). How many expected samples were found
// goes to `found`.
bool isExpectedWithSilence(const std::vector<StereoSample>& written, const std::vector<StereoSample>& expected,
                           size_t* found)
{
    const StereoSample silence{0, 0};
    size_t next = 0;
    for (const StereoSample& sample : written) {
        if (next < expected.size() && sample == expected[next])
            ++next;
        else if (sample != silence)
            break;
    }
    *found = next;
    return next == expected.size();
}

// Pictures after the first take 130 ms of the player's clock, more than two periods: a request
// returns once the clock has moved on that far (or, so that a failing test cannot hang, after a
// limit in real time). The first comes at once: the sound, which moves the clock, starts with it.
// Once `paced` is cleared (the clock no longer moves), every picture comes at once.
class ClockPacedPictureReader : public TestPatternReader
{
public:
    using TestPatternReader::TestPatternReader;

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        if (time && paced && !pictureRequests.empty()) {
            const qint64 until = time->load() + 130'000'000;
            QElapsedTimer waited;
            waited.start();
            while (paced && time->load() < until && waited.elapsed() < 30000)
                QThread::msleep(1);
        }
        return TestPatternReader::GetFrame(number);
    }

    std::shared_ptr<std::atomic<qint64>> time; // set before play
    std::atomic<bool> paced{true};
};

// The timeline's sound, frames 1 .. last, as the device gets it.
std::vector<StereoSample> soundOf(Timeline& timeline, long long last)
{
    std::vector<StereoSample> expected;
    for (long long n = 1; n <= last; ++n) {
        const std::shared_ptr<Frame> frame = timeline.GetAudioFrame(n);
        if (!frame)
            return {};
        int samples = 0;
        float* interleaved = frame->GetInterleavedAudioSamples(0, &samples);
        for (int i = 0; i < samples; ++i)
            expected.emplace_back(sixteenBit(interleaved[2 * i]), sixteenBit(interleaved[2 * i + 1]));
        delete[] interleaved;
    }
    return expected;
}

} // namespace

// The player's clock is held and moved on by the test to the end of the sound the device has
// written so far: sound behind the clock would be left out, and against this clock it never
// is, however slowly a loaded machine lets SDL's disk driver take samples.
class PlayerSound : public PlaybackFixture
{
protected:
    static constexpr qint64 kSamplesPerFrame = 44100 / kFps;

    // The device writes to `path`; the player plays frames 1 .. frames of a clip of `Reader`.
    template <typename Reader = TestPatternReader>
    Reader* setUpSound(const QString& path, long long frames)
    {
        // SDL reads its driver when the audio subsystem starts (with the player) and the file
        // when the device opens (with the timeline).
        EnvironmentOverride driver("SDL_AUDIODRIVER", "disk");
        EnvironmentOverride file("SDL_DISKAUDIOFILE", QFile::encodeName(path));
        m_player.reset();
        m_player = std::make_unique<Player>();
        holdTime();
        Reader* reader = place<Reader>(QStringLiteral("clip"), 0.0f, 0.0f, static_cast<float>(frames) / kFps);
        m_expected = soundOf(*m_timeline, frames);
        openPlayer();
        return reader;
    }

    // Moves the clock on to the end of the expected sound found in the device's file; whether
    // all of it is there.
    bool followSound(const QString& path, size_t* found)
    {
        const bool whole = isExpectedWithSilence(readStereo(path), m_expected, found);
        const qint64 played = m_start + static_cast<qint64>(*found) * kPeriodNanos / kSamplesPerFrame;
        if (played > m_time->load())
            *m_time = played;
        return whole;
    }

    const qint64 m_start = m_time->load();
    std::vector<StereoSample> m_expected;
};

TEST_F(PlayerSound, TheDeviceGetsEveryFramesAudioInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sound.raw"));
    setUpSound(path, 20);
    ASSERT_EQ(m_expected.size(), 20u * 2205u);

    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    // The device goes on playing silence after the timeline's sound; wait until it is all out.
    size_t found = 0;
    // Checked on the closed file below.
    static_cast<void>(QTest::qWaitFor([&] { return followSound(path, &found); }, kWaitMs));
    ASSERT_TRUE(waitForPosition(positions, 20));
    m_player.reset(); // closes the device and its file

    const std::vector<StereoSample> written = readStereo(path);
    EXPECT_TRUE(isExpectedWithSilence(written, m_expected, &found))
        << found << " of " << m_expected.size() << " samples found in " << written.size();
}

TEST_F(PlayerSound, PicturesThatSkipFramesLeaveTheSoundWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sound.raw"));
    ClockPacedPictureReader* reader = setUpSound<ClockPacedPictureReader>(path, 40);
    reader->time = m_time;
    ASSERT_EQ(m_expected.size(), 40u * 2205u);

    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    size_t found = 0;
    static_cast<void>(QTest::qWaitFor([&] { return followSound(path, &found); }, kWaitMs));
    // The clock stops with the sound: the pictures still to come no longer wait for it, and it
    // goes past the last frame.
    reader->paced = false;
    advance(10);
    ASSERT_TRUE(waitForPosition(positions, 40));
    EXPECT_LT(positions.count(), 40) << "the pictures fell behind and skipped frames";
    m_player.reset();

    const std::vector<StereoSample> written = readStereo(path);
    EXPECT_TRUE(isExpectedWithSilence(written, m_expected, &found))
        << found << " of " << m_expected.size() << " samples found in " << written.size();
}
