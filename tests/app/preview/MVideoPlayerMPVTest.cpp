/*
 * Drives an MVideoPlayerMPV that has no playback engine, using its widget tree, its test hooks and
 * invokeMethod on its slots by name, and reads the results through QSignalSpy. Each test gets a
 * fresh player from the EngineLess fixture. The tests cover four things: how the screen is sized
 * and centred for a given video size, that play and seek calls emit nothing, how setVideoFile and
 * clearData report a duration, and how dragging the range box reports both edges without moving
 * the play position.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PreviewFixture.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerMPV.h"
#include "shell/MPanel.h"
#include "shell/MConfig.h"
#include "shell/MSlider.h"

// The engine-less player: the screen fit by video size, the buttons that do nothing, the file
// name it keeps and the length it learns from the file.

namespace {

// Fixture that owns one player per test and calls loadConfig.
class EngineLess : public ::testing::Test
{
protected:
    // loadConfig runs in the constructor body, so the player member has already been constructed
    // when it is called.
    EngineLess() { loadConfig(); }

    // Shown with a 640 x 300 screen container (the control bar is 43 pixels high).
    void showAt640x300()
    {
        // The height is 343 because the 300-pixel screen sits above the 43-pixel control bar. If
        // the bar height changes, the size assertion below fails.
        player.resize(640, 343);
        player.show();
        // An ASSERT inside this void helper only returns from the helper, so the calling test goes
        // on even when the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&player, 30000));
        ASSERT_EQ(player.screenContainer()->size(), QSize(640, 300));
    }

    MVideoPlayerMPV player;
};

} // namespace

// Each case sets a video size and calls setScreenSize(0, 0), which makes the player fit the screen
// to that video. The test then checks the screen size, its horizontal centring and the ratio
// signal. For 1280 x 720, a width of 540 would need 303.75 rows, which does not fit in 300; a
// width of 530 needs 298.125, which is expected as 298.
TEST_F(EngineLess, ScreenFitsTheVideoSize)
{
    showAt640x300();
    struct Case {
        const char* name;
        QSize video;
        QSize screen;
    };
    // Container 640 x 300, aspect ratio 0.5625.
    const Case cases[] = {
        {"wide, low", {1280, 200}, {640, 360}},
        {"wide and tall", {1280, 720}, {530, 298}}, // narrowed in steps of 10 until 16:9 fits
        {"tall, wider than the screen", {720, 1280}, {533, 300}},
        {"square larger than the screen", {1000, 1000}, {640, 300}},
        {"narrow, taller than the screen", {400, 500}, {533, 300}},
        {"fits: grown in steps of 50", {100, 50}, {500, 250}},
        {"within 30 pixels: 50 narrower", {620, 280}, {570, 257}},
        {"unknown size: fills at the ratio", {0, 0}, {533, 300}},
    };
    // The spy is created inside the loop, so every count covers a single case.
    for (const Case& c : cases) {
        QSignalSpy ratios(&player, &MVideoPlayerMPV::onVideoRatioChanged);
        player.setVideoSizeForTest(c.video.width(), c.video.height());
        player.setScreenSize(0, 0);
        EXPECT_EQ(player.screen()->size(), c.screen) << c.name;
        // The screen is centred horizontally. For a width of 530 the expected x is (640 - 530) / 2
        // = 55.
        EXPECT_EQ(player.screen()->x(), (640 - c.screen.width()) / 2) << c.name;
        // When the video size is unknown (0 x 0), the screen still changes size but no ratio is
        // emitted.
        if (c.video.isEmpty()) {
            EXPECT_EQ(ratios.count(), 0) << c.name;
        } else {
            ASSERT_EQ(ratios.count(), 1) << c.name;
            // The ratios are screen size over video size. For 1280 x 200 shown at 640 x 360, that
            // gives 0.5 across and 1.8 down.
            EXPECT_DOUBLE_EQ(ratios[0].at(0).toDouble(), double(c.screen.width()) / c.video.width()) << c.name;
            EXPECT_DOUBLE_EQ(ratios[0].at(1).toDouble(), double(c.screen.height()) / c.video.height()) << c.name;
        }
    }
}

// Without an engine, the toolbar buttons and every playback call must leave the player idle and
// emit no state, position or time signal.
TEST_F(EngineLess, ButtonsWithoutAnEngineDoNothing)
{
    showAt640x300();
    QSignalSpy states(&player, &MVideoPlayerMPV::sigPlayStateChanged);
    QSignalSpy positions(&player, &MVideoPlayerMPV::onPostionChanged);
    QSignalSpy times(&player, &MVideoPlayerMPV::setCurrentTime);
    QPushButton* play = player.findChild<QPushButton*>(QStringLiteral("btnPlayTool"));
    QPushButton* stop = player.findChild<QPushButton*>(QStringLiteral("btnStopTool"));
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    player.play();
    player.pause();
    player.seek(1000);
    player.preFrame();
    player.nextFrame();
    player.openPause();
    // The play button stays visible and the pause button stays hidden, so the player never entered
    // a playing state.
    EXPECT_FALSE(play->isHidden());
    EXPECT_TRUE(player.findChild<QPushButton*>(QStringLiteral("btnPauseTool"))->isHidden());
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(positions.count(), 0);
    EXPECT_EQ(times.count(), 0);

    // Set start and Set end, once enabled, report the last position given (0 so far).
    QMetaObject::invokeMethod(&player, "playStatusChanged", Q_ARG(mpv::PlayState, mpv::Opened));
    QTest::mouseClick(player.findChild<QPushButton*>(QStringLiteral("btnSetStart")), Qt::LeftButton);
    QMetaObject::invokeMethod(&player, "updateSlidPostion", Q_ARG(qint64, 1200));
    QTest::mouseClick(player.findChild<QPushButton*>(QStringLiteral("btnSetEnd")), Qt::LeftButton);
    ASSERT_EQ(times.count(), 2);
    // setCurrentTime carries the position and a flag: true when sent from Set start, false when
    // sent from Set end.
    EXPECT_EQ(times[0], (QList<QVariant>{qint64(0), true}));
    EXPECT_EQ(times[1], (QList<QVariant>{qint64(1200), false}));
}

// Uses the fixture's three-second clip. Only a name that points to an existing file replaces the
// current one and sends onGetVideoDuration.
TEST_F(EngineLess, KeepsExistingFilesAndLearnsTheirLength)
{
    QTemporaryDir media;
    const QString clip = PreviewFixture::threeSecondClip(media);
    player.setShowClipPanel(true);
    player.resize(600, 400);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player, 30000));
    // The range box stays disabled until a length is known.
    EXPECT_FALSE(player.rangeBox()->isEnabled());

    QSignalSpy durations(&player, &MVideoPlayerMPV::onGetVideoDuration);
    QSignalSpy positions(&player, &MVideoPlayerMPV::onPostionChanged);
    player.setVideoFile(clip);
    EXPECT_EQ(player.getVideoFile(), clip);
    ASSERT_EQ(durations.count(), 1);
    // The duration signal carries the length in milliseconds, then 0 and false.
    EXPECT_EQ(durations[0], (QList<QVariant>{qint64(3000), qint64(0), false}));
    EXPECT_EQ(player.playSlider()->minimum(), 0);
    EXPECT_EQ(player.playSlider()->maximum(), 3000);
    EXPECT_EQ(player.clipStartMs(), 0);
    EXPECT_EQ(player.clipEndMs(), 3000);
    EXPECT_TRUE(player.rangeBox()->isEnabled()) << "a known length makes the range choosable";
    EXPECT_EQ(positions.count(), 0);

    // Neither a path to an absent file nor an empty string changes the file or sends another
    // duration.
    player.setVideoFile(media.filePath(QStringLiteral("missing.mp4")));
    player.setVideoFile(QString());
    EXPECT_EQ(player.getVideoFile(), clip) << "a missing or empty name keeps the previous file";
    EXPECT_EQ(durations.count(), 1);

    // clearData empties the file name and sends a second duration of 0.
    player.clearData();
    EXPECT_TRUE(player.getVideoFile().isEmpty());
    ASSERT_EQ(durations.count(), 2);
    EXPECT_EQ(durations[1].at(0).toLongLong(), 0);
}

TEST_F(EngineLess, RangeEdgesAreReportedWithoutSeeking)
{
    player.setShowClipPanel(true);
    player.resize(800, 400);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player, 30000));
    // An 800-pixel panel over an 8000 ms video gives 10 ms per pixel. So 2000..4000 ms maps to x =
    // 200 with a width of 200.
    ASSERT_EQ(player.clipPanel()->width(), 800);
    QMetaObject::invokeMethod(&player, "videoDurationChanged", Q_ARG(qint64, 8000)); // 10 ms a pixel
    player.setClipStartTime(2000);
    player.setClipEndTime(4000);
    MSizePanel* box = player.rangeBox();
    ASSERT_EQ(box->geometry(), QRect(200, 0, 200, box->height()));

    QSignalSpy edges(&player, &MVideoPlayerMPV::onClipTimeChnagedEx);
    QSignalSpy times(&player, &MVideoPlayerMPV::onClipTimeChanged);
    // The point in the middle of the box is its content rather than an edge, so the drag moves the
    // whole range.
    QWidget* content = box->childAt(box->width() / 2, box->height() / 2);
    ASSERT_NE(content, nullptr);
    // A 30-pixel drag to the left is 300 ms earlier: the start goes from 2000 to 1700 and the end
    // from 4000 to 3700.
    PreviewFixture::drag(content, QPoint(100, 5), QPoint(-30, 0));
    // onClipTimeChnagedEx fires once per edge. onClipTimeChanged then carries both edges together.
    ASSERT_EQ(edges.count(), 2);
    EXPECT_EQ(edges[0], (QList<QVariant>{qint64(1700), false}));
    EXPECT_EQ(edges[1], (QList<QVariant>{qint64(3700), true}));
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.last(), (QList<QVariant>{qint64(1700), qint64(3700)}));
    EXPECT_EQ(player.getPosition(), 0) << "nothing was sought";
}
