/*
 * Drives the MClipControl box inside a shown MClipSlider in two ways: mouse events sent straight
 * to its handles, and calls to its setters and adjustClipButton. The tests check the box geometry,
 * the clipTimeChanged and valueChanged signals and the slider. The fixture shows the selector
 * before taking its box, since the shown selector is what the track length is checked against, and
 * gives the box a 60 s duration. place then sets the box directly, while send and drag turn
 * selector x positions into handle-local events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "videoeditor/MClipControl.h"
#include "videoeditor/MClipSlider.h"

namespace {

constexpr qint64 kDuration = 60000;

// A selector 602 wide: the box's track is 600 pixels (maxLength), its slider 570 wide.
class ClipControl : public ::testing::Test
{
protected:
    ClipControl()
        : selector(602, 98)
    {
        selector.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&selector, 30000));
        box = selector.getClipControl();
        box->setDuration(kDuration);
    }

    void place(int x, int width)
    {
        box->move(x, box->y());
        box->setFixedWidth(width);
    }

    // Sends a mouse event to `target` at selector x `selectorX`, as the window system would.
    void send(QWidget* target, QEvent::Type type, int selectorX, Qt::MouseButton button)
    {
        const QPoint global = selector.mapToGlobal(QPoint(selectorX, 40));
        const QPoint local = target->mapFromGlobal(global);
        // A release reports no button held. A move reports the held button among the buttons but
        // none as the event's own button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Presses the handle where it is, drags it to selector x `toX` and lets go; the new geometry
    // is applied on a later turn of the event loop.
    void drag(QPushButton* handle, int toX)
    {
        // The press lands 8 pixels inside the handle, so it hits the handle wherever the box is.
        const int fromX = handle->mapTo(&selector, QPoint(8, 0)).x();
        send(handle, QEvent::MouseButtonPress, fromX, Qt::LeftButton);
        send(handle, QEvent::MouseMove, toX, Qt::LeftButton);
        send(handle, QEvent::MouseButtonRelease, toX, Qt::LeftButton);
        QApplication::processEvents();
    }

    MClipSlider selector;
    MClipControl* box = nullptr;
};

TEST_F(ClipControl, ShowingTheSelectorSetsTheTrack)
{
    EXPECT_EQ(box->getMaxLength(), 600);
    EXPECT_EQ(box->height(), 78);
    EXPECT_EQ(box->width(), 200);
}

TEST_F(ClipControl, HandleDrags)
{
    // Worked cases, with the box at 100 and 200 wide. Left to 150 gives 150 / 600 of 60 s = 15000
    // ms. Left to 590 stops at the 36-pixel minimum width: x = 300 - 36 = 264, time 26400. Right
    // to 20 also stops at width 36, so the right edge is 136 and the time is (136 - 35) / 600 *
    // 60000 = 10100.
    const struct
    {
        const char* what;
        bool left;
        int boxX, boxWidth, toX;
        int x, width;
        qint64 time;
    } cases[] = {
        // Left: the right edge (300) stays; the left edge follows the mouse, never past 0.
        {"left inward", true, 100, 200, 150, 150, 150, 15000},
        {"left outward", true, 100, 200, 40, 40, 260, 4000},
        {"left far left", true, 100, 200, -500, 0, 300, 0},
        {"left past the right edge", true, 100, 200, 590, 264, 36, 26400},
        // Right: the left edge stays; the right edge follows, never past maxLength; the time is
        // taken 35 pixels left of the edge, so the far right is (600 - 35) / 600 of the video.
        {"right inward", false, 100, 200, 185, 100, 85, 15000},
        {"right far right", false, 100, 200, 5000, 100, 500, 56500},
        {"right past the left edge", false, 100, 200, 20, 100, 36, 10100},
    };
    for (const auto& c : cases) {
        place(c.boxX, c.boxWidth);
        QSignalSpy times(box, &MClipControl::clipTimeChanged);
        QSignalSpy positions(box, &MClipControl::valueChanged);
        drag(c.left ? box->getLeftHandle() : box->getRightHandle(), c.toX);
        EXPECT_EQ(box->x(), c.x) << c.what;
        EXPECT_EQ(box->width(), c.width) << c.what;
        ASSERT_EQ(times.count(), 1) << c.what;
        EXPECT_EQ(times.at(0).at(0).toLongLong(), c.time) << c.what;
        // The second argument tells which edge moved: 0 for the left, 1 for the right.
        EXPECT_EQ(times.at(0).at(1).toInt(), c.left ? 0 : 1) << c.what;
        // valueChanged carries the left edge, or the right edge less 35, the same offset the times
        // use.
        EXPECT_EQ(positions.at(0).at(0).toLongLong(), c.left ? c.x : c.x + c.width - 35) << c.what;
        EXPECT_FALSE(box->isDragging()) << c.what;
    }
}

TEST_F(ClipControl, AHandleMoveMovesTheSliderWithoutSettingIt)
{
    MSlider* slider = selector.getSlider();
    slider->setRange(0, int(kDuration));
    slider->setValue(123);
    QSignalSpy moved(slider, &QSlider::sliderMoved);
    place(100, 200);
    drag(box->getLeftHandle(), 200);
    ASSERT_EQ(moved.count(), 1);
    // The drag emits sliderMoved with the handle's position as a time: 200 over the slider width
    // less 6, times the duration, computed in float and truncated.
    const int expected = int(200.0f / float(slider->width() - 6) * float(kDuration));
    EXPECT_EQ(moved.at(0).at(0).toInt(), expected);
    EXPECT_EQ(slider->value(), 123);
}

TEST_F(ClipControl, OnlyTheLeftButtonDrags)
{
    place(100, 200);
    QPushButton* handle = box->getRightHandle();
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QSignalSpy times(box, &MClipControl::clipTimeChanged);
        send(handle, QEvent::MouseButtonPress, 290, button);
        EXPECT_FALSE(box->isDragging());
        EXPECT_FALSE(handle->isDown()) << "the press is swallowed";
        send(handle, QEvent::MouseMove, 400, button);
        send(handle, QEvent::MouseButtonRelease, 400, button);
        QApplication::processEvents();
        EXPECT_EQ(times.count(), 0);
        EXPECT_EQ(box->width(), 200);
    }
}

TEST_F(ClipControl, AdjustPlacesTheBoxFromTheTimes)
{
    // Track 600 - 38 = 562: start 1/4 -> 140, end 3/4 -> trunc(421.5 + 38) = 459.
    const struct
    {
        int flag;
        bool emitMsg;
        int x, width;
        QList<QList<qint64>> emitted;
    } cases[] = {
        {0, true, 140, 319, {{15000, 0}, {45000, 1}}},
        {1, true, 140, 319, {{15000, 0}}},
        {2, true, 10, 449, {{45000, 1}}},
        {0, false, 140, 319, {}},
        {3, true, 10, 50, {}},
        {-1, true, 10, 50, {}},
    };
    // Flag 0 places both edges and reports both times, and flag 1 places both but reports only the
    // start. Flag 2 moves only the right edge, keeping the old left of 10 (width 459 - 10 = 449),
    // and reports only the end. Flags 3 and -1 change nothing, and emitMsg false places the box
    // without signals.
    for (const auto& c : cases) {
        place(10, 50);
        // The end is set first, so the start of 15000 is not clamped to an earlier end.
        box->setEndTime(45000);
        box->setStartTime(15000);
        QSignalSpy times(box, &MClipControl::clipTimeChanged);
        box->adjustClipButton(c.flag, c.emitMsg);
        EXPECT_EQ(box->x(), c.x) << c.flag;
        EXPECT_EQ(box->width(), c.width) << c.flag;
        QList<QList<qint64>> emitted;
        for (const QList<QVariant>& signal : times)
            emitted << QList<qint64>{signal.at(0).toLongLong(), signal.at(1).toLongLong()};
        EXPECT_EQ(emitted, c.emitted) << c.flag;
    }
}

TEST_F(ClipControl, AnEndAtTheDurationReachesTheTrackEnd)
{
    box->setEndTime(kDuration);
    box->setStartTime(0);
    box->adjustClipButton(0, false);
    EXPECT_EQ(box->x(), 0);
    EXPECT_EQ(box->x() + box->width(), 600);
}

TEST_F(ClipControl, SettersClampAndPlaceWithoutADuration)
{
    box->setEndTime(30000);
    box->setStartTime(40000);
    EXPECT_EQ(box->getStartTime(), 30000) << "a start beyond the end stores the end";
    box->setStartTime(10000);
    box->setEndTime(5000);
    EXPECT_EQ(box->getEndTime(), 10000) << "an end before the start stores the start";

    // 50000 / 60000 * 562 + 38 = 506.3, truncated to a right edge of 506.
    box->setEndTime(50000, true);
    EXPECT_EQ(box->x() + box->width(), int(50000.0 / kDuration * 562 + 38)) << "the right edge follows";

    // With zero duration the setters still place the box, at x 0 for a start and at x 600 for an
    // end, keeping its width. adjustClipButton leaves it where it is and emits nothing.
    box->setDuration(0);
    place(77, 120);
    QSignalSpy times(box, &MClipControl::clipTimeChanged);
    box->setStartTime(1000, true);
    EXPECT_EQ(box->x(), 0);
    box->setEndTime(2000, true);
    EXPECT_EQ(box->x(), 600);
    EXPECT_EQ(box->width(), 120);
    place(77, 120);
    box->adjustClipButton(0, true);
    EXPECT_EQ(box->geometry().topLeft(), QPoint(77, box->y())) << "no duration: the box stays";
    EXPECT_EQ(times.count(), 0);

    box->setMaxLength(-5);
    EXPECT_EQ(box->getMaxLength(), 100);
}

TEST_F(ClipControl, ANarrowSelectorGetsTheDefaultTrack)
{
    MClipSlider narrow(1, 98);
    narrow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow, 30000));
    EXPECT_EQ(narrow.getClipControl()->getMaxLength(), 100);
}

TEST_F(ClipControl, AClickInsideTheBoxReachesTheSlider)
{
    MSlider* slider = selector.getSlider();
    slider->setRange(0, 1000);
    slider->setValue(0);
    place(200, 200);
    QSignalSpy moved(slider, &QSlider::sliderMoved);
    // Box-local x 100 of the box at 200 is selector x 300, the middle of the 600 track, so the
    // value is expected near 500 of 0..1000, between 400 and 600.
    const QPoint inBox(100, 40);
    QMouseEvent press(QEvent::MouseButtonPress, inBox, box->mapToGlobal(inBox), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::processEvents();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_GT(slider->value(), 400);
    EXPECT_LT(slider->value(), 600);
    // The press reaches the slider although the box does not let mouse events through.
    EXPECT_FALSE(box->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
