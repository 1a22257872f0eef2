/*
 * Checks that windows asked to be larger than the primary screen's available area are fitted
 * inside it when shown, that a window which already fits keeps its size and place, and that
 * ScreenFit::keepOnScreen moves a window's top-left corner into the area. Each case measures
 * against availableArea, shows a real window and waits until it is exposed before comparing
 * geometry, so the fitting is expected to have happened by then.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "shell/MBaseDialog.h"
#include "shell/MBaseFrame.h"
#include "shell/MPanel.h"
#include "shell/ScreenFit.h"

// Sizes in scaled pixels outgrow a small screen or a large font DPI; whatever a window asks
// for, it shows inside the screen's available area with its title bar reachable.

namespace {

// The primary screen's available geometry, which leaves out the parts the platform reserves; every
// case assumes its windows open on this screen.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(ScreenFit, AWindowWithAMinimumLargerThanTheScreenShowsInsideIt)
{
    const QRect area = availableArea();
    MBaseFrame frame(false);
    frame.setWindowTitle(QStringLiteral("Large"));
    frame.createTitleBar(QStringLiteral("SimpleMainIcon"), true, true, true);
    frame.getContentPanel()->addWidget(new QLabel(QStringLiteral("content")));
    // The minimum is 600 px wider and 400 px taller than the area, and the checks below expect the
    // minimum itself to be lowered, not only the shown size.
    frame.setMinimumSize(area.width() + 600, area.height() + 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_LE(frame.minimumWidth(), area.width());
    EXPECT_LE(frame.minimumHeight(), area.height());
    EXPECT_TRUE(area.contains(frame.frameGeometry())) << frame.frameGeometry().x() << "," << frame.frameGeometry().y()
                                                      << " " << frame.width() << "x" << frame.height();
}

TEST(ScreenFit, AFixedSizeDialogShrinksToTheScreen)
{
    const QRect area = availableArea();
    QPointer<MBaseDialog> dialog = new MBaseDialog(nullptr);
    dialog->setTitle(QStringLiteral("Too large"));
    // A fixed size sets minimum and maximum together, so fitting the dialog means both limits have
    // to give way.
    dialog->setFixedSize(area.width() * 2, area.height() + 300);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_LE(dialog->width(), area.width());
    EXPECT_LE(dialog->height(), area.height());
    EXPECT_TRUE(area.contains(dialog->frameGeometry()));
    delete dialog;
}

TEST(ScreenFit, SmallWindowsKeepTheirSizeAndPlace)
{
    const QRect area = availableArea();
    QPointer<MBaseDialog> dialog = new MBaseDialog(nullptr);
    dialog->setFixedSize(400, 200);
    // The window sits 30 px right of and 40 px below the area's corner, and that position must
    // survive show() unchanged.
    dialog->move(area.x() + 30, area.y() + 40);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->size(), QSize(400, 200));
    EXPECT_EQ(dialog->pos(), QPoint(area.x() + 30, area.y() + 40));
    delete dialog;
}

TEST(ScreenFit, KeepOnScreenBringsTheTopLeftCornerInside)
{
    const QRect area = availableArea();
    // In "past the bottom right" the 400 x 300 window starts 50 px before the right edge.
    // QRect::right() is x + width - 1, so the expected x, right() + 1 - 400, puts the window's
    // right edge exactly on the area's. A window larger than the area cannot fit, so only its
    // top-left corner is pinned to the area's.
    const struct {
        const char* name;
        QRect placed;
        QPoint expected;
    } cases[] = {
        {"above and left of the screen", QRect(area.x() - 300, area.y() - 200, 400, 300), area.topLeft()},
        {"past the bottom right", QRect(area.right() - 50, area.bottom() - 20, 400, 300),
         QPoint(area.right() + 1 - 400, area.bottom() + 1 - 300)},
        {"larger than the screen", QRect(area.x() + 100, area.y() + 100, area.width() + 200, area.height() + 100),
         area.topLeft()},
        {"inside already", QRect(area.x() + 10, area.y() + 20, 400, 300), area.topLeft() + QPoint(10, 20)},
    };
    for (const auto& c : cases) {
        // The window is never shown, so keepOnScreen is expected to work from the geometry set on
        // it alone.
        QWidget window;
        window.setGeometry(c.placed);
        ScreenFit::keepOnScreen(&window);
        EXPECT_EQ(window.pos(), c.expected) << c.name;
    }
}
