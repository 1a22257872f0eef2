/*
 * Tests MBaseWidget's stylesheet building, presses, dragging and one-time layout. It also tests
 * MPanel's list of sub-widgets, its cleaning, its mode without a layout and its clicks, and the
 * layout kinds of MWidgetPanel. Expected stylesheets are compared as exact strings, spaces and
 * stray semicolons included. doubleClick gives one event sequence that both MBaseWidget and MPanel
 * are checked against; the two count its clicks differently.
 */
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "shell/MBaseWidget.h"
#include "shell/MPanel.h"
#include "shell/MWidgetPanel.h"

namespace {
// What widgets receive for a double click: press, release, then the double-click event in
// place of the second press, and its release.
void doubleClick(QWidget* widget)
{
    // The order matters: the third step is a double-click event, not a press, and that is what
    // separates the click counts below.
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}
} // namespace

TEST(BaseWidget, StyleSheetFromColourRadiusAndBorder)
{
    MBaseWidget widget;
    widget.setBackgroundColor(QColor(10, 20, 30, 255));
    // A colour alone gives one rgba rule. A radius and a border are appended, each with its own
    // separators, and with style 1 the border comes out dashed.
    EXPECT_EQ(widget.styleSheet(), QStringLiteral("background-color:rgba(10,20,30,255);"));
    widget.setBorderRadius(4);
    widget.setBorder(2, Qt::red, 1);
    EXPECT_EQ(widget.styleSheet(),
              QStringLiteral("background-color:rgba(10,20,30,255); ; border-radius: 4px;  ; border:2px dashed #ff0000;"));

    MPanel panel;
    panel.setBackgroundColor(QColor(10, 20, 30, 255));
    panel.setBorderRadius(4);
    panel.setBorder(2, Qt::red, 1);
    // MPanel builds the same rules but starts with a leading space.
    EXPECT_EQ(panel.styleSheet(),
              QStringLiteral(" background-color:rgba(10,20,30,255); ; border-radius: 4px;  ; border:2px dashed #ff0000;"));

    MBaseWidget radiusOnly;
    radiusOnly.setBorderRadius(0);
    EXPECT_EQ(radiusOnly.styleSheet(), QStringLiteral(" border-radius: 0px; "));

    MBaseWidget untouched;
    untouched.setStyleSheet(QStringLiteral("color:red;"));
    // An invalid colour must leave a stylesheet that was set by hand untouched.
    untouched.setBackgroundColor(QColor());
    EXPECT_EQ(untouched.styleSheet(), QStringLiteral("color:red;"));
}

TEST(BaseWidget, PressesAndDrags)
{
    QWidget host;
    host.resize(400, 300);
    // The size is taken from the constructor. The widget deletes itself on close and is not
    // translucent.
    auto* widget = new MBaseWidget(50, 40, &host);
    widget->move(20, 20);
    EXPECT_EQ(widget->size(), QSize(50, 40));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(widget->testAttribute(Qt::WA_TranslucentBackground));
    QSignalSpy clicks(widget, &MBaseWidget::clicked);
    QSignalSpy moves(widget, &MBaseWidget::onMove);

    // The press, move and release together count as one click. No onMove follows, since this
    // widget is not movable.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(widget, QPoint(15, 15));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(moves.size(), 0) << "not movable";
    QTest::mousePress(widget, Qt::RightButton);
    EXPECT_EQ(clicks.size(), 1);
    // The double click adds one click, not two: the double-click event that takes the second
    // press's place is not counted.
    doubleClick(widget);
    EXPECT_EQ(clicks.size(), 2) << "the second press of a double click clicks no more";
}

TEST(BaseWidget, MovableWidgetProposesPositionsNeverBelowZero)
{
    class Movable : public MBaseWidget
    {
    public:
        Movable(QWidget* parent)
            : MBaseWidget(40, 40, parent)
        {
            // m_movable is a protected member, so a subclass is needed to turn dragging on.
            m_movable = true;
        }
    };
    QWidget host;
    host.resize(400, 300);
    auto* widget = new Movable(&host);
    widget->move(30, 30);
    QSignalSpy moves(widget, &MBaseWidget::onMove);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The press was at (10,10) with the widget at (30,30). The move to local (-100,15) proposes x
    // = 30 + (-110) = -80, which is clamped to 0, and y = 30 + 5 = 35.
    QMouseEvent move(QEvent::MouseMove, QPointF(-100, 15), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.at(0).at(0).toDouble(), 0.0);
    EXPECT_EQ(moves.at(0).at(1).toDouble(), 35.0);
    // dragLeft clamps at zero as well.
    EXPECT_EQ(widget->dragLeft(QPoint(-100, 0), 0), 0);
    EXPECT_EQ(widget->dragLeft(QPoint(20, 0), 5), 35);
}

TEST(BaseWidget, LayoutIsMadeOnce)
{
    MBaseWidget widget;
    QBoxLayout* first = widget.getLayout(1);
    // The layout is made on the first call; a later call with another argument returns that same
    // layout.
    EXPECT_EQ(widget.getLayout(2), first);
    EXPECT_EQ(first->direction(), QBoxLayout::LeftToRight);
}

TEST(Panel, SubWidgetListAndCleaning)
{
    MPanel panel(Qt::Horizontal);
    // A null widget is ignored and not listed.
    panel.addWidget(nullptr);
    EXPECT_TRUE(panel.getSubWidgetList()->isEmpty());
    auto* owned = new QLabel(QStringLiteral("owned"));
    panel.addWidget(owned);
    panel.addSpacing(8);
    panel.addLine(1, QStringLiteral("#333333"), 0);
    QLabel* label = panel.addText(QStringLiteral("Caption"), QString());
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color:#2b2b2b;font-size:9pt;padding-left:0px"));
    // Three entries are listed: the label added first, the line and the caption. The spacing is
    // not one of them.
    EXPECT_EQ(panel.getSubWidgetList()->size(), 3);

    delete owned;
    // Deleting a widget outside the panel takes it off the list.
    EXPECT_EQ(panel.getSubWidgetList()->size(), 2) << "a widget deleted elsewhere leaves the list";

    QPointer<QLabel> guard = label;
    const int itemsBefore = panel.getLayout()->count();
    panel.cleanWidget();
    EXPECT_TRUE(panel.getSubWidgetList()->isEmpty());
    // Cleaning takes the two remaining listed widgets out of the layout, leaves the spacing, and
    // deletes them later, so QTRY_VERIFY waits for that. A second clean of the empty list must be
    // harmless.
    EXPECT_EQ(panel.getLayout()->count(), itemsBefore - 2) << "spacing stays";
    QTRY_VERIFY(guard.isNull());
    panel.cleanWidget();
}

TEST(Panel, PanelWithoutLayoutIgnoresLayoutCalls)
{
    // With the third argument true the panel has no layout, and every call that uses one must do
    // nothing and not crash.
    MPanel panel(Qt::Vertical, nullptr, true);
    EXPECT_EQ(panel.getLayout(), nullptr);
    panel.addWidget(new QLabel(&panel));
    panel.addSpacing(3);
    panel.setMarginAndSpaceing(1, 1);
    panel.cleanWidget();
    SUCCEED();
}

TEST(Panel, PressesAndPictures)
{
    MPanel panel;
    panel.resize(40, 40);
    QSignalSpy clicks(&panel, &MPanel::clicked);
    doubleClick(&panel);
    // Unlike MBaseWidget, the panel counts a double click as two clicks; a middle press counts as
    // none.
    EXPECT_EQ(clicks.size(), 2) << "a double click clicks twice on a panel";
    QTest::mousePress(&panel, Qt::MiddleButton);
    EXPECT_EQ(clicks.size(), 2);

    // Neither picture exists, yet painting with draw type 1 and large margins must still render.
    panel.setBackgroundImage(QStringLiteral("/no/such/picture.png"), QStringLiteral(":/no/hover.png"));
    panel.setDrawType(1);
    panel.setImageMargin(100, 100);
    EXPECT_FALSE(panel.grab().isNull());
}

TEST(WidgetPanel, LayoutKinds)
{
    for (int kind = 0; kind < 4; ++kind) {
        MWidgetPanel panel;
        // Kinds 0 to 3 each make a layout. Kind 4 makes none and installs none.
        EXPECT_NE(panel.createLayout(kind), nullptr) << kind;
    }
    MWidgetPanel panel;
    EXPECT_EQ(panel.createLayout(4), nullptr);
    EXPECT_EQ(panel.layout(), nullptr);
}
