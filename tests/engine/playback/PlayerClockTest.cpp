#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "PlaybackFixture.h"

// The player keeps a clock of its own rather than the sound device's pace. Driven by a time
// source the test moves on by hand: the pictures wait while it stands still and skip to the
// frame due when it jumps, every position still reported in order; the sound follows it when
// the device takes samples slower than real time.

using PlayerClock = PlaybackFixture;

TEST_F(PlayerClock, PicturesWaitForTheClockAndSkipToTheFrameDueInOrder)
{
    TestPatternReader* reader = place(QStringLiteral("clip"), 0.0f, 0.0f, 5.0f); // 1..100
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    QTest::qWait(400); // eight periods
    EXPECT_EQ(reported(positions), std::vector<qint64>{1}) << "no frame is due while the clock stands still";

    // Late by ten frames, on time, then late by forty: each late stretch is skipped.
    advance(10);
    ASSERT_TRUE(waitForPosition(positions, 11));
    advance(1);
    ASSERT_TRUE(waitForPosition(positions, 12));
    advance(40);
    ASSERT_TRUE(waitForPosition(positions, 52));
    QTest::qWait(200);
    m_player->pause();

    const std::vector<qint64> expected{1, 11, 12, 52};
    EXPECT_EQ(reported(positions), expected);
    EXPECT_EQ(std::vector<qint64>(reader->pictureRequests.begin(), reader->pictureRequests.end()), expected)
        << "a skipped frame is never composed";
    EXPECT_EQ(heldFrame(), 52);
}

TEST_F(PlayerClock, AClockPastTheEndStopsAtTheLastFrame)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f); // 1..20
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    advance(500);
    ASSERT_TRUE(waitForPosition(positions, 20));
    QTest::qWait(200);
    EXPECT_EQ(reported(positions), (std::vector<qint64>{1, 20}));
}

TEST_F(PlayerClock, ASeekStartsTheClockAgainFromTheFrameSought)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 5.0f); // 1..100
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    advance(30);
    ASSERT_TRUE(waitForPosition(positions, 31));

    // Thirty frames of clock went by before the seek: they must not pull the picture past it.
    m_player->seek(5);
    ASSERT_TRUE(waitForPosition(positions, 5));
    QTest::qWait(300);
    EXPECT_EQ(lastPosition(positions), 5);
    advance(5);
    ASSERT_TRUE(waitForPosition(positions, 10));
    EXPECT_EQ(reported(positions), (std::vector<qint64>{1, 31, 5, 10}));
}

TEST_F(PlayerClock, TheSoundSkipsAheadWhenTheDeviceTakesSamplesSlowerThanTheClock)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // SDL's disk driver takes a 1024-sample buffer every 100 ms: about a quarter of real time.
    const QByteArray previousDriver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(folder.filePath(QStringLiteral("sound.raw"))));
    qputenv("SDL_DISKAUDIODELAY", "100");
    m_player.reset();
    m_player = std::make_unique<Player>();
    qputenv("SDL_AUDIODRIVER", previousDriver);
    TestPatternReader* reader = place(QStringLiteral("clip"), 0.0f, 0.0f, 5.0f); // 1..100
    holdTime();
    openPlayer();
    qunsetenv("SDL_DISKAUDIOFILE");
    qunsetenv("SDL_DISKAUDIODELAY");
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->lastAudioRequest >= 1; }, kWaitMs)) << "the sound started";
    advance(40);
    ASSERT_TRUE(waitForPosition(positions, 41));
    // Paused as soon as the sound has got there: the device takes a frame's samples in about
    // 200 ms, so every moment waited adds frames that the device did have time for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->lastAudioRequest >= 41; }, kWaitMs));
    m_player->pause();

    const std::vector<long long> sound = reader->audioRequests;
    ASSERT_FALSE(sound.empty());
    EXPECT_TRUE(strictlyRising(sound)) << "the sound never goes back";
    EXPECT_EQ(sound.front(), 1);
    EXPECT_GE(sound.back(), 41) << "the sound reached the frame due";
    EXPECT_LT(sound.size(), 20u) << "the frames the device had no time for were left out";
}
