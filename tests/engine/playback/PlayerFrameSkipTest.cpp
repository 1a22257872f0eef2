#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "OwnDisplay.h"
#include "PlaybackFixture.h"
#include "SlowPictureReader.h"

// Pictures slower than real time: the player composes the frame its clock has reached instead
// of every frame in turn, and seeks still show the frame sought.

using PlayerFrameSkip = PlaybackFixture;
// Its tests read the display widget back from the screen.
static const bool kPlayerFrameSkipOnOwnDisplay = OwnDisplay::askFor("PlayerFrameSkip");

TEST_F(PlayerFrameSkip, SlowPicturesFollowTheClockAndTheLastFrameIsShown)
{
    SlowPictureReader* reader = place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 3.0f); // 1..60
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 60, 15000));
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
    place(QStringLiteral("clip"), 0.0f, 0.0f, 3.0f);
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 60, 10000));
    EXPECT_EQ(reported(positions).size(), 60u);
}

TEST_F(PlayerFrameSkip, ASeekWhileBehindShowsTheFrameSoughtAndGoesOnFromThere)
{
    SlowPictureReader* reader = place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 5.0f); // 1..100
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 40, 10000));

    // Backwards: the clock starts again at the frame sought, so the time played before
    // must not pull the picture forward.
    const int before = positions.count();
    m_player->seek(10);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<qint64> all = reported(positions);
            const auto sought = std::find(all.begin() + before, all.end(), 10);
            return sought != all.end() && sought + 1 != all.end();
        },
        5000));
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
