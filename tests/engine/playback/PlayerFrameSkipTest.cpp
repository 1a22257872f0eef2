#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "OwnDisplay.h"
#include "PlaybackFixture.h"
#include "SlowPictureReader.h"

// Pictures slower than real time: the player composes the frame its clock has reached instead
// of every frame in turn, and seeks still show the frame sought. The player's clock is held by
// the test, and each picture takes its time of that clock: the clock starts with the first
// picture shown, so the test moves it on by a period once and the pictures' own time drives
// playing from there.

using PlayerFrameSkip = PlaybackFixture;
// Its tests read the display widget back from the screen.
static const bool kPlayerFrameSkipOnOwnDisplay = OwnDisplay::askFor("PlayerFrameSkip");

TEST_F(PlayerFrameSkip, SlowPicturesFollowTheClockAndTheLastFrameIsShown)
{
    SlowPictureReader* reader = place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 3.0f); // 1..60
    reader->time = m_time;
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    advance(1);
    ASSERT_TRUE(waitForPosition(positions, 60));
    QTest::qWait(300);

    const std::vector<qint64> all = reported(positions);
    EXPECT_TRUE(strictlyRising(all)) << "positions never go back";
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 60) << "the last frame is shown, nothing after it";
    EXPECT_LT(all.size(), 45u) << "at 130 ms a picture, about every third frame is composed";
    EXPECT_EQ(heldFrame(), 60);
    // A skipped frame is never composed: the reader was asked for the positions reported only.
    m_player->pause();
    std::vector<long long> requested = reader->pictureRequests;
    EXPECT_EQ(std::vector<qint64>(requested.begin(), requested.end()), all);
}

TEST_F(PlayerFrameSkip, FastPicturesSkipNothing)
{
    // Each picture takes 30 ms of the clock, the test lets the other 20 ms of its period pass.
    SlowPictureReader* reader = place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 3.0f); // 1..60
    reader->delayMs = 30;
    reader->time = m_time;
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    advance(1);
    for (qint64 n = 2; n <= 60; ++n) {
        ASSERT_TRUE(waitForPosition(positions, n));
        *m_time += kPeriodNanos - 30'000'000;
    }
    EXPECT_EQ(reported(positions).size(), 60u);
}

TEST_F(PlayerFrameSkip, ASeekWhileBehindShowsTheFrameSoughtAndGoesOnFromThere)
{
    SlowPictureReader* reader = place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 5.0f); // 1..100
    reader->time = m_time;
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    advance(1);
    ASSERT_TRUE(waitUntilPlayed(positions, 40));

    // Backwards: the clock starts again at the frame sought, so the time played before
    // must not pull the picture forward.
    const int before = positions.count();
    m_player->seek(10);
    const auto soughtAt = [&](int next) {
        const std::vector<qint64> all = reported(positions);
        const auto sought = std::find(all.begin() + before, all.end(), 10);
        return sought != all.end() && all.end() - sought > next;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return soughtAt(0); }, kWaitMs));
    advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return soughtAt(1); }, kWaitMs));
    std::vector<qint64> after = reported(positions);
    after.erase(after.begin(), std::find(after.begin() + before, after.end(), 10));
    EXPECT_TRUE(strictlyRising(after));
    EXPECT_LE(after[1], 10 + 4) << "playing goes on near the frame sought";

    // While paused the frame sought is composed and held, however far behind the clock was.
    m_player->pause();
    m_player->seek(80);
    ASSERT_TRUE(waitForPosition(positions, 80));
    EXPECT_EQ(reader->pictureRequests.back(), 80);
    EXPECT_EQ(heldFrame(), 80);
    EXPECT_TRUE(shows(TestPatternReader::colourOf(80)));
}
