/*
 * Drives the player through calls made out of order or out of range, stops and destruction while a
 * slow picture is being made, a rebuild while paused, and a second widget or timeline, checking
 * the log lines, signals and shown frames that result. Each test builds on PlaybackFixture's shown
 * display and 20 fps timeline; LogCapture collects the log lines the tests look for, and
 * SlowPatternReader stretches each picture so that a stop or a destruction lands while one is in
 * flight. Tests that read the screen back with shows() rely on the display asked for through
 * OwnDisplay.
 */
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

#include "LogCapture.h"
#include "OwnDisplay.h"
#include "PlaybackFixture.h"

// Calls in the wrong order or out of range, and the GUI's rebuild while paused: logged or
// ignored as the player specifies, never a crash or a deadlock.

namespace {

// Its tests read the display widget back from the screen.
const bool kPlayerBadInputOnOwnDisplay = OwnDisplay::askFor("PlayerBadInput");

// A pattern reader whose pictures take a while, and which notes whether it was closed while
// a picture was being made.
class SlowPatternReader : public TestPatternReader
{
public:
    using TestPatternReader::TestPatternReader;

    // Counts each start and raises inFlight for the whole sleep plus the base picture, so a test
    // can wait until a picture is underway and Close can tell whether it came during one.
    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        inFlight = true;
        ++started;
        QThread::msleep(delayMs);
        std::shared_ptr<Frame> frame = TestPatternReader::GetFrame(number);
        inFlight = false;
        return frame;
    }

    // A Close that arrives while inFlight is still set is recorded before the base reader closes.
    void Close(bool lock) override
    {
        if (inFlight)
            closedInFlight = true;
        TestPatternReader::Close(lock);
    }

    std::atomic<bool> inFlight{false};
    std::atomic<bool> closedInFlight{false};
    std::atomic<int> started{0};
    // Plain int, changed in these tests only before play starts the threads that read it.
    int delayMs = 300;
};

} // namespace

using PlayerBadInput = PlaybackFixture;

TEST_F(PlayerBadInput, EverythingBeforeOpenIsLoggedAndIgnored)
{
    QSignalSpy states(m_player.get(), &Player::sigPlayStateChanged);
    LogCapture log;
    m_player->play();
    // play still emits a state change with no timeline open, but starts no thread, so the display
    // holds no frame.
    EXPECT_EQ(states.count(), 1) << "the state is set even without a timeline";
    EXPECT_FALSE(m_display->m_currentFrame) << "no thread starts";

    struct Call {
        void (Player::*slot)();
        const char* line;
    };
    // Each slot is paired with the log line it must write when no reader has been opened.
    const Call calls[] = {
        {&Player::pause, "Player::pause no reader"},     {&Player::update, "Player::update no reader"},
        {&Player::preFrame, "Player::preFrame no reader"}, {&Player::nextFrame, "Player::nextFrame no reader"},
        {&Player::stop, "Player::stop no reader"},
    };
    for (const Call& call : calls) {
        (m_player.get()->*call.slot)();
        EXPECT_TRUE(log.contains(QString::fromLatin1(call.line))) << call.line;
    }
    m_player->seek(3);
    EXPECT_TRUE(log.contains(QStringLiteral("Player::seek no reader")));
    EXPECT_FALSE(m_player->open(nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("Player::open error rb is null")));
    EXPECT_EQ(states.count(), 1);

    // Never opened, so not stopped: the destructor goes through stop and logs again.
    m_player.reset();
    // Two lines: one from the loop's own stop call, one from the destructor's stop.
    EXPECT_EQ(log.messages().filter(QStringLiteral("Player::stop no reader")).size(), 2);
}

TEST_F(PlayerBadInput, PauseWithoutARunningThreadReturnsAtOnce)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f);
    openPlayer();
    QSignalSpy states(m_player.get(), &Player::sigPlayStateChanged);
    m_player->pause();
    m_player->pause();
    // Each pause emits a state, even when the player is already paused.
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states.last().at(0).value<PlayState>(), StatePaused);
}

TEST_F(PlayerBadInput, PausingTwiceWaitsForTheLoopAgain)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 2.0f);
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 3));
    // Five pauses in a row must each return; processEvents then delivers positions queued before
    // them, so none may arrive in the next 200 ms.
    for (int i = 0; i < 5; ++i)
        m_player->pause();
    QCoreApplication::processEvents();
    const int reported = positions.count();
    QTest::qWait(200);
    EXPECT_EQ(positions.count(), reported);
}

TEST_F(PlayerBadInput, SeeksOutsideTheTimelineShowNothingNew)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f); // frames 1..20
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 3));
    m_player->pause();
    m_player->seek(10);
    ASSERT_TRUE(waitForPosition(positions, 10));

    LogCapture log;
    positions.clear();
    // With frames 1..20, 500 is past the end while 0 and -4 are before the first; none of them is
    // reported.
    m_player->seek(500);
    m_player->seek(0);
    m_player->seek(-4);
    QTest::qWait(200);
    EXPECT_TRUE(positions.isEmpty());
    EXPECT_EQ(heldFrame(), 10) << "the display keeps the frame it had";
    EXPECT_TRUE(shows(TestPatternReader::colourOf(10)));

    // From past the end a step back is still past the end; a seek inside comes back.
    m_player->preFrame();
    QTest::qWait(150);
    EXPECT_TRUE(positions.isEmpty());
    m_player->seek(20);
    ASSERT_TRUE(waitForPosition(positions, 20)) << "the last frame can be sought";
    m_player->nextFrame();
    QTest::qWait(150);
    // The one report is frame 20 from the seek.
    EXPECT_EQ(positions.count(), 1) << "a step past the end reports nothing";
    // Back to the last frame: shown again, but reported already.
    const std::shared_ptr<Frame> before = m_display->m_currentFrame.load();
    m_player->preFrame();
    // Frame 20 was reported already, so the new frame pointer is the only sign that the step back
    // was shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_display->m_currentFrame.load() != before; }, kWaitMs));
    EXPECT_EQ(heldFrame(), 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(positions.count(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("error frame or image is null")));
}

TEST_F(PlayerBadInput, StoppingWaitsForTheFrameInFlightBeforeClosing)
{
    auto* reader = place<SlowPatternReader>(QStringLiteral("slow"), 0.0f, 0.0f, 5.0f);
    openPlayer();
    m_player->play();
    // Waiting for a second started picture that is still in flight makes stopThread arrive partway
    // through a 300 ms picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->started >= 2 && reader->inFlight; }, kWaitMs));
    m_player->stopThread();
    EXPECT_FALSE(reader->inFlight);
    EXPECT_FALSE(reader->closedInFlight) << "the timeline is closed only after the loop ended";
    EXPECT_GT(reader->closeCount, 0);
}

TEST_F(PlayerBadInput, DestroyingAPlayingPlayerEndsItsThreads)
{
    auto* reader = place<SlowPatternReader>(QStringLiteral("slow"), 0.0f, 0.0f, 5.0f);
    // Shorter pictures let three starts come quickly before the player is destroyed.
    reader->delayMs = 40;
    openPlayer();
    m_player->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->started >= 3; }, kWaitMs));
    m_player.reset();
    EXPECT_FALSE(reader->closedInFlight);
    // The hidden widget's context is back on the main thread once the player's destructor has
    // ended its threads.
    EXPECT_EQ(m_hidden->contextThread, QCoreApplication::instance()->thread());
}

TEST_F(PlayerBadInput, ARebuildWhilePausedIsPlayedFromTheSeek)
{
    place(QStringLiteral("first"), 0.0f, 0.0f, 2.0f);
    openPlayer();
    QSignalSpy positions(m_player.get(), &Player::sigPositionChanged);
    QSignalSpy durations(m_player.get(), &Player::sigDurationChanged);
    m_player->play();
    ASSERT_TRUE(waitUntilPlayed(positions, 5));

    // The GUI's rebuild: pause, Begin, the new clips, End, seek.
    m_player->pause();
    m_timeline->Begin();
    // start 3 s at 20 fps is source frame 60, so timeline frame 1 shows 61, frame 5 shows 65 and
    // frame 20 shows 80; the test expects only this 1 s clip to remain, a duration of 20 frames.
    place(QStringLiteral("second"), 0.0f, 3.0f, 1.0f); // source frames 61..80 at frames 1..20
    m_timeline->End();
    ASSERT_FALSE(durations.isEmpty());
    EXPECT_EQ(durations.last().at(0).toLongLong(), 20);
    m_player->seek(5);
    ASSERT_TRUE(waitForPosition(positions, 5));
    EXPECT_TRUE(shows(TestPatternReader::colourOf(65)));

    m_player->play();
    ASSERT_TRUE(waitForPosition(positions, 20));
    // No held clock here, so playing runs on in real time from 5 and rests on frame 20.
    EXPECT_TRUE(shows(TestPatternReader::colourOf(80)));
}

TEST_F(PlayerBadInput, SecondWidgetAndSecondTimelineAreLogged)
{
    place(QStringLiteral("clip"), 0.0f, 0.0f, 1.0f);
    openPlayer();
    LogCapture log;
    GLHiddenWidget otherHidden(m_format);
    GLDisplayWidget otherDisplay(m_format, &otherHidden);
    // A second setGLWidget is logged and the second widget's context is never taken.
    m_player->setGLWidget(&otherDisplay);
    EXPECT_TRUE(log.contains(QStringLiteral("PlayerPrivate::setGLWidget already have m_glwidget: ")));
    EXPECT_EQ(otherHidden.contextThread, nullptr) << "the second widget is not taken";

    QSignalSpy states(m_player.get(), &Player::sigPlayStateChanged);
    // Opening the same timeline again still returns true, logs the reader already set and emits a
    // single state.
    EXPECT_TRUE(m_player->open(m_timeline.get()));
    EXPECT_TRUE(log.contains(QStringLiteral("PlayerPrivate::setReader error. already exist. reader: ")));
    EXPECT_EQ(states.count(), 1);

    // One duration report per change, also after opening the same timeline twice.
    QSignalSpy durations(m_player.get(), &Player::sigDurationChanged);
    m_timeline->Begin();
    m_timeline->End();
    // Even after two opens, one Begin and End yields a single duration report.
    EXPECT_EQ(durations.count(), 1);
}
