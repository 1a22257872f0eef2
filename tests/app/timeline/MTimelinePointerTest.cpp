/*
 * Tests the timeline pointer's split button, the stem under it and dragging the pointer itself.
 * Each test builds a PointerFixture, whose 800 by 500 parent hosts the pointer, the button and the
 * stem. The test drives them with synthetic mouse events through sendMouse, then reads back
 * positions and signal counts. Together the checks fix the button's drag bounds, where the button
 * sits relative to the head, and which buttons and event phases emit signals.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include "MouseEvents.h"
#include "timeline/MTimelinePointer.h"

namespace {

// The parent is held by value and the pointer is created with it as parent, so Qt deletes the
// pointer when the fixture goes out of scope.
struct PointerFixture
{
    QWidget parent;
    MTimelinePointer* pointer;

    PointerFixture()
    {
        parent.resize(800, 500);
        pointer = new MTimelinePointer(&parent);
        parent.show();
    }
};

} // namespace

TEST(MTimelinePointerTest, TheSplitButtonCutsOnceAtThePress)
{
    PointerFixture f;
    QPushButton* button = f.pointer->splitButton();
    EXPECT_EQ(button->objectName(), QStringLiteral("TimelinePointCut"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Split clip in here."));
    // The button is a sibling of the pointer under the same parent, not a child of the pointer, so
    // its position is in the parent's coordinates.
    EXPECT_EQ(button->parentWidget(), &f.parent);
    EXPECT_FALSE(button->isVisible()); // created hidden
    button->show();

    QSignalSpy cut(f.pointer, &MTimelinePointer::signalCut);
    // Two rounds show that every left press emits exactly one cut and that the release after it
    // adds none.
    for (int press = 1; press <= 2; ++press) {
        sendMouse(button, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(cut.count(), press);
        sendMouse(button, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(cut.count(), press);
    }
    // A right press leaves the count at the two cuts from the left presses.
    sendMouse(button, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(cut.count(), 2);
}

TEST(MTimelinePointerTest, TheSplitButtonIsDraggedBetweenItsBounds)
{
    PointerFixture f;
    QPushButton* button = f.pointer->splitButton();
    button->show();
    // Before any drag, placeSplitButton puts the button at y 160.
    f.pointer->placeSplitButton();
    EXPECT_EQ(button->y(), 160);

    struct Drag
    {
        int dy;
        int expectedY;
    };
    // Each drag starts from where the previous one left the button: from 160, -1000 stops at the
    // upper bound 40; then 40 + 50 = 90; then 90 + 1000 stops at the lower bound 320; then 320 -
    // 20 = 300.
    for (const Drag& d : {Drag{-1000, 40}, Drag{50, 90}, Drag{1000, 320}, Drag{-20, 300}}) {
        sendMouse(button, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
        sendMouse(button, QEvent::MouseMove, QPointF(5, 5 + d.dy), Qt::NoButton, Qt::LeftButton);
        sendMouse(button, QEvent::MouseButtonRelease, QPointF(5, 5 + d.dy), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(button->y(), d.expectedY) << d.dy;
        EXPECT_EQ(f.pointer->splitButtonY(), d.expectedY);
    }
    // A move after the release is not a drag.
    sendMouse(button, QEvent::MouseMove, QPointF(5, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(button->y(), 300);
}

TEST(MTimelinePointerTest, TheButtonAndTheStemFollowAMove)
{
    PointerFixture f;
    // The pointer is 10 pixels wide. After a move to x 250 the button sits at the head's x plus
    // that width (260), while the stem keeps the head's own x at y 15.
    EXPECT_EQ(f.pointer->width(), 10);
    f.pointer->move(250, 0);
    EXPECT_EQ(f.pointer->splitButton()->pos(), QPoint(260, 160));
    EXPECT_EQ(f.pointer->stem()->pos(), QPoint(250, 15));
    EXPECT_TRUE(f.pointer->stem()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The button keeps the height it was dragged to while the head moves.
    QPushButton* button = f.pointer->splitButton();
    button->show();
    sendMouse(button, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    // A 60-pixel drag takes the button from 160 to 220. Moving the head to 400 then changes only
    // x, to 400 + 10.
    sendMouse(button, QEvent::MouseMove, QPointF(5, 65), Qt::NoButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(5, 65), Qt::LeftButton, Qt::NoButton);
    f.pointer->move(400, 0);
    EXPECT_EQ(button->pos(), QPoint(410, 220));
    f.pointer->refreshSplitButton(false);
    EXPECT_EQ(button->pos(), QPoint(410, 220));
}

TEST(MTimelinePointerTest, ALeftDragReportsMovesAndARightPressIsIgnored)
{
    PointerFixture f;
    f.pointer->move(100, 0);
    QSignalSpy moved(f.pointer, &MBaseWidget::onMove);
    QSignalSpy clicked(f.pointer, &MBaseWidget::clicked);

    // A right press and drag must emit neither clicked nor onMove.
    sendMouse(f.pointer, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
    sendMouse(f.pointer, QEvent::MouseMove, QPointF(55, 5), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(moved.count(), 0);
    sendMouse(f.pointer, QEvent::MouseButtonRelease, QPointF(55, 5), Qt::RightButton, Qt::NoButton);

    sendMouse(f.pointer, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    // The pointer starts at x 100, so a 50-pixel move reports 150. The move to -500 would put it
    // at 100 - 505 = -405, and it is reported as 0 instead.
    sendMouse(f.pointer, QEvent::MouseMove, QPointF(55, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(f.pointer, QEvent::MouseMove, QPointF(-500, 5), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(0).at(0).toDouble(), 150.0);
    EXPECT_EQ(moved.at(1).at(0).toDouble(), 0.0); // clamped at the start
}
