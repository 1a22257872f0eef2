#include <QSignalSpy>
#include <QTest>

#include "OwnDisplay.h"
#include "PlaybackFixture.h"
#include "SlowPictureReader.h"
#include "playback/PlayState.h"

// The player as the preview drives it: states and signals through open, play, pause, seek,
// frame steps, update and stop, what the display shows, and restarting after the threads ended.

namespace {

std::vector<PlayState> statesOf(const QSignalSpy& spy)
{
    std::vector<PlayState> states;
    for (const QList<QVariant>& arguments : spy)
        states.push_back(arguments.at(0).value<PlayState>());
    return states;
}

} // namespace

using Playback = PlaybackFixture;
// Its tests read the display widget back from the screen.
static const bool kPlaybackOnOwnDisplay = OwnDisplay::askFor("Playback");

TEST_F(Playback, PlaysEveryFrameOnceAndRestsAtTheEnd)
{
    // Held by the test, the clock reaches each frame in turn: a frame shown before its time
    // would leave the position past the one waited for.
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.5f); // frames 1..30
    holdTime();
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 1));
    for (qint64 n = 2; n <= 30; ++n) {
        advance(1);
        ASSERT_TRUE(waitForPosition(positions, n));
    }
    advance(10);
    QTest::qWait(300);

    std::vector<qint64> expected;
    for (qint64 n = 1; n <= 30; ++n)
        expected.push_back(n);
    EXPECT_EQ(reported(positions), expected) << "one position per frame, in order, none after the last";
    EXPECT_EQ(heldFrame(), 30);
    EXPECT_TRUE(shows(TestPatternReader::colourOf(30)));
}

TEST_F(Playback, StatesAndSignalsThroughAPreviewSession)
{
    TestPatternReader* reader = place(QStringLiteral("clip"), 0.0f, 0.0f, 2.0f); // frames 1..40
    holdTime();
    QSignalSpy states(m_player.get(), &Player::sigPlayStateChanged);
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    openPlayer();
    EXPECT_EQ(statesOf(states), std::vector<PlayState>{StateOpened});

    m_player->play();
    EXPECT_EQ(statesOf(states).back(), StatePlaying);
    ASSERT_TRUE(waitForPosition(positions, 1));
    advance(4);
    ASSERT_TRUE(waitUntilPlayed(positions, 5));

    m_player->pause();
    EXPECT_EQ(statesOf(states).back(), StatePaused);
    QCoreApplication::processEvents(); // positions queued before the pause
    const int reportedBeforeWait = positions.count();
    const size_t requestsBeforeWait = reader->pictureRequests.size();
    QTest::qWait(250);
    EXPECT_EQ(positions.count(), reportedBeforeWait) << "paused: no position moves";
    EXPECT_EQ(reader->pictureRequests.size(), requestsBeforeWait) << "paused: no frame is fetched";

    // A seek while paused shows the frame sought, once, and holds it.
    m_player->seek(25);
    ASSERT_TRUE(waitForPosition(positions, 25));
    EXPECT_TRUE(shows(TestPatternReader::colourOf(25)));
    EXPECT_EQ(heldFrame(), 25);
    QTest::qWait(200);
    EXPECT_EQ(lastPosition(positions), 25);

    m_player->nextFrame();
    ASSERT_TRUE(waitForPosition(positions, 26));
    EXPECT_TRUE(shows(TestPatternReader::colourOf(26)));
    m_player->preFrame();
    ASSERT_TRUE(waitForPosition(positions, 25));
    EXPECT_TRUE(shows(TestPatternReader::colourOf(25)));

    // update renders the current frame again without reporting a position.
    m_player->pause();
    const int reportedBeforeUpdate = positions.count();
    const std::shared_ptr<Frame> before = m_display->m_currentFrame.load();
    m_player->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_display->m_currentFrame.load() != before; }, kWaitMs));
    m_player->pause();
    EXPECT_EQ(reader->pictureRequests.back(), 25);
    EXPECT_EQ(heldFrame(), 25);
    QCoreApplication::processEvents();
    EXPECT_EQ(positions.count(), reportedBeforeUpdate);

    // Playing on from the frame shown, a frame each time the clock reaches one.
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 26));
    for (qint64 n = 27; n <= 40; ++n) {
        advance(1);
        ASSERT_TRUE(waitForPosition(positions, n));
    }
    const std::vector<qint64> all = reported(positions);
    const auto resumed = std::find(all.begin() + reportedBeforeUpdate, all.end(), 26);
    ASSERT_NE(resumed, all.end());
    for (auto it = resumed + 1; it != all.end(); ++it)
        EXPECT_EQ(*it, *(it - 1) + 1) << "positions step by one while playing";

    states.clear();
    m_player->stop();
    EXPECT_EQ(statesOf(states), (std::vector<PlayState>{StateStopped, StatePaused}));
    ASSERT_TRUE(waitForPosition(positions, 1));
    EXPECT_TRUE(shows(TestPatternReader::colourOf(1)));

    states.clear();
    m_player->stopThread();
    EXPECT_EQ(statesOf(states), std::vector<PlayState>{StateStopped});
    EXPECT_FALSE(m_display->m_currentFrame) << "the loop lets go of the frame it showed";
    EXPECT_EQ(m_hidden->contextThread, QCoreApplication::instance()->thread()) << "context handed back";
}

TEST_F(Playback, PlaysAgainAfterTheThreadsEnded)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f);
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 3));
    m_player->stopThread();
    QCoreApplication::processEvents();

    positions.clear();
    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 20));
    EXPECT_EQ(reported(positions).front(), 1) << "a new run starts at the first frame";
    EXPECT_TRUE(shows(TestPatternReader::colourOf(20)));
}

TEST_F(Playback, DurationChangesArePassedOnAndAnEmptyTimelineShowsBlack)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f);
    openPlayer();
    QSignalSpy durations(m_player.get(), &Player::sigDurationChanged);
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 4));

    // The GUI's rebuild: pause, Begin, nothing asked for, End.
    m_player->pause();
    m_timeline->Begin();
    m_timeline->End();
    ASSERT_EQ(durations.count(), 1);
    EXPECT_EQ(durations.last().at(0).toLongLong(), 0);
    EXPECT_TRUE(shows(Qt::black));

    QCoreApplication::processEvents(); // positions queued before the pause
    positions.clear();
    m_player->play();
    QTest::qWait(200);
    EXPECT_EQ(reported(positions), std::vector<qint64>{}) << "nothing to play";
}

TEST_F(Playback, ASeekThatAPauseCutShortIsShownOnceThePauseIsDone)
{
    // Pictures slow enough that the pause comes while the sought one is composed (or before
    // the loop took the seek): a selection, a rebuild or a refit pauses right after a seek.
    SlowPictureReader* reader = place<SlowPictureReader>(QStringLiteral("clip"), 0.0f, 0.0f, 3.0f); // 1..60
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    QSignalSpy states(m_player.get(), &Player::sigPlayStateChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 2, 30000));
    m_player->pause();
    reader->delayMs = 300;
    for (int target : {40, 12}) {
        SCOPED_TRACE(target);
        states.clear();
        m_player->seek(target);
        m_player->pause();
        EXPECT_TRUE(QTest::qWaitFor([&] { return heldFrame() == target; }, 30000)) << "holds " << heldFrame();
        EXPECT_TRUE(waitForPosition(positions, target, 30000));
        EXPECT_TRUE(shows(TestPatternReader::colourOf(target), 30000));
        EXPECT_EQ(statesOf(states), std::vector<PlayState>{StatePaused}) << "the player stays paused";
    }
}
