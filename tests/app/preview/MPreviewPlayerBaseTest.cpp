/*
 * Runs every test twice through the Kind parameter, once on each preview widget, so both must give
 * the same bars. The tests never play media. They push play states and lengths into each widget by
 * invoking its own signal by name, then read the widgets the bars show. MVideoPlayerEx and
 * MVideoPlayerMPV declare those signals with different argument types, so the helpers pick the
 * call by the widget's class. The fixture loads the configuration before it builds each player.
 * Tests that need pixel mapping call showWithClipPanel first, which fixes the clip panel at 1000
 * pixels.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include "PreviewFixture.h"
#include "playback/PlayState.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "preview/MVideoPlayerMPV.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"

// The bars both preview widgets build: the look by play state, the buttons that show and hide
// parts, the volume setting, the trim options, and the selected range between the range box
// (pixels of the clip panel) and milliseconds, with its yellow strip.

namespace {

// Looks a button up by its object name anywhere under the player. findChild returns null when no
// child has that name, so a renamed button makes the caller's next call fail.
QPushButton* button(QWidget* player, const char* name)
{
    return player->findChild<QPushButton*>(QLatin1String(name));
}

// Sets the play state the way the engine would report it.
void reportState(MPreviewPlayerBase* player, int state)
{
    // qobject_cast picks the signature: the engine widget takes a PlayState, the other an
    // mpv::PlayState. invokeMethod with the default connection type runs the signal at once on
    // this thread, so its effects can be checked on the next line.
    if (auto* engine = qobject_cast<MVideoPlayerEx*>(player))
        QMetaObject::invokeMethod(engine, "playStatusChanged", Q_ARG(PlayState, static_cast<PlayState>(state)));
    else
        QMetaObject::invokeMethod(player, "playStatusChanged",
                                  Q_ARG(mpv::PlayState, static_cast<mpv::PlayState>(state)));
}

void reportDuration(MPreviewPlayerBase* player, qint64 ms)
{
    // The engine widget's signal takes two lengths: ms / 50 first, then ms. For 4000 ms it gets 80
    // and 4000. The other widget takes only the milliseconds.
    if (auto* engine = qobject_cast<MVideoPlayerEx*>(player))
        QMetaObject::invokeMethod(engine, "videoDurationChanged", Q_ARG(qint64, ms / 50), Q_ARG(qint64, ms));
    else
        QMetaObject::invokeMethod(player, "videoDurationChanged", Q_ARG(qint64, ms));
}

// Selects which of the two widget classes make builds.
enum class Kind { Engine, EngineLess };

// The configuration is loaded first: the volume slider starts at its setting.
std::unique_ptr<MPreviewPlayerBase> make(Kind kind)
{
    loadConfig();
    if (kind == Kind::Engine)
        return std::make_unique<MVideoPlayerEx>(0);
    return std::make_unique<MVideoPlayerMPV>();
}

// Each test gets a fresh player from make in the constructor. The unique_ptr deletes it when the
// test ends, so no state carries over between tests or parameters.
class Bars : public ::testing::TestWithParam<Kind>
{
protected:
    Bars()
        : player(make(GetParam()))
    {
    }

    // Shown with the clip panel at a known width: 1000 pixels, so with a duration of 10000 ms
    // a pixel is 10 ms.
    void showWithClipPanel()
    {
        player->setShowClipPanel(true);
        player->setShowTrimOptionPanel(true);
        player->resize(1000, 400);
        player->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(player.get(), 30000));
        // The engine preview opens its timeline after the first paint and reports its empty
        // length then: the states and lengths the tests report come after it.
        if (auto* engine = qobject_cast<MVideoPlayerEx*>(player.get()))
            ASSERT_TRUE(QTest::qWaitFor([engine] { return engine->hasTimeline(); }, 30000));
        // The millisecond-to-pixel numbers in the range and strip tests hold only at this width.
        // The assertion stops those tests before they compare against wrong arithmetic.
        ASSERT_EQ(player->clipPanel()->width(), 1000);
    }

    std::unique_ptr<MPreviewPlayerBase> player;
};

} // namespace

TEST_P(Bars, LookFollowsThePlayState)
{
    QWidget* p = player.get();
    QPushButton* play = button(p, "btnPlayTool");
    QPushButton* pause = button(p, "btnPauseTool");
    QPushButton* setStart = button(p, "btnSetStart");
    QPushButton* setEnd = button(p, "btnSetEnd");
    QPushButton* pre = button(p, "btnPreFrameTool");
    // Both duration labels share one object name. The checks below show labels[1] holds the total
    // length, and a stop clears both.
    auto labels = p->findChildren<QLabel*>(QStringLiteral("lbDuration"));
    ASSERT_EQ(labels.size(), 2);
    const bool engineLess = GetParam() == Kind::EngineLess;

    // Built in the stopped look.
    EXPECT_FALSE(play->isHidden());
    EXPECT_TRUE(pause->isHidden());
    EXPECT_FALSE(setStart->isEnabled());
    EXPECT_FALSE(player->playSlider()->isEnabled());
    EXPECT_FALSE(player->rangeBox()->isEnabled());
    // At build only the engine widget enables the previous-frame button. The same difference is
    // checked again after each stop.
    EXPECT_EQ(pre->isEnabled(), !engineLess) << "only the engine-less player disables the frame steps";

    // State 2 enables Play, Set Start, Set End, the frame step, the play slider and the range box
    // together. The range test relies on this to make its box movable.
    reportState(player.get(), 2);
    for (QWidget* w : {static_cast<QWidget*>(play), static_cast<QWidget*>(setStart), static_cast<QWidget*>(setEnd),
                       static_cast<QWidget*>(pre), static_cast<QWidget*>(player->playSlider()),
                       static_cast<QWidget*>(player->rangeBox())})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // 4000 ms shows as "00:00:04.000" in the length label: hours, minutes, seconds and
    // milliseconds.
    reportDuration(player.get(), 4000);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("00:00:04.000"));

    struct Step {
        int state;
        bool playShown;
    };
    // State 3 hides Play, state 4 shows it, and state 1 hides it again. Each step also checks that
    // exactly one of Play and Pause is visible.
    for (const Step& step : {Step{3, false}, Step{4, true}, Step{3, false}, Step{1, false}}) {
        reportState(player.get(), step.state);
        EXPECT_EQ(!play->isHidden(), step.playShown) << step.state;
        EXPECT_NE(play->isHidden(), pause->isHidden()) << "one of Play and Pause, state " << step.state;
    }

    // Both stop codes run from the same starting point: state 3 with a length reported. Each must
    // bring back the stopped look and clear both labels, yet leave Play, Pause and Stop enabled.
    for (int stopped : {-2, -1}) {
        reportState(player.get(), 3);
        reportDuration(player.get(), 4000);
        reportState(player.get(), stopped);
        EXPECT_FALSE(play->isHidden());
        EXPECT_TRUE(pause->isHidden());
        EXPECT_TRUE(play->isEnabled() && pause->isEnabled() && button(p, "btnStopTool")->isEnabled());
        EXPECT_FALSE(setStart->isEnabled() || setEnd->isEnabled());
        EXPECT_FALSE(player->playSlider()->isEnabled());
        EXPECT_FALSE(player->rangeBox()->isEnabled());
        EXPECT_EQ(pre->isEnabled(), !engineLess);
        EXPECT_TRUE(labels[0]->text().isEmpty() && labels[1]->text().isEmpty()) << stopped;
    }
    // The paused look after a stop enables the slider again and keeps the rest.
    reportState(player.get(), 4);
    EXPECT_TRUE(player->playSlider()->isEnabled());
    EXPECT_FALSE(setStart->isEnabled());
    // The label stays empty because the stop cleared it and no length has been reported since.
    EXPECT_TRUE(labels[1]->text().isEmpty());
}

TEST_P(Bars, ShowAndHideSlots)
{
    QWidget* p = player.get();
    player->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p, 30000));
    // The volume slider is visible at build; setShowVol(true) then hides it behind the button.
    EXPECT_FALSE(player->volumeSlider()->isHidden()) << "built visible";

    player->setShowVol(true);
    EXPECT_FALSE(button(p, "btnVolTool")->isHidden());
    EXPECT_TRUE(player->volumeSlider()->isHidden()) << "until the button is pressed";
    // Each click on the volume button toggles the slider, so two clicks bring it back to hidden.
    QTest::mouseClick(button(p, "btnVolTool"), Qt::LeftButton);
    EXPECT_FALSE(player->volumeSlider()->isHidden());
    QTest::mouseClick(button(p, "btnVolTool"), Qt::LeftButton);
    EXPECT_TRUE(player->volumeSlider()->isHidden());
    player->setShowVol(false);
    EXPECT_TRUE(button(p, "btnVolTool")->isHidden());

    player->setShowSnapshot(false);
    EXPECT_TRUE(button(p, "btnSnapshotTool")->isHidden());
    player->setShowDuration(false);
    // This control is found as a QPushButton although its name begins with lb.
    EXPECT_TRUE(button(p, "lbDurationTool")->isHidden());
    player->setShowSetStartEnd(false);
    EXPECT_TRUE(button(p, "btnSetStart")->isHidden() && button(p, "btnSetEnd")->isHidden());
    player->setShowSetStartEnd(true);
    EXPECT_FALSE(button(p, "btnSetStart")->isHidden() || button(p, "btnSetEnd")->isHidden());

    // findChildren searches recursively and returns children in creation order, so first() is the
    // first MPanel under the control panel. The checks below show it is the one that holds the
    // bottom commands.
    auto* commands = p->findChild<MPanel*>(QStringLiteral("playControlPanel"))->findChildren<MPanel*>().first();
    // A null widget hides the command panel. Adding a real widget shows it and reparents the
    // widget into it, so the player deletes the extra button along with itself.
    player->addCmdBottom(nullptr);
    EXPECT_TRUE(commands->isHidden());
    auto* extra = new QPushButton(QStringLiteral("Extra"));
    player->addCmdBottom(extra);
    EXPECT_FALSE(commands->isHidden());
    EXPECT_EQ(extra->parentWidget(), commands);

    // The clip panel and the yellow strip start hidden and appear together with one call.
    EXPECT_TRUE(player->clipPanel()->isHidden() && player->rangeStrip()->isHidden());
    player->setShowClipPanel(true);
    EXPECT_FALSE(player->clipPanel()->isHidden() || player->rangeStrip()->isHidden());
}

TEST_P(Bars, EveryVolumeMoveIsSavedInTheConfiguration)
{
    player->resize(800, 300);
    player->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(player.get(), 30000));
    MSlider* volume = player->volumeSlider();
    // The slider starts at the configured volume because make loads the configuration before
    // building the player.
    EXPECT_EQ(volume->value(), g_config.volNumer);
    QSignalSpy moved(volume, &QSlider::sliderMoved);
    // A click three pixels from the right end of the slider should move it once to a value near
    // the top. The test then checks that the new value reached both g_config and the INI file.
    QTest::mouseClick(volume, Qt::LeftButton, Qt::NoModifier, QPoint(volume->width() - 3, volume->height() / 2));
    ASSERT_EQ(moved.count(), 1);
    const int value = moved.first().at(0).toInt();
    EXPECT_GT(value, 90);
    EXPECT_EQ(g_config.volNumer, value);
    // The configuration file lives in the application's writable data location. The value is read
    // back through a fresh QSettings, so the test sees what was written to disk.
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config_new.ini");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("save/volNumer")).toInt(), value);

    // A click near the left end drops the volume below 10. The file must follow again, which shows
    // the setting is saved on every move, not only on the first.
    QTest::mouseClick(volume, Qt::LeftButton, Qt::NoModifier, QPoint(3, volume->height() / 2));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("save/volNumer")).toInt(), g_config.volNumer);
    EXPECT_LT(g_config.volNumer, 10);
}

TEST_P(Bars, TrimOptionsReportTwicePerSwitch)
{
    // findChild returns the first radio in creation order, the same one as radios[0]. Both are
    // taken before the clip panel is shown, which shows showing the panel does not rebuild the
    // radios.
    auto* preserve = player->findChild<QRadioButton*>();
    auto radios = player->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[1]->isChecked()) << "\"Delete the selected area\" at start";
    EXPECT_EQ(radios[0]->text(), QStringLiteral("Preserve the selected area"));
    EXPECT_EQ(radios[1]->text(), QStringLiteral("Delete the selected area"));

    showWithClipPanel();
    QSignalSpy types(player.get(), &MPreviewPlayerBase::trimTypeChanged);
    // One switch by mouse emits trimTypeChanged twice, both times with the new value: true for
    // preserve.
    QTest::mouseClick(preserve, Qt::LeftButton);
    ASSERT_EQ(types.count(), 2);
    EXPECT_TRUE(types[0].at(0).toBool() && types[1].at(0).toBool());
    types.clear();
    // The setter only unchecks preserve. In an exclusive group that does not check the other
    // radio, so no toggle happens and no signal follows.
    player->setPreserveTrim(false);
    EXPECT_EQ(types.count(), 0) << "unchecking one radio of an exclusive group changes nothing";
    QTest::mouseClick(radios[1], Qt::LeftButton);
    ASSERT_EQ(types.count(), 2);
    EXPECT_FALSE(types[0].at(0).toBool() || types[1].at(0).toBool());
}

TEST_P(Bars, RangeBoxAndTimesMapThroughTheClipPanelWidth)
{
    MSizePanel* box = player->rangeBox();
    // Hidden clip panel, or no duration yet: nothing moves, nothing is stored.
    reportDuration(player.get(), 10000);
    player->setClipStartTime(1500);
    EXPECT_EQ(player->clipStartMs(), 0);

    showWithClipPanel();
    reportDuration(player.get(), 0);
    player->setClipStartTime(1500);
    EXPECT_EQ(player->clipStartMs(), 0);

    reportState(player.get(), 2); // the range box is enabled by an opened state
    QSignalSpy times(player.get(), &MPreviewPlayerBase::onClipTimeChanged);
    QSignalSpy edges(player.get(), &MPreviewPlayerBase::onClipTimeChnagedEx);
    // A new length resets the box to cover the whole clip: x 0, width 1000.
    reportDuration(player.get(), 10000);
    EXPECT_EQ(box->x(), 0);
    EXPECT_EQ(box->width(), 1000) << "the whole clip at first";
    // 1500 ms of 10000 is 150 of 1000 pixels, and 4500 ms is 450, so the box is 300 wide.
    player->setClipStartTime(1500);
    player->setClipEndTime(4500);
    EXPECT_EQ(box->x(), 150);
    EXPECT_EQ(box->width(), 300);
    EXPECT_EQ(times.count(), 0) << "placing the box is not a user's change";

    // A start at or after the end moves the box without changing its width.
    player->setClipStartTime(5000);
    EXPECT_EQ(box->x(), 500);
    EXPECT_EQ(box->width(), 300);
    player->setClipStartTime(1500);
    EXPECT_EQ(box->x(), 150);

    // The user drags the whole range 60 pixels to the right.
    QWidget* content = box->childAt(box->width() / 2, box->height() / 2);
    ASSERT_NE(content, nullptr);
    PreviewFixture::drag(content, QPoint(150, 5), QPoint(60, 0));
    // After the 60-pixel drag the box spans 210 to 510 pixels. At 10 ms a pixel that is 2100 to
    // 5100 ms, reported both through onClipTimeChanged and the stored start and end.
    EXPECT_EQ(box->x(), 210);
    ASSERT_GE(times.count(), 1);
    EXPECT_EQ(times.last().at(0).toLongLong(), 2100);
    EXPECT_EQ(times.last().at(1).toLongLong(), 5100);
    EXPECT_EQ(player->clipStartMs(), 2100);
    EXPECT_EQ(player->clipEndMs(), 5100);
    // The per-edge signal fires once per edge, left first with false and right second with true.
    // Its value is each edge's time.
    ASSERT_EQ(edges.count(), 2);
    EXPECT_EQ(edges[0].at(0).toLongLong(), 2100);
    EXPECT_FALSE(edges[0].at(1).toBool());
    EXPECT_EQ(edges[1].at(0).toLongLong(), 5100);
    EXPECT_TRUE(edges[1].at(1).toBool());
}

TEST_P(Bars, StripMarksThePartThatStays)
{
    showWithClipPanel();
    QWidget* strip = player->rangeStrip();
    const int barW = player->controlBar()->width();
    ASSERT_EQ(barW, 1000);
    // Grabs the strip and checks one pixel of its top row for pure yellow.
    auto yellowAt = [&](int x) {
        const QImage shot = strip->grab().toImage();
        return shot.pixelColor(x, 0) == QColor(Qt::yellow);
    };

    reportDuration(player.get(), 10000);
    player->setClipStartTime(1500); // x1 = 150
    player->setClipEndTime(4500); // x2 = 450
    // With preserve on, only the kept range 150 to 450 is yellow: 300 is marked, while 50 and 550
    // outside it are not.
    player->setPreserveTrim(true);
    EXPECT_TRUE(yellowAt(300));
    EXPECT_FALSE(yellowAt(50));
    EXPECT_FALSE(yellowAt(550));

    // Checking the delete radio directly, rather than calling the setter, inverts the marks. Now
    // the parts outside the range are yellow and the range itself is not.
    player->findChildren<QRadioButton*>()[1]->setChecked(true); // delete the selected area
    EXPECT_FALSE(yellowAt(300));
    EXPECT_TRUE(yellowAt(50));
    EXPECT_TRUE(yellowAt(550));

    // At a length of 100 ms the strip draws no yellow at any of the three points.
    reportDuration(player.get(), 100);
    for (int x : {50, 300, 550})
        EXPECT_FALSE(yellowAt(x)) << "no marks for 100 ms or less, x " << x;
}

// The name generator turns each Kind into a readable suffix, such as
// BothPlayers/Bars.StripMarksThePartThatStays/EngineLess.
INSTANTIATE_TEST_SUITE_P(BothPlayers, Bars, ::testing::Values(Kind::Engine, Kind::EngineLess),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Engine ? std::string("Engine") : std::string("EngineLess");
                         });
