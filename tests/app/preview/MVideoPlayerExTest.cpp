/*
 * Exercises the engine preview widget MVideoPlayerEx against a generated clip, through its
 * signals, its child widgets and pictures grabbed back from the screen. Each test gets a fresh
 * Preview fixture: config loaded, clip written into a temporary folder, widget built in mode 2 at
 * a fixed geometry. Most tests show it, put the clip on a paused timeline, then seek, play or
 * click and wait on signal spies. Tests that play call holdClock first, so the player reads time
 * from a shared counter that playOnUntil moves on 50 ms per frame the player has shown.
 * shownSourceFrame maps the display's centre colour back to a 0-based source frame, while reported
 * frames count from 1.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGLWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "LogCapture.h"
#include "OwnDisplay.h"
#include "PreviewFixture.h"
#include "model/Timeline.h"
#include "playback/PlayState.h"
#include "playback/Player.h"
#include "preview/MPlayerWidget.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"
#include "shell/MSlider.h"

// The engine preview on a generated 3 s clip (60 frames at 20 per second, frame k in
// MediaFixtures::frameColour(k), a tone): first show, durations and positions, the end of the
// timeline, seeks, stop and play, the single-item preview, the display fit and its ratios, the
// on-preview box, snapshots and destruction while playing.

namespace {

// Its tests read the display back from the screen.
const bool kPreviewOnOwnDisplay = OwnDisplay::askFor("Preview");

// For anything the preview does on its own: its threads may wait seconds for a core on a loaded
// machine.
constexpr int kPreviewWaitMs = 30000;

// Collects the first argument of every recorded emission as a PlayState, in order, so a whole
// sequence of states can be compared in one EXPECT_EQ.
std::vector<PlayState> statesOf(const QSignalSpy& spy)
{
    std::vector<PlayState> states;
    for (const QList<QVariant>& arguments : spy)
        states.push_back(arguments.at(0).value<PlayState>());
    return states;
}

class Preview : public ::testing::Test
{
protected:
    // Config is loaded before the widget exists, since the widget is built right here. The clip
    // lives in `media`, which outlasts the widget because members are destroyed in reverse order.
    Preview()
    {
        loadConfig();
        clip = PreviewFixture::threeSecondClip(media);
        preview = std::make_unique<MVideoPlayerEx>(2);
        preview->setGeometry(100, 100, 850, 500);
    }

    void showPreview()
    {
        // An ASSERT failing inside a void helper returns only from the helper; the calling test
        // goes on.
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get(), kPreviewWaitMs));
    }

    // Shown, with the clip on the timeline (as the editor does it: paused first).
    void showWithClip()
    {
        showPreview();
        // Paused first, so adding the clip does not start it playing from the timeline's opening
        // state.
        preview->pause(true);
        ASSERT_NE(MTimelineUtils::createClip(clip, preview->getTimeline(), true), nullptr);
    }

    // Waits until a position report carries `frame`.
    bool waitForFrame(QSignalSpy& positions, qint64 frame, int timeout = kPreviewWaitMs)
    {
        // Only the latest report counts, so a frame that was passed and then left is not seen;
        // argument 1 of a position report is the frame, argument 0 its milliseconds.
        return QTest::qWaitFor(
            [&] { return !positions.isEmpty() && positions.last().at(1).toLongLong() == frame; }, timeout);
    }

    // Paces the preview's player by a clock that stands still until playOnUntil moves it: a
    // real clock runs through the 3 s clip before a loaded machine has shown a few of its frames.
    void holdClock()
    {
        // The lambda holds its own shared_ptr, so the player's threads keep the counter alive
        // after the fixture lets go of it.
        const std::shared_ptr<std::atomic<qint64>> time = m_time;
        preview->player()->setTimeSource([time] { return time->load(); });
        // Spies on the player itself; it starts empty and m_shownBefore is 0, so the pacing counts
        // only reports made after this call.
        m_shown = std::make_unique<QSignalSpy>(preview->player(), &Player::sigPositionChanged);
    }

    // Moves the held clock on by a frame each time the player has shown another, until `done`.
    bool playOnUntil(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                // Moves the clock at most one frame per poll, however many reports arrived, so the
                // clock never runs more than one frame ahead of what was shown.
                if (m_shown->count() > m_shownBefore) {
                    // Kept across calls: a second playOnUntil goes on from the count the first one
                    // reached.
                    m_shownBefore = m_shown->count();
                    *m_time += 1'000'000'000 / 20;
                }
                // Checked after the step, so `done` sees the report that caused it.
                return done();
            },
            kPreviewWaitMs);
    }

    // The source frame the display shows, read back from the screen.
    int shownSourceFrame()
    {
        MPlayerWidget* display = preview->displayWidget();
        // Draws now, so the grab does not catch a picture from before the last seek.
        display->repaint();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(display->winId()).toImage();
        // A failed grab gives -1, which matches no frame, so a waiting caller simply polls again.
        if (shot.isNull())
            return -1;
        // The centre pixel is matched to the nearest of the clip's 60 frame colours.
        return MediaFixtures::nearestFrame(shot.pixelColor(shot.width() / 2, shot.height() / 2), 60);
    }

    QTemporaryDir media;
    QString clip;
    std::unique_ptr<MVideoPlayerEx> preview;
    // Shared with the player's threads, which may read it as long as they run.
    std::shared_ptr<std::atomic<qint64>> m_time = std::make_shared<std::atomic<qint64>>(1'000'000'000);
    std::unique_ptr<QSignalSpy> m_shown; // the player's positions since holdClock
    // How many of m_shown's reports have already been answered with a clock step.
    int m_shownBefore = 0;
};

} // namespace

TEST_F(Preview, FirstShowOpensAndPlaysTheEmptyTimeline)
{
    LogCapture log;
    QSignalSpy states(preview.get(), &MVideoPlayerEx::sigPlayStateChanged);
    QSignalSpy durations(preview.get(), &MVideoPlayerEx::onGetVideoDuration);
    // No timeline exists before the first show.
    EXPECT_EQ(preview->getTimeline(), nullptr);
    showPreview();
    Timeline* timeline = preview->getTimeline();
    ASSERT_NE(timeline, nullptr);
    // The empty timeline opened on first show is 640 x 360, 20 fps, 44100 Hz, two channels.
    EXPECT_EQ(timeline->info.width, 640);
    EXPECT_EQ(timeline->info.height, 360);
    EXPECT_EQ(timeline->info.fps.ToInt(), 20);
    EXPECT_EQ(timeline->info.sample_rate, 44100);
    EXPECT_EQ(timeline->info.channels, 2);
    EXPECT_EQ(statesOf(states), (std::vector<PlayState>{StateOpened, StatePlaying}));
    // One duration report, for the empty timeline, with zero length.
    ASSERT_EQ(durations.count(), 1);
    EXPECT_EQ(durations[0].at(0).toLongLong(), 0);
    auto labels = preview->findChildren<QLabel*>(QStringLiteral("lbDuration"));
    // Two labels share the name lbDuration; the second one shows the zero length.
    EXPECT_EQ(labels[1]->text(), QStringLiteral("00:00:00.000"));
    EXPECT_TRUE(log.contains(QStringLiteral("MVideoPlayerEx showEvent.")));

    // A second show makes no second timeline.
    preview->hide();
    preview->show();
    EXPECT_EQ(preview->getTimeline(), timeline);
}

TEST_F(Preview, TheDisplayIsMadeAfterTheFirstPaintWithoutBeingAskedFor)
{
    QSignalSpy opened(preview.get(), &MVideoPlayerEx::timelineOpened);
    QSignalSpy states(preview.get(), &MVideoPlayerEx::sigPlayStateChanged);
    preview->show();
    // show alone makes nothing: the display waits for the window's first paint.
    EXPECT_TRUE(preview->findChildren<MPlayerWidget*>().isEmpty()) << "no GL context before the window is painted";
    EXPECT_FALSE(preview->hasTimeline());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get(), kPreviewWaitMs));
    // Nothing below asks for a part: the preview makes them on its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, kPreviewWaitMs));
    EXPECT_TRUE(preview->hasTimeline());
    const QList<MPlayerWidget*> displays = preview->findChildren<MPlayerWidget*>();
    ASSERT_EQ(displays.size(), 1);
    EXPECT_TRUE(displays[0]->isVisible());
    EXPECT_GT(displays[0]->width(), 100) << "fitted into the screen area";
    EXPECT_EQ(statesOf(states), (std::vector<PlayState>{StateOpened, StatePlaying}));
    EXPECT_EQ(preview->displayWidget(), displays[0]);
    // A later getTimeline on an opened timeline must not announce it again; the 50 ms wait lets
    // any queued emission land.
    preview->getTimeline();
    QTest::qWait(50);
    EXPECT_EQ(opened.count(), 1) << "announced once";
}

// Every first call that needs the engine, made after the show but before the window was
// painted, makes the display and the timeline at once and acts on them; a pause or stop only
// waits for them and is made as the timeline opens.
TEST_F(Preview, CallsBeforeTheDisplayExistsMakeItOrWaitForIt)
{
    MItemData item;
    item.setFilePath(clip, true);
    item.itemtype = ItemTypeVideo;
    // One entry per first call: whether it builds display and timeline at once, and the play state
    // left once the timeline is open.
    struct Case {
        const char* name;
        std::function<void(MVideoPlayerEx&)> call;
        bool makesAtOnce;
        PlayState state; // the state the call leaves
    };
    // The timeline starts playing as it opens, as on any first show: Play then pauses it, and
    // the player's stop ends paused at frame 1.
    const Case cases[] = {
        {"play", [](MVideoPlayerEx& p) { p.play(); }, true, StatePaused},
        {"seekByFrame", [](MVideoPlayerEx& p) { p.seekByFrame(5); }, true, StatePlaying},
        {"getTimeline", [](MVideoPlayerEx& p) { p.getTimeline(); }, true, StatePlaying},
        {"showSizePanel", [](MVideoPlayerEx& p) { p.showSizePanel(); }, true, StatePaused},
        {"playItemData", [&](MVideoPlayerEx& p) { p.playItemData(&item); }, true, StatePlaying},
        {"pause", [](MVideoPlayerEx& p) { p.pause(true); }, false, StatePaused},
        {"stop", [](MVideoPlayerEx& p) { p.stop(); }, false, StatePaused},
        {"setIsMain", [](MVideoPlayerEx& p) { p.setIsMain(true); }, false, StatePaused},
    };
    for (const Case& c : cases) {
        // A fresh widget per case, destroyed at the end of each pass, so every call is the first
        // after a show.
        MVideoPlayerEx fresh(2);
        fresh.setGeometry(100, 100, 850, 500);
        QSignalSpy opened(&fresh, &MVideoPlayerEx::timelineOpened);
        fresh.show();
        ASSERT_FALSE(fresh.hasTimeline()) << c.name;
        c.call(fresh);
        EXPECT_EQ(fresh.hasTimeline(), c.makesAtOnce) << c.name;
        // The display list is empty exactly when the call defers, so both checks agree with
        // makesAtOnce.
        EXPECT_TRUE(fresh.findChildren<MPlayerWidget*>().isEmpty() != c.makesAtOnce) << c.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh, kPreviewWaitMs)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.hasTimeline(); }, kPreviewWaitMs)) << c.name;
        EXPECT_EQ(opened.count(), 1) << c.name;
        // For example play: the timeline opens playing and play then toggles it to paused.
        EXPECT_EQ(fresh.playState(), c.state) << c.name;
        EXPECT_TRUE(fresh.displayWidget()->isVisible()) << c.name;
    }
}

// The owner of a preview stops it on the way out, maybe before the window was ever painted.
TEST_F(Preview, StoppedBeforeTheDisplayExistsMakesNoGLContext)
{
    preview->show();
    // Both stop forms and a pause, all before any paint.
    preview->stop(false);
    preview->stop(true);
    preview->pause(true);
    EXPECT_TRUE(preview->findChildren<QGLWidget*>().isEmpty());
    // Destroyed before it was ever painted.
    preview.reset();
}

TEST_F(Preview, AnItemPlayedBeforeTheDisplayExistsShowsItsFrames)
{
    MItemData item;
    item.setFilePath(clip, true);
    item.itemtype = ItemTypeVideo;
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    // Set before show, so the player is paced from its first frame.
    holdClock();
    preview->show();
    ASSERT_FALSE(preview->hasTimeline());
    preview->playItemData(&item);
    // Playing at once, though the display is only made after the paint.
    EXPECT_EQ(preview->playState(), StatePlaying);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get(), kPreviewWaitMs));
    ASSERT_TRUE(playOnUntil([&] { return positions.count() > 2; })) << "Play before the display works";
    preview->pause(true);
    // Frame 1 is the clip's first frame, source frame 0 on screen.
    preview->seekByFrame(1);
    ASSERT_TRUE(waitForFrame(positions, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownSourceFrame() == 0; }, kPreviewWaitMs))
        << "the clip's first frame shows";
}

TEST_F(Preview, PlaysTheClipToTheEndAndRestsAtTheStart)
{
    QSignalSpy durations(preview.get(), &MVideoPlayerEx::onGetVideoDuration);
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    showWithClip();
    // At least two duration reports: the empty timeline's and the clip's.
    ASSERT_GE(durations.count(), 2);
    // Duration in ms, then frame count: 3000 ms and 60 frames at 20 fps.
    EXPECT_EQ(durations.last().at(0).toLongLong(), 3000);
    EXPECT_EQ(durations.last().at(1).toLongLong(), 60);
    EXPECT_FALSE(durations.last().at(2).toBool());
    // The slider runs over the frame count.
    EXPECT_EQ(preview->playSlider()->maximum(), 60);

    positions.clear();
    // Plays on the real clock; no holdClock here.
    preview->play();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& p : positions)
                if (p.at(0).toLongLong() == 0 && p.at(1).toLongLong() == 0)
                    return true;
            return false;
        },
        kPreviewWaitMs))
        << "the last frame is reported as (0, 0)";
    EXPECT_EQ(preview->playState(), StatePaused);
    ASSERT_TRUE(waitForFrame(positions, 1)) << "and the player rests at frame 1";
    // Frame 1 is reported at 50 ms, one frame length at 20 fps.
    EXPECT_EQ(positions.last().at(0).toLongLong(), 50);
    EXPECT_EQ(preview->currentFrame(), 1);
    for (const QList<QVariant>& p : positions)
        EXPECT_LT(p.at(1).toLongLong(), 60) << "the end is never reported as a frame";
}

TEST_F(Preview, DisplayShowsTheReportedFrame)
{
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    showWithClip();
    EXPECT_GT(preview->displayWidget()->width(), 100) << "the clip's size refits the display";
    // Seeks go backwards as well as forwards.
    for (qint64 frame : {30, 12, 45}) {
        preview->seekByFrame(frame);
        ASSERT_TRUE(waitForFrame(positions, frame)) << frame;
        // Milliseconds are frame × 50, e.g. 30 gives 1500.
        EXPECT_EQ(positions.last().at(0).toLongLong(), frame * 50);
        // Reported frame n shows source frame n − 1.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownSourceFrame() == frame - 1; }, kPreviewWaitMs)) << frame;
    }
}

TEST_F(Preview, SeeksBelowTheFirstFrameGoToFrameOne)
{
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    showWithClip();
    struct Case {
        const char* name;
        std::function<void()> seek;
    };
    const Case cases[] = {
        {"seekByFrame(0)", [&] { preview->seekByFrame(0); }},
        {"seekByFrame(-5)", [&] { preview->seekByFrame(-5); }},
        {"seek(0)", [&] { preview->seek(0); }},
    };
    for (const Case& c : cases) {
        // Back to frame 20 each time, so the expected report of frame 1 is a new one.
        preview->seekByFrame(20);
        ASSERT_TRUE(waitForFrame(positions, 20)) << c.name;
        c.seek();
        EXPECT_TRUE(waitForFrame(positions, 1)) << c.name;
    }
    // seek takes milliseconds: 1500 ms is frame round(1.5 × 20) + 1.
    preview->seek(1500);
    EXPECT_TRUE(waitForFrame(positions, 31));
}

TEST_F(Preview, MutedPositionsButNotDurations)
{
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    QSignalSpy durations(preview.get(), &MVideoPlayerEx::onGetVideoDuration);
    showWithClip();
    // From here position reports are suppressed.
    preview->muteSignals = true;
    positions.clear();
    durations.clear();
    preview->seekByFrame(10);
    // Polls currentFrame, since no position report will come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->currentFrame() == 10; }, kPreviewWaitMs));
    preview->clearData();
    ASSERT_NE(MTimelineUtils::createClip(clip, preview->getTimeline(), true), nullptr);
    // Duration reports still arrive while positions are muted.
    EXPECT_GE(durations.count(), 2);
    EXPECT_EQ(durations.last().at(0).toLongLong(), 3000);
    EXPECT_TRUE(positions.isEmpty());

    preview->muteSignals = false;
    preview->seekByFrame(5);
    EXPECT_TRUE(waitForFrame(positions, 5));
}

TEST_F(Preview, StopGivesStoppedThenPausedAndThePlayButtonToggles)
{
    QSignalSpy states(preview.get(), &MVideoPlayerEx::sigPlayStateChanged);
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    holdClock();
    showWithClip();
    preview->play();
    // Runs on the held clock until past frame 3, so stop has a position to leave.
    ASSERT_TRUE(playOnUntil([&] { return preview->currentFrame() > 3; }));

    QPushButton* play = preview->findChild<QPushButton*>(QStringLiteral("btnPlayTool"));
    QPushButton* pause = preview->findChild<QPushButton*>(QStringLiteral("btnPauseTool"));
    QPushButton* stop = preview->findChild<QPushButton*>(QStringLiteral("btnStopTool"));
    // While playing, the play button is hidden and pause shows in its place.
    EXPECT_TRUE(play->isHidden());
    states.clear();
    QTest::mouseClick(stop, Qt::LeftButton);
    // Stop emits Stopped then Paused before the click returns, with no wait.
    EXPECT_EQ(statesOf(states), (std::vector<PlayState>{StateStopped, StatePaused}));
    EXPECT_TRUE(waitForFrame(positions, 1));
    EXPECT_FALSE(play->isHidden());
    // After stop the slider stays usable while set-start and the range box are disabled and the
    // duration labels are cleared.
    EXPECT_TRUE(preview->playSlider()->isEnabled());
    EXPECT_FALSE(preview->findChild<QPushButton*>(QStringLiteral("btnSetStart"))->isEnabled());
    EXPECT_FALSE(preview->rangeBox()->isEnabled());
    for (QLabel* label : preview->findChildren<QLabel*>(QStringLiteral("lbDuration")))
        EXPECT_TRUE(label->text().isEmpty());

    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(preview->playState(), StatePlaying);
    EXPECT_FALSE(pause->isHidden());
    // Play toggles: on a playing preview it pauses.
    preview->play(); // Play on a playing preview pauses it
    EXPECT_EQ(preview->playState(), StatePaused);
    preview->play();
    EXPECT_EQ(preview->playState(), StatePlaying);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(preview->playState(), StatePaused);
    // Pause on a paused preview leaves it paused rather than toggling.
    QTest::mouseClick(pause, Qt::LeftButton); // only a playing preview pauses
    EXPECT_EQ(preview->playState(), StatePaused);
}

TEST_F(Preview, SetStartAndSetEndReportTheLastPosition)
{
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    QSignalSpy times(preview.get(), &MVideoPlayerEx::setCurrentTime);
    showWithClip();
    preview->seekByFrame(17);
    ASSERT_TRUE(waitForFrame(positions, 17));
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnSetStart")), Qt::LeftButton);
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnSetEnd")), Qt::LeftButton);
    // Each button reports once: the frame, not milliseconds, with true for start and false for
    // end.
    ASSERT_EQ(times.count(), 2);
    EXPECT_EQ(times[0], (QList<QVariant>{qint64(17), true}));
    EXPECT_EQ(times[1], (QList<QVariant>{qint64(17), false}));
}

TEST_F(Preview, SingleItemPreviewLeavesTheProjectPreview)
{
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    holdClock();
    showWithClip();
    // Turning the flag on pauses playback.
    preview->setIsMain(true);
    EXPECT_EQ(preview->playState(), StatePaused) << "a change of the flag pauses";
    preview->seekByFrame(8);
    ASSERT_TRUE(waitForFrame(positions, 8));
    // The third argument of a position report carries the main-preview flag.
    EXPECT_TRUE(positions.last().at(2).toBool());

    MItemData item;
    item.setFilePath(clip, true);
    item.itemtype = ItemTypeVideo;
    // Playing a single item drops the main-preview flag and starts playing.
    preview->playItemData(&item);
    EXPECT_FALSE(preview->isMainPreview());
    EXPECT_EQ(preview->playState(), StatePlaying);
    positions.clear();
    // Several reports from the item, all checked below to carry false.
    ASSERT_TRUE(playOnUntil([&] { return positions.count() > 2; }));
    for (const QList<QVariant>& p : positions)
        EXPECT_FALSE(p.at(2).toBool());
}

TEST_F(Preview, AspectRatioChoosesTheDisplayProportions)
{
    QSignalSpy ratios(preview.get(), &MVideoPlayerEx::onVideoRatioChanged);
    showPreview();
    // The display made after the first show is fitted once, which reports a ratio.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ratios.isEmpty(); }, kPreviewWaitMs))
        << "the display made after the first show is fitted";
    // 360 / 640 = 0.5625, the empty timeline's shape.
    EXPECT_NEAR(double(preview->displayWidget()->height()) / preview->displayWidget()->width(), 0.5625, 0.01);
    ratios.clear();
    // 169 names 16:9, the shape already in use, so no refit and no report.
    preview->setAspectRatio(169); // already 16:9
    EXPECT_EQ(ratios.count(), 0);
    preview->setAspectRatio(43);
    ASSERT_FALSE(ratios.isEmpty());
    MPlayerWidget* display = preview->displayWidget();
    EXPECT_NEAR(double(display->height()) / display->width(), 0.75, 0.01);
    EXPECT_EQ(preview->getTimeline()->info.width, 640);
    // The 4:3 choice turns the canvas into 640 x 480.
    EXPECT_EQ(preview->getTimeline()->info.height, 480) << "the canvas has the display's shape";
    // The second ratio argument is display height over canvas height.
    EXPECT_DOUBLE_EQ(ratios.last().at(1).toDouble(), display->height() / 480.0);
    const int fits = ratios.count();
    preview->setAspectRatio(43);
    EXPECT_EQ(ratios.count(), fits) << "the same ratio again does nothing";
    // 0 clears the chosen ratio without refitting.
    preview->setAspectRatio(0);
    EXPECT_EQ(preview->aspectRatio(), 0.0);
    EXPECT_EQ(ratios.count(), fits) << "no refit";
    preview->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ratios.count() > fits; }, kPreviewWaitMs));
    // The refit after a resize follows the timeline's own 640 x 480.
    EXPECT_NEAR(double(display->height()) / display->width(), 480.0 / 640.0, 0.01) << "the timeline's own";
    // The first ratio argument is display width over canvas width.
    EXPECT_DOUBLE_EQ(ratios.last().at(0).toDouble(), display->width() / 640.0);
}

TEST_F(Preview, RefitPausesOnceItPlayedAndTinyScreensReportNoRatio)
{
    showWithClip();
    preview->play();
    EXPECT_EQ(preview->playState(), StatePlaying);
    preview->resize(880, 520);
    // A resize refit pauses a playing preview before resize returns.
    EXPECT_EQ(preview->playState(), StatePaused);

    QSignalSpy ratios(preview.get(), &MVideoPlayerEx::onVideoRatioChanged);
    // Height the widget spends outside its screen area, so the next resizes set the screen's
    // height exactly.
    const int bars = preview->height() - preview->screen()->height();
    preview->resize(300, bars + 20); // screen 20 pixels high
    EXPECT_EQ(preview->screen()->height(), 20);
    // A 20-pixel screen reports no ratio; a 60-pixel one does.
    EXPECT_EQ(ratios.count(), 0);
    preview->resize(300, bars + 60);
    EXPECT_EQ(ratios.count(), 1);
}

TEST_F(Preview, ShowSizePanelKeepsOtherRatioReceivers)
{
    showWithClip();
    QSignalSpy ratios(preview.get(), &MVideoPlayerEx::onVideoRatioChanged);
    MSizePanel* box = preview->showSizePanel();
    ASSERT_EQ(box, preview->sizePanel());
    EXPECT_TRUE(preview->isSizePanelVisible());
    // The box's x ratio is display width over the 640-wide canvas.
    EXPECT_DOUBLE_EQ(box->xRatio, preview->displayWidget()->width() / 640.0);
    preview->showSizePanel(); // another user takes the box
    preview->resize(900, 600);
    // The outside spy still gets the resize's single ratio after the box was taken again.
    ASSERT_EQ(ratios.count(), 1) << "the outside receiver still hears the ratios";
    EXPECT_DOUBLE_EQ(box->xRatio, ratios.last().at(0).toDouble());

    preview->play();
    // Playing hides the box.
    EXPECT_FALSE(preview->isSizePanelVisible()) << "playing hides the box";
}

TEST_F(Preview, SnapshotHoldsTheShownPicture)
{
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    showWithClip();
    // Lets the snapshot button act.
    preview->setShowSnapshot(true);
    preview->seekByFrame(31);
    ASSERT_TRUE(waitForFrame(positions, 31));
    // The position is reported as the picture goes to the display: the snapshot is taken once
    // the screen shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSourceFrame() == 30; }, kPreviewWaitMs));
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnSnapshotTool")), Qt::LeftButton);
    // The name carries the shown time: frame 31 is 31 × 50 = 1550 ms, 00_00_01.550.
    const QString expected = QDir::cleanPath(snapshotDir() + QStringLiteral("/snapshot_00_00_01.550.png"));
    ASSERT_EQ(preview->lastSnapshotPath(), expected);
    const QImage picture(expected);
    ASSERT_FALSE(picture.isNull());
    // The saved picture holds source frame 30, the one on screen.
    EXPECT_EQ(MediaFixtures::nearestFrame(picture.pixelColor(picture.width() / 2, picture.height() / 2), 60), 30);
}

TEST_F(Preview, CallsBeforeTheFirstShowDoNothing)
{
    // Each call before the first show does nothing and leaves no timeline behind.
    preview->seek(1000);
    preview->seekByFrame(5);
    preview->openPause();
    preview->clearData();
    preview->updateCurrentFrame();
    preview->play();
    preview->stop();
    preview->setAspectRatio(43);
    preview->playItemData(nullptr);
    // Unlike after a show, getTimeline here makes nothing.
    EXPECT_EQ(preview->getTimeline(), nullptr);
    showPreview();
    EXPECT_NE(preview->getTimeline(), nullptr);
}

TEST_F(Preview, DestroyedWhilePlayingEndsItsThreads)
{
    // Counts the process's threads from /proc/self/task, so this test needs Linux.
    auto threadCount = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    {
        // The GL driver and the windowing system start helpers of their own on first use.
        MVideoPlayerEx warmUp(2);
        warmUp.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&warmUp, kPreviewWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return warmUp.hasTimeline(); }, kPreviewWaitMs));
    }
    // Lets the warm-up window's threads wind down before the baseline is taken.
    QTest::qWait(200);
    const int before = threadCount();
    holdClock();
    showWithClip();
    preview->play();
    ASSERT_TRUE(playOnUntil([&] { return preview->currentFrame() > 2; }));
    // Goes null when the player is deleted.
    QPointer<Player> player = preview->player();
    // Playback has started threads of its own above the baseline.
    EXPECT_GT(threadCount(), before);
    preview.reset();
    EXPECT_TRUE(player.isNull()) << "the player went with the widget";
    // Playback, sound and decoding threads are gone (Qt's and the driver's own helpers may
    // linger a moment).
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= before; }, kPreviewWaitMs))
        << threadCount() << " threads, " << before << " before";
    // An editor window's own stop(true) before it closes stays harmless.
    auto again = std::make_unique<MVideoPlayerEx>(2);
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get(), kPreviewWaitMs));
    // stop(true) after the window was shown, then destruction.
    again->stop(true);
    again.reset();
}

TEST_F(Preview, ModeThreeHidesTheControlBar)
{
    // Mode 3 builds without a visible control bar; the fixture's mode 2 keeps it.
    MVideoPlayerEx bare(3);
    EXPECT_TRUE(bare.controlBar()->isHidden());
    EXPECT_FALSE(preview->controlBar()->isHidden());
}

TEST_F(Preview, WithoutASoundDeviceThePicturesStillShow)
{
    // Each test runs in its own process, so the driver chosen here reaches only this test. The
    // fixture's preview goes first: SDL's audio stays up while any player holds it.
    preview.reset();
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    // Built after the variable is set, since the log check shows SDL is set up in the constructor.
    preview = std::make_unique<MVideoPlayerEx>(2);
    preview->setGeometry(100, 100, 850, 500);
    EXPECT_TRUE(log.contains(QStringLiteral("Player error. Could not initialize SDL")));
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    showWithClip();
    preview->seekByFrame(22);
    ASSERT_TRUE(waitForFrame(positions, 22));
    // Frames still reach the screen without sound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownSourceFrame() == 21; }, kPreviewWaitMs));
}

TEST_F(Preview, MissingOrBrokenMediaPlaysNothingAndKeepsGoing)
{
    const QString broken = media.filePath(QStringLiteral("broken.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Filler bytes that no decoder reads as media.
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    QSignalSpy durations(preview.get(), &MVideoPlayerEx::onGetVideoDuration);
    showPreview();
    preview->pause(true);
    // Results unchecked: a missing or broken file may add a clip or not; the preview must keep
    // going either way.
    MTimelineUtils::createClip(media.filePath(QStringLiteral("missing.mp4")), preview->getTimeline(), true);
    MTimelineUtils::createClip(broken, preview->getTimeline(), true);
    preview->play();
    preview->seekByFrame(3);
    QTest::qWait(500);
    preview->stop();
    // Stop still leaves the preview paused.
    EXPECT_EQ(preview->playState(), StatePaused);
    // The preview still plays a good clip afterwards.
    QSignalSpy positions(preview.get(), &MVideoPlayerEx::onPostionChanged);
    // Clears the failed clips before the good one goes on.
    preview->clearData();
    ASSERT_NE(MTimelineUtils::createClip(clip, preview->getTimeline(), true), nullptr);
    EXPECT_EQ(durations.last().at(0).toLongLong(), 3000);
    preview->seekByFrame(9);
    EXPECT_TRUE(waitForFrame(positions, 9));
}

TEST_F(Preview, AFailedSnapshotIsLogged)
{
    showWithClip();
    // The output folder lies below a file, so the snapshot folder cannot exist.
    const QString blocker = media.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The snapshot folder lies below this path, which is a file.
    g_config.outputDir = blocker;
    preview->setShowSnapshot(true);
    LogCapture log;
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnSnapshotTool")), Qt::LeftButton);
    EXPECT_TRUE(log.contains(QStringLiteral("snapshot could not be written")));
    // A failed write leaves no snapshot path.
    EXPECT_TRUE(preview->lastSnapshotPath().isEmpty());
}
