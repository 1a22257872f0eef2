/*
 * Checks the single balloon tip shown through QBalloonTip's static API: where it lands relative to
 * the point and the screen edges, that the arrow flag leaves the geometry alone, that a new tip
 * replaces the old one, and how timeouts and presses close it. The same tip backs the hint panel's
 * step walk, and a last test checks that the overlay widget tracks its target's geometry and
 * visibility. The helper shows a fixed title and two-line text and returns current() as a
 * QPointer, so each test can see when the tip is deleted. TearDown hides any tip left over so
 * every test starts without one.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "shell/MHintPanel.h"
#include "shell/MOverlayWidget.h"
#include "shell/QBalloonTip.h"

using vorlin::QBalloonTip;

namespace {

class BalloonTipTest : public ::testing::Test
{
protected:
    // Each test starts with no tip shown.
    void TearDown() override { QBalloonTip::hideTip(); }

    // A timeout of 0 starts no timer, so by default the tip stays until replaced or hidden.
    static QPointer<QBalloonTip> show(const QPoint& at, int timeout = 0, bool arrow = true)
    {
        QBalloonTip::showTip(1, QStringLiteral("Title"), QStringLiteral("Please select music,<br/>then add it"), at,
                             timeout, arrow);
        return QBalloonTip::current();
    }
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

} // namespace

TEST_F(BalloonTipTest, PlacementFollowsTheRoomAroundThePoint)
{
    const QRect scr = screen();
    struct Case
    {
        const char* name;
        QPoint at;
    };
    const Case cases[] = {
        {"room below and right", {400, 300}},
        {"near the bottom", {400, scr.height() - 20}},
        {"near the right edge", {scr.width() - 10, 300}},
        {"bottom right corner", {scr.width() - 10, scr.height() - 20}},
        {"left edge", {3, 300}},
    };
    for (const Case& c : cases) {
        QPointer<QBalloonTip> tip = show(c.at);
        ASSERT_FALSE(tip.isNull()) << c.name;
        const QRect g = tip->geometry();
        // The tip goes below the point when it plus 18 px fits above the last screen row. With a
        // screen 1080 high, a point at y 300 and a tip 80 high, 300 + 80 + 18 = 398 fits, so the
        // top is 300; otherwise the tip's last row sits just above the point.
        const bool below = c.at.y() + g.height() + 18 <= scr.height() - 1;
        if (below) {
            EXPECT_EQ(g.top(), c.at.y()) << c.name;
        } else {
            EXPECT_EQ(g.bottom() + 1, c.at.y()) << c.name << ": the tip ends at the point";
        }
        // Horizontally the tip keeps a 2 px margin on the left and never runs past the screen's
        // right edge.
        EXPECT_GE(g.left(), scr.left() + 2) << c.name;
        EXPECT_LE(g.right(), scr.right() - 1) << c.name;
        // Away from both edges the tip starts 18 px left of the point, e.g. a point at x 400 gives
        // a left edge of 382.
        if (c.at.x() > 100 && c.at.x() < scr.width() - g.width()) {
            EXPECT_EQ(g.left(), c.at.x() - 18) << c.name << ": the arrow sits 18 px into the tip";
        }
        // When the point is too close to the right edge, the tip keeps a 2 px margin there too.
        if (c.at.x() > scr.width() - g.width()) {
            EXPECT_LE(g.right(), scr.right() - 2) << c.name;
        }
    }
}

TEST_F(BalloonTipTest, ArrowlessTipIsPlacedTheSame)
{
    const QRect withArrow = show({400, 300})->geometry();
    const QRect without = show({400, 300}, 0, false)->geometry();
    // Dropping the arrow leaves the geometry unchanged.
    EXPECT_EQ(withArrow, without);
}

TEST_F(BalloonTipTest, OneTipAtATime)
{
    QPointer<QBalloonTip> first = show({300, 300});
    QPointer<QBalloonTip> second = show({500, 300});
    // Showing a second tip deletes the first.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(QBalloonTip::current(), second.data());
    QBalloonTip::hideTip();
    EXPECT_TRUE(second.isNull());
    // A second hideTip with no tip shown must not fail.
    QBalloonTip::hideTip();
}

TEST_F(BalloonTipTest, Timeouts)
{
    QPointer<QBalloonTip> kept = show({300, 300}, 0);
    QTest::qWait(120);
    EXPECT_FALSE(kept.isNull()) << "timeout 0 starts no timer";

    QPointer<QBalloonTip> timed = show({300, 300}, 60);
    // A 60 ms timeout deletes the tip, and QTRY polls until it is gone.
    QTRY_VERIFY(timed.isNull());
    EXPECT_EQ(QBalloonTip::current(), nullptr);
}

TEST_F(BalloonTipTest, PressClosesTheTip)
{
    QPointer<QBalloonTip> tip = show({300, 300});
    // A press with any button, here the right one, closes the tip.
    QTest::mousePress(tip.data(), Qt::RightButton, Qt::NoModifier, QPoint(20, 30));
    QTRY_VERIFY(tip.isNull());
    EXPECT_EQ(QBalloonTip::current(), nullptr);
}

TEST_F(BalloonTipTest, MovieTipOfAbsurdSizeDoesNotCrash)
{
    // A null movie with a negative width and a height of 2^30 must still give a current tip, and a
    // later normal movie tip replaces it.
    QBalloonTip::showMovieTip(nullptr, -5, 1 << 30, {200, 200}, -1, true);
    EXPECT_NE(QBalloonTip::current(), nullptr);
    QBalloonTip::showMovieTip(nullptr, 160, 90, {200, 200}, -1, true);
    EXPECT_NE(QBalloonTip::current(), nullptr);
}

TEST_F(BalloonTipTest, HintPanelWalksThroughItsSteps)
{
    QWidget target;
    target.resize(300, 200);
    QPointer<MHintPanel> panel = new MHintPanel;
    panel->setTargetWidget(&target);
    panel->setStepPos(100, 100, 0);
    panel->setStepPos(5, 5, 3);
    panel->setStepPos(5, 5, -1);
    EXPECT_EQ(panel->stepPos(0), QPoint(100, 100));
    // A step that was never set reads back as a null point.
    EXPECT_EQ(panel->stepPos(2), QPoint());

    QSignalSpy steps(panel.data(), &MHintPanel::signalStep);
    panel->show();
    // A press counts up first: the first one shows the second step, the third ends the walk.
    for (int press = 0; press < 2; ++press)
        QTest::mousePress(panel.data(), Qt::LeftButton);
    EXPECT_NE(QBalloonTip::current(), nullptr);
    QTest::mousePress(panel.data(), Qt::LeftButton);
    // Three presses give three signalStep emissions, the last carrying 2; the walk then hides the
    // panel and removes the tip.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps.last().at(0).toInt(), 2);
    EXPECT_EQ(QBalloonTip::current(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    // The panel has no parent, so the test deletes it.
    delete panel;
}

TEST(OverlayWidget, FollowsTheTargetAndReturnsAfterMinimising)
{
    QWidget target;
    target.setGeometry(200, 150, 320, 200);
    MOverlayWidget overlay;
    overlay.setTargetWidget(&target);
    target.show();
    EXPECT_TRUE(overlay.isVisible());
    // Once the target is shown, the overlay is shown over exactly its geometry.
    EXPECT_EQ(overlay.geometry(), target.geometry());

    target.resize(400, 240);
    EXPECT_EQ(overlay.geometry().size(), QSize(400, 240));

    // Minimising the target hides the overlay.
    target.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(overlay.isVisible());
    // The overlay comes back with the target, however long a loaded machine takes to map it.
    target.setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(overlay.isVisible(), 30000);

    // Closing the target drops the link and hides the overlay.
    target.close();
    EXPECT_EQ(overlay.targetWidget(), nullptr);
    EXPECT_FALSE(overlay.isVisible());
}
