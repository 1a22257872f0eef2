#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>

#include "PlaybackFixture.h"
#include "SlowPictureReader.h"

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

// The steady clock at half its pace. SDL's disk driver takes samples a little faster than real
// time, but slower on a loaded machine, and sound that falls behind the player's clock is left
// out: against a clock at half speed the device stays ahead, so every sample reaches it.
qint64 halfSpeed()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count()
           / 2;
}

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

} // namespace

using PlayerSound = PlaybackFixture;

TEST_F(PlayerSound, TheDeviceGetsEveryFramesAudioInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sound.raw"));
    // SDL reads its driver when the audio subsystem starts (with the player) and the file when
    // the device opens (with the timeline).
    EnvironmentOverride driver("SDL_AUDIODRIVER", "disk");
    EnvironmentOverride file("SDL_DISKAUDIOFILE", QFile::encodeName(path));
    m_player.reset();
    m_player = std::make_unique<Player>();
    m_player->setTimeSource(halfSpeed);
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f); // frames 1..20
    std::vector<StereoSample> expected;
    for (long long n = 1; n <= 20; ++n) {
        const std::shared_ptr<Frame> frame = m_timeline->GetAudioFrame(n);
        ASSERT_TRUE(frame);
        int samples = 0;
        float* interleaved = frame->GetInterleavedAudioSamples(0, &samples);
        for (int i = 0; i < samples; ++i)
            expected.emplace_back(sixteenBit(interleaved[2 * i]), sixteenBit(interleaved[2 * i + 1]));
        delete[] interleaved;
    }
    ASSERT_EQ(expected.size(), 20u * 2205u);

    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 20));
    // The device goes on playing silence after the timeline's sound; wait until it is all out.
    size_t found = 0;
    // Checked on the closed file below.
    static_cast<void>(
        QTest::qWaitFor([&] { return isExpectedWithSilence(readStereo(path), expected, &found); }, 10000));
    m_player.reset(); // closes the device and its file

    const std::vector<StereoSample> written = readStereo(path);
    EXPECT_TRUE(isExpectedWithSilence(written, expected, &found))
        << found << " of " << expected.size() << " samples found in " << written.size();
}

TEST_F(PlayerSound, PicturesThatSkipFramesLeaveTheSoundWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sound.raw"));
    EnvironmentOverride driver("SDL_AUDIODRIVER", "disk");
    EnvironmentOverride file("SDL_DISKAUDIOFILE", QFile::encodeName(path));
    m_player.reset();
    m_player = std::make_unique<Player>();
    m_player->setTimeSource(halfSpeed);
    place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 2.0f); // frames 1..40
    std::vector<StereoSample> expected;
    for (long long n = 1; n <= 40; ++n) {
        const std::shared_ptr<Frame> frame = m_timeline->GetAudioFrame(n);
        ASSERT_TRUE(frame);
        int samples = 0;
        float* interleaved = frame->GetInterleavedAudioSamples(0, &samples);
        for (int i = 0; i < samples; ++i)
            expected.emplace_back(sixteenBit(interleaved[2 * i]), sixteenBit(interleaved[2 * i + 1]));
        delete[] interleaved;
    }

    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 40, 10000));
    EXPECT_LT(positions.count(), 40) << "the pictures fell behind and skipped frames";
    size_t found = 0;
    static_cast<void>(
        QTest::qWaitFor([&] { return isExpectedWithSilence(readStereo(path), expected, &found); }, 10000));
    m_player.reset();

    const std::vector<StereoSample> written = readStereo(path);
    EXPECT_TRUE(isExpectedWithSilence(written, expected, &found))
        << found << " of " << expected.size() << " samples found in " << written.size();
}
