/*
 * Checks MSizePanel, a box placed over a display whose position and size convert to canvas pixels
 * through separate x and y ratios. The tests cover that conversion, the resize rule, drags of its
 * named child handles, locks, picture mirrors and range mode. They also cover signal disconnection
 * and the font record kept in display size. Drag tests send mouse events straight to a handle by
 * name, with positions given in display coordinates. Each test reads geometry and the position,
 * step and finished signals afterwards. The fixture's box sits 100 x 50 at (100, 100) on a shown
 * 640 x 360 display, and most expected rectangles start from there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>

#include "preview/MSizePanel.h"
#include "project/MItemData.h"

namespace {

// The display a box lies on; it counts the mouse events that reach it, which are the ones the
// box passed on.
class Display : public QWidget
{
public:
    Display() { resize(640, 360); }
    int mouseEvents = 0;

protected:
    // Only presses and moves are counted, because the tests check only which of those the box lets
    // through. Releases are never counted.
    void mousePressEvent(QMouseEvent*) override { ++mouseEvents; }
    void mouseMoveEvent(QMouseEvent*) override { ++mouseEvents; }
};

// A shown 640 x 360 display with one box over it, and mouse helpers that place the pointer in
// display coordinates, as a real pointer that stays where it is while the box moves under it.
class SizePanelTest : public ::testing::Test
{
protected:
    // The box is a child of the display, so its geometry is in display coordinates and the display
    // deletes it. The display is shown because the resize rule runs only on a shown box.
    void SetUp() override
    {
        box = new MSizePanel(false, &display);
        box->setGeometry(100, 100, 100, 50);
        display.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&display, 30000));
    }

    QWidget* child(const char* name) { return box->findChild<QWidget*>(QLatin1String(name)); }

    void send(QWidget* target, QEvent::Type type, QPoint onDisplay, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The local point is recomputed from the target's current place at each event. A handle
        // that has moved since the press therefore gets a shifted local position for the same
        // display point.
        const QPoint local = target->mapFrom(&display, onDisplay);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void press(QWidget* target, QPoint at) { send(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // A move carries the left button in its buttons, so the box treats it as a drag. The release
    // carries no buttons.
    void moveTo(QWidget* target, QPoint at) { send(target, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QWidget* target, QPoint at) { send(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    Display display;
    MSizePanel* box = nullptr;
};

// The PNG is written into the temporary directory and is deleted with it, so the path is valid
// only while dir lives.
QString writePicture(const QTemporaryDir& dir)
{
    // Four distinct corners, so every mirror shows.
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 255));
    picture.setPixel(3, 0, qRgb(255, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 255, 255));
    picture.setPixel(1, 1, qRgb(255, 0, 255));
    picture.setPixel(2, 1, qRgb(255, 255, 255));
    picture.setPixel(3, 1, qRgb(0, 0, 0));
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    picture.save(path);
    return path;
}

// Both sides are converted to one format before comparing, because QImage equality also compares
// formats and a loaded PNG may come back in another.
QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Canvas pixels are display pixels divided by the ratio, with halves rounding up and a negative
// edge clamped to 0. At ratio 2, the box (5, 3, 9, 7) becomes 2.5, 1.5, 4.5 and 3.5, which round
// to (3, 2, 5, 4). At 0.5, (-6, -4) would be (-12, -8) and both clamp to 0.
TEST(SizePanel, VideoRectConvertsDisplayToCanvasPixels)
{
    struct Case
    {
        const char* name;
        double xRatio, yRatio;
        QRect box;
        QRect canvas; // x, y, width, height
    };
    const Case cases[] = {
        {"half-size display", 0.5, 0.5, {10, 20, 100, 50}, {20, 40, 200, 100}},
        {"at x 0 the left edge is 0", 0.5, 0.5, {0, 20, 100, 50}, {0, 40, 200, 100}},
        {"left of the display the left edge is 0", 0.5, 0.5, {-6, -4, 100, 50}, {0, 0, 200, 100}},
        {"halves round up", 2.0, 2.0, {5, 3, 9, 7}, {3, 2, 5, 4}},
        {"separate ratios", 0.25, 0.5, {3, 3, 10, 10}, {12, 6, 40, 20}},
    };
    for (const Case& c : cases) {
        // Never shown: the geometry stays exactly as set, without the resize rule.
        QWidget display;
        display.resize(640, 360);
        MSizePanel box(false, &display);
        box.setXYRatio(c.xRatio, c.yRatio);
        box.setGeometry(c.box);
        EXPECT_EQ(box.getVideoRect(), c.canvas) << c.name;

        QSignalSpy steps(&box, &MSizePanel::sizeAndPosChangedSignal);
        // reportGeometry(false) stores the canvas rectangle in lastRect and emits the step signal
        // once. Its arguments come in the order width, height, x, y.
        box.reportGeometry(false);
        EXPECT_EQ(box.lastRect, c.canvas) << c.name;
        ASSERT_EQ(steps.count(), 1) << c.name;
        EXPECT_EQ(steps.at(0), (QVariantList{c.canvas.width(), c.canvas.height(), c.canvas.x(), c.canvas.y()})) << c.name;
    }
}

TEST(SizePanel, RatiosOfZeroOrBelowAreRefused)
{
    QWidget display;
    MSizePanel box(false, &display);
    box.setXYRatio(0.5, 0.25);
    // A refused pair leaves both ratios as they were. The y ratio stays 0.25 even though the call
    // passed a valid 1.
    box.setXYRatio(0, 1);
    box.setXYRatio(1, -2);
    box.setXYRatio(qQNaN(), 1);
    EXPECT_EQ(box.xRatio, 0.5);
    EXPECT_EQ(box.yRatio, 0.25);

    box.setWHRatio(0.5);
    box.setWHRatio(qInf());
    EXPECT_EQ(box.fixRatio, 0.5);
    // An infinite ratio is refused, but 0 is accepted and switches the proportion lock off.
    box.setWHRatio(0); // frees the proportions again
    EXPECT_EQ(box.fixRatio, 0.0);
}

// fixRatio is height over width. Asking 200 x 150 at 0.5 keeps the height and widens to 300, while
// 100 x 150 keeps the width and gives a height of 50. The size never drops below 5 x 5 and never
// exceeds the display, and a box that would run past the right or bottom edge is moved back
// inside.
TEST_F(SizePanelTest, ResizeRuleKeepsRatioParentAndMinimum)
{
    struct Case
    {
        const char* name;
        double fixRatio;
        QRect from;
        QSize resizeTo;
        QRect expected;
    };
    const Case cases[] = {
        {"wider than tall: the height decides", 0.5, {0, 0, 50, 50}, {200, 150}, {0, 0, 300, 150}},
        {"taller than wide: the width decides", 0.5, {0, 0, 50, 50}, {100, 150}, {0, 0, 100, 50}},
        {"free proportions", 0.0, {0, 0, 50, 50}, {100, 150}, {0, 0, 100, 150}},
        {"never below 5 x 5", 0.0, {0, 0, 50, 50}, {2, 3}, {0, 0, 5, 5}},
        {"the ratio never below 5 x 5", 0.5, {0, 0, 50, 50}, {4, 100}, {0, 0, 5, 5}},
        {"larger than the display", 0.0, {0, 0, 50, 50}, {1000, 900}, {0, 0, 640, 360}},
        {"the ratio asks more than the display has", 0.5, {0, 0, 50, 50}, {1000, 1000}, {0, 0, 640, 320}},
        {"grown past the right and bottom edges: moved back inside", 0.0, {500, 300, 50, 50}, {300, 100}, {340, 260, 300, 100}},
    };
    for (const Case& c : cases) {
        // The ratio is cleared before the starting geometry is set, so the previous case's lock
        // does not bend it. Only then is the case's own ratio applied.
        box->setWHRatio(0);
        box->setGeometry(c.from);
        box->setWHRatio(c.fixRatio);
        box->resize(c.resizeTo);
        EXPECT_EQ(box->geometry(), c.expected) << c.name;
    }
}

TEST_F(SizePanelTest, PictureIsRescaledToTheContentOnResize)
{
    QTemporaryDir dir;
    QImage big(1920, 1080, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("big.png"));
    big.save(path);
    box->setImage(path);
    box->resize(320, 240);
    // The shown picture keeps its proportions inside the new size: 1920 x 1080 into 320 x 240
    // gives 320 x 180. The source image is left at full size.
    EXPECT_EQ(box->shownImage.size(), QSize(320, 180));
    EXPECT_EQ(box->sourceImage.size(), QSize(1920, 1080));
}

TEST_F(SizePanelTest, OwnerPlacementReportsUnlessGivenARect)
{
    box->setXYRatio(0.5, 0.5);
    QSignalSpy steps(box, &MSizePanel::sizeAndPosChangedSignal);

    // The rectangle form takes canvas pixels and scales them by the ratios, so (100, 60, 200, 100)
    // at 0.5 becomes (50, 30, 100, 50). It emits nothing, and the check below shows it does not
    // leave the box's signals blocked.
    box->setSize(QRect(100, 60, 200, 100));
    EXPECT_EQ(box->geometry(), QRect(50, 30, 100, 50));
    EXPECT_EQ(steps.count(), 0);
    EXPECT_FALSE(box->signalsBlocked());

    box->setSize(QRect(-20, -10, 200, 100)); // a rectangle left of the canvas starts at 0
    EXPECT_EQ(box->pos(), QPoint(0, 0));
    EXPECT_EQ(steps.count(), 0);

    // The size-only form also takes canvas units: 300 x 200 canvas is 150 x 100 display. Unlike
    // the rectangle form, it reports the canvas size.
    box->setSize(300, 200);
    ASSERT_GE(steps.count(), 1);
    EXPECT_EQ(steps.last(), (QVariantList{300, 200, 0, 0}));

    steps.clear();
    box->setPos(40, 20);
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.last(), (QVariantList{300, 200, 40, 20}));

    // 100 canvas pixels is 50 display pixels at ratio 0.5. Less four sides of 8 that leaves 18.
    box->setContentPos(100, 100); // less four grip sides of 8 pixels
    EXPECT_EQ(box->pos(), QPoint(18, 18));

    box->setWHRatio(0.5);
    // 400 x 400 canvas is 200 x 200 display; with height half the width, the width decides and the
    // height becomes 100.
    box->setSize(400, 400); // 200 x 200 display pixels: the width decides
    EXPECT_EQ(box->size(), QSize(200, 100));
}

// One drag scenario. positions holds the expected tail of postionChanged reports as flattened
// pairs of edge position and whether it is the right edge; an empty list means no positions are
// compared.
struct DragCase
{
    const char* name;
    double fixRatio;
    QRect from;
    const char* handle;
    QPoint pressAt;          // display coordinates
    QVector<QPoint> moves;   // display coordinates
    QRect expected;
    QVariantList positions;  // postionChanged pairs, flattened
};

TEST_F(SizePanelTest, ARefittedDisplayKeepsTheBoxOnItsCanvasRectangleWithoutAReport)
{
    // The display grows and shrinks with the window; each time its owner passes the new
    // ratios, and the box must cover the same part of the picture (to a canvas pixel).
    display.resize(1000, 600);
    // Sets a canvas rectangle at ratio 1, then replays a series of refits. Each refit must keep
    // that rectangle on screen within rounding and send no reports.
    const QRect canvas(160, 90, 240, 135);
    box->setXYRatio(1.0, 1.0);
    box->setSize(canvas);
    ASSERT_EQ(box->getVideoRect(), canvas);
    QSignalSpy steps(box, &MSizePanel::sizeAndPosChangedSignal);
    QSignalSpy finished(box, &MSizePanel::sizeAndPosChangedFinished);
    const double ratios[] = {1.5, 0.7, 1.25, 0.45, 1.0};
    for (double ratio : ratios) {
        box->setXYRatio(ratio, ratio);
        const QRect shown = box->geometry();
        EXPECT_NEAR(shown.x(), canvas.x() * ratio, 1) << ratio;
        EXPECT_NEAR(shown.y(), canvas.y() * ratio, 1) << ratio;
        EXPECT_NEAR(shown.width(), canvas.width() * ratio, 2) << ratio;
        EXPECT_NEAR(shown.height(), canvas.height() * ratio, 2) << ratio;
        const QRect back = box->getVideoRect();
        EXPECT_NEAR(back.x(), canvas.x(), 2) << ratio;
        EXPECT_NEAR(back.width(), canvas.width(), 3) << ratio;
    }
    EXPECT_EQ(steps.count(), 0) << "the canvas rectangle did not change: the record keeps its own";
    EXPECT_EQ(finished.count(), 0);

    // The same ratios again change nothing; a range box keeps its own display pixels.
    const QRect before = box->geometry();
    box->setXYRatio(1.0, 1.0);
    EXPECT_EQ(box->geometry(), before);
    box->setRangeMode(QStringLiteral(":/Skin/Player/clipLeft.png"), QStringLiteral(":/Skin/Player/clipRight.png"),
                      Qt::blue);
    // In range mode the ratios no longer move the box: a ratio of 2 leaves the geometry as before.
    box->setXYRatio(2.0, 2.0);
    EXPECT_EQ(box->geometry(), before);
}

TEST_F(SizePanelTest, DragsOfTheContentAndTheEdges)
{
    // Edge drags that would cross the display edge or reach a width or height of 10 are refused
    // and keep the last good size. In the first clamp case, 196 to 600 gives a width of 504 with
    // the right edge at 604, and the move to 700 is dropped. Content drags instead clamp to the
    // display: a 100-wide box dragged right stops at x 540, which is 640 - 100.
    const DragCase cases[] = {
        {"right edge with the ratio", 0.5, {100, 100, 100, 50}, "sizePanelRight", {196, 125}, {{296, 125}},
         {100, 100, 200, 100}, {300, true}},
        {"right edge, free proportions", 0.0, {100, 100, 100, 50}, "sizePanelRight", {196, 125}, {{246, 125}},
         {100, 100, 150, 50}, {250, true}},
        {"right edge stops at the display's edge", 0.0, {100, 100, 100, 50}, "sizePanelRight", {196, 125},
         {{600, 125}, {700, 125}}, {100, 100, 504, 50}, {604, true}},
        {"right edge refuses a width of 10", 0.0, {100, 100, 100, 50}, "sizePanelRight", {196, 125},
         {{120, 125}, {106, 125}}, {100, 100, 24, 50}, {124, true}},
        {"bottom edge with the ratio", 0.5, {100, 100, 100, 50}, "sizePanelBottom", {150, 146}, {{150, 196}},
         {100, 100, 200, 100}, {}},
        {"bottom edge refuses a height of 10", 0.0, {100, 100, 100, 50}, "sizePanelBottom", {150, 146},
         {{150, 126}, {150, 106}}, {100, 100, 100, 30}, {}},
        {"bottom edge stops at the display's edge", 0.0, {100, 100, 100, 50}, "sizePanelBottom", {150, 146},
         {{150, 300}, {150, 400}}, {100, 100, 100, 204}, {}},
        {"top edge keeps the bottom and never reaches 0", 0.0, {100, 20, 100, 50}, "sizePanelTop", {150, 24},
         {{150, 5}, {150, 0}, {150, -3}}, {100, 5, 100, 65}, {}},
        {"top edge with the ratio", 0.5, {100, 100, 100, 50}, "sizePanelTop", {150, 104}, {{150, 50}},
         {100, 50, 200, 100}, {}},
        {"top edge refuses a height of 10", 0.0, {100, 100, 100, 50}, "sizePanelTop", {150, 104},
         {{150, 130}, {150, 145}}, {100, 130, 100, 20}, {}},
        {"left edge never reaches 0", 0.0, {20, 100, 100, 50}, "sizePanelLeft", {24, 125}, {{4, 125}, {0, 125}},
         {4, 100, 116, 50}, {4, false}},
        {"left edge with the ratio", 0.5, {100, 100, 100, 50}, "sizePanelLeft", {104, 125}, {{50, 125}},
         {50, 100, 150, 75}, {50, false}},
        {"left edge refuses a width of 10", 0.0, {100, 100, 100, 50}, "sizePanelLeft", {104, 125},
         {{150, 125}, {195, 125}}, {150, 100, 50, 50}, {150, false}},
        {"content moves with the pointer", 0.0, {100, 100, 100, 50}, "sizePanelContent", {150, 125}, {{170, 140}},
         {120, 115, 100, 50}, {120, false, 220, true}},
        {"content stops at the right edge", 0.0, {500, 100, 100, 50}, "sizePanelContent", {550, 125},
         {{650, 125}}, {540, 100, 100, 50}, {540, false, 640, true}},
        {"content stops at the left and top edges", 0.0, {100, 100, 100, 50}, "sizePanelContent", {150, 125},
         {{20, 0}}, {0, 0, 100, 50}, {0, false, 100, true}},
        {"content stops at the bottom edge", 0.0, {100, 100, 100, 50}, "sizePanelContent", {150, 125},
         {{150, 500}}, {100, 310, 100, 50}, {100, false, 200, true}},
    };
    for (const DragCase& c : cases) {
        // As in the resize test, the lock is cleared while the start geometry is set and only then
        // applied.
        box->setWHRatio(0);
        box->setGeometry(c.from);
        box->setWHRatio(c.fixRatio);
        QWidget* handle = child(c.handle);
        ASSERT_TRUE(handle) << c.name;
        QSignalSpy positions(box, &MSizePanel::postionChanged);
        QSignalSpy steps(box, &MSizePanel::sizeAndPosChangedSignal);
        QSignalSpy finished(box, &MSizePanel::sizeAndPosChangedFinished);

        press(handle, c.pressAt);
        for (const QPoint& at : c.moves)
            moveTo(handle, at);
        release(handle, c.moves.last());

        EXPECT_EQ(box->geometry(), c.expected) << c.name;
        QVariantList last;
        // Compares only the last reports, as many as the case lists pairs. With an empty list the
        // loop starts at the count and collects nothing.
        for (int i = qMax(0, positions.count() - c.positions.size() / 2); i < positions.count(); ++i)
            last << positions.at(i);
        EXPECT_EQ(last, c.positions) << c.name;
        EXPECT_GE(steps.count(), 1) << c.name;
        // Every drag ends with exactly one finished signal carrying the canvas rectangle in width,
        // height, x, y order. The pressed flag must be cleared by then.
        ASSERT_EQ(finished.count(), 1) << c.name;
        const QRect canvas = box->getVideoRect();
        EXPECT_EQ(finished.at(0), (QVariantList{canvas.width(), canvas.height(), canvas.x(), canvas.y()})) << c.name;
        EXPECT_FALSE(box->pressed) << c.name;
    }
}

TEST_F(SizePanelTest, PressesAreHandledOnceAndOnlyTopAndBottomMovesPassOn)
{
    QSignalSpy selected(box, &MSizePanel::onSelected);
    struct Case
    {
        const char* handle;
        QPoint pressAt;
        QPoint moveTo;
        bool movePassedOn;
    };
    const Case cases[] = {
        {"sizePanelContent", {150, 125}, {152, 126}, false},
        {"sizePanelLeft", {104, 125}, {102, 125}, false},
        {"sizePanelRight", {196, 125}, {198, 125}, false},
        {"sizePanelTop", {150, 104}, {150, 102}, true},
        {"sizePanelBottom", {150, 146}, {150, 148}, true},
    };
    // Each press must emit onSelected once and reach the display zero times. Then only top and
    // bottom handle moves are passed on to the display.
    for (const Case& c : cases) {
        box->setGeometry(100, 100, 100, 50);
        selected.clear();
        display.mouseEvents = 0;
        press(child(c.handle), c.pressAt);
        EXPECT_EQ(selected.count(), 1) << c.handle;
        EXPECT_EQ(display.mouseEvents, 0) << c.handle;
        moveTo(child(c.handle), c.moveTo);
        EXPECT_EQ(display.mouseEvents, c.movePassedOn ? 1 : 0) << c.handle;
        release(child(c.handle), c.moveTo);
    }
}

TEST_F(SizePanelTest, MovesWithoutAPressChangeNothing)
{
    // Without a press, moves of the content and of an edge leave the box where SetUp put it.
    moveTo(child("sizePanelContent"), {200, 200});
    moveTo(child("sizePanelRight"), {300, 125});
    EXPECT_EQ(box->geometry(), QRect(100, 100, 100, 50));
}

TEST_F(SizePanelTest, GripsResizeFromTheirCorner)
{
    box->setWHRatio(0.5);
    QSignalSpy finished(box, &MSizePanel::sizeAndPosChangedFinished);

    // The bottom-right grip keeps the top-left corner; the ratio then sets the height.
    QWidget* grip = child("sizePanelBottomRight");
    // Dragging the bottom-right grip by (60, 30) widens the box to 160. The 0.5 lock then sets the
    // height to 80 rather than the pointer's 80.
    press(grip, {196, 146});
    moveTo(grip, {256, 176});
    release(grip, {256, 176});
    EXPECT_EQ(box->geometry(), QRect(100, 100, 160, 80));
    EXPECT_EQ(finished.count(), 1);

    // The top-left grip keeps the bottom-right corner; a drag past the display stops at it.
    box->setWHRatio(0);
    box->setGeometry(100, 100, 100, 50);
    grip = child("sizePanelTopLeft");
    // The top-left grip keeps the bottom-right corner at (200, 150). The drag to (-50, -50) stops
    // at the display's corner, giving 200 x 150 from the origin.
    press(grip, {104, 104});
    moveTo(grip, {-50, -50});
    release(grip, {-50, -50});
    EXPECT_EQ(box->geometry(), QRect(0, 0, 200, 150));
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(SizePanelTest, LocksStopDragsButReleasesStillFinish)
{
    QSignalSpy finished(box, &MSizePanel::sizeAndPosChangedFinished);
    // The size lock disables all four corner grips. The drags below show it also stops edge drags.
    box->setFixedWH(true);
    for (const char* name : {"sizePanelTopLeft", "sizePanelTopRight", "sizePanelBottomLeft", "sizePanelBottomRight"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;

    press(child("sizePanelRight"), {196, 125});
    moveTo(child("sizePanelRight"), {260, 125});
    release(child("sizePanelRight"), {260, 125});
    press(child("sizePanelBottom"), {150, 146});
    moveTo(child("sizePanelBottom"), {150, 200});
    release(child("sizePanelBottom"), {150, 200});
    EXPECT_EQ(box->geometry(), QRect(100, 100, 100, 50));

    // The content still moves, and its release reports the end.
    finished.clear();
    press(child("sizePanelContent"), {150, 125});
    moveTo(child("sizePanelContent"), {160, 125});
    release(child("sizePanelContent"), {160, 125});
    // The content still moves by the pointer's 10 pixels, and its release emits finished once.
    EXPECT_EQ(box->pos(), QPoint(110, 100));
    EXPECT_EQ(finished.count(), 1);

    box->setFixedWH(false);
    EXPECT_TRUE(child("sizePanelBottomRight")->isEnabled());
    // Unlocking the size re-enables the grips. The position lock then stops content drags, so the
    // box stays at (110, 100).
    box->setFixedPos(true);
    press(child("sizePanelContent"), {150, 125});
    moveTo(child("sizePanelContent"), {200, 125});
    release(child("sizePanelContent"), {200, 125});
    EXPECT_EQ(box->pos(), QPoint(110, 100));
}

TEST_F(SizePanelTest, DoubleClickAnnouncesItself)
{
    QSignalSpy doubleClicks(box, &MSizePanel::onDbClick);
    send(child("sizePanelContent"), QEvent::MouseButtonDblClick, {150, 125}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(SizePanelTest, MirrorsAndReload)
{
    QTemporaryDir dir;
    const QString path = writePicture(dir);
    const QImage original = rgb(QImage(path));
    box->setImage(path);
    ASSERT_EQ(rgb(box->sourceImage), original);

    // -10 toggles a horizontal mirror, so applying it twice gives the original. -20 mirrors
    // vertically. 90, -90, 180 and 1 leave the picture unchanged.
    box->setRotate(-10);
    EXPECT_EQ(rgb(box->sourceImage), original.mirrored(true, false));
    box->setRotate(-10);
    EXPECT_EQ(rgb(box->sourceImage), original);

    box->setRotate(-20);
    EXPECT_EQ(rgb(box->sourceImage), original.mirrored(false, true));
    for (int ignored : {90, -90, 180, 1}) {
        box->setRotate(ignored);
        EXPECT_EQ(rgb(box->sourceImage), original.mirrored(false, true)) << ignored;
    }

    // Reload: the size at the last press or show comes back, the mirrors go.
    box->pressSize = QSize(120, 60);
    box->resize(200, 80);
    box->setRotate(-10);
    box->setRotate(0);
    EXPECT_EQ(rgb(box->sourceImage), original);
    EXPECT_EQ(box->size(), QSize(120, 60));
}

TEST_F(SizePanelTest, ItemPictureWithItsMirrors)
{
    QTemporaryDir dir;
    const QString path = writePicture(dir);
    MItemData item;
    item.imageFiles = QStringList{path};
    // The item's list applies -10 and -20 in turn, so the picture ends mirrored both ways, and 90
    // is skipped. setItemData also clears the text flag set just before.
    item.rotate = {-10, 90, -20};
    box->setIsText(true);
    box->setItemData(&item);
    EXPECT_FALSE(box->isText);
    EXPECT_EQ(box->imagePath, path);
    EXPECT_EQ(rgb(box->sourceImage), rgb(QImage(path)).mirrored(true, true));

    // A null item leaves the image path untouched.
    box->setItemData(nullptr);
    EXPECT_EQ(box->imagePath, path);
}

TEST_F(SizePanelTest, PaintsPictureMarkerAndFrame)
{
    QTemporaryDir dir;
    QImage blue(200, 100, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("blue.png"));
    blue.save(path);
    box->setImage(path);
    ASSERT_FALSE(box->centerPixmap.isNull());

    const QImage shot = box->grab().toImage();
    // In the 100 x 50 box, (20, 25) shows the picture, (50, 4) the yellow frame between the grips,
    // and (50, 25) the centre marker over the picture.
    EXPECT_EQ(QColor(shot.pixel(20, 25)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shot.pixel(50, 4)), QColor(Qt::yellow)); // the frame, between the grips
    EXPECT_NE(QColor(shot.pixel(50, 25)), QColor(Qt::blue));  // the marker at the centre

    // Text mode and a missing picture: no picture, but marker and frame.
    for (bool text : {true, false}) {
        if (text)
            box->setIsText(true);
        else
            box->setImage(dir.filePath(QStringLiteral("missing.png")));
        const QImage plain = box->grab().toImage();
        EXPECT_NE(QColor(plain.pixel(20, 25)), QColor(Qt::blue)) << text;
        EXPECT_EQ(QColor(plain.pixel(50, 4)), QColor(Qt::yellow)) << text;
        // Without a picture the centre still differs from its surroundings, so the marker is drawn
        // in both modes.
        EXPECT_NE(plain.pixel(50, 25), plain.pixel(20, 25)) << text;
    }
}

TEST_F(SizePanelTest, RangeModeDrawsOnlyItsBackgroundAndEnds)
{
    // Range mode hides the top, bottom and corner handles. It narrows the left and right handles
    // to 5-pixel ends at the box's sides.
    box->setRangeMode(QStringLiteral(":/Skin/Player/clipLeft.png"), QStringLiteral(":/Skin/Player/clipRight.png"),
                      Qt::blue);
    box->setXYRatio(1, 1);
    EXPECT_TRUE(box->rangeMode);
    EXPECT_EQ(box->rangeColor, QColor(Qt::blue));
    for (const char* hidden : {"sizePanelTop", "sizePanelBottom", "sizePanelTopLeft", "sizePanelBottomRight"})
        EXPECT_FALSE(child(hidden)->isVisible()) << hidden;
    EXPECT_EQ(child("sizePanelLeft")->geometry(), QRect(0, 0, 5, 50));
    EXPECT_EQ(child("sizePanelRight")->geometry(), QRect(95, 0, 5, 50));

    const QImage shot = box->grab().toImage();
    // One colour over the whole inside: no frame, no marker, no picture.
    const QRgb fill = shot.pixel(50, 25);
    EXPECT_GT(qGreen(fill), qBlue(fill));
    for (const QPoint at : {QPoint(10, 4), QPoint(50, 4), QPoint(10, 25), QPoint(90, 46), QPoint(50, 20)})
        EXPECT_EQ(shot.pixel(at), fill) << at.x() << "," << at.y();
    EXPECT_NE(shot.pixel(2, 25), fill);  // the left end's picture
    EXPECT_NE(shot.pixel(97, 25), fill); // the right end's picture

    // Dragging the content reports both ends, an end handle one.
    QSignalSpy positions(box, &MSizePanel::postionChanged);
    // A content drag reports both ends, two signals, while an end drag reports only its own edge.
    press(child("sizePanelContent"), {150, 125});
    moveTo(child("sizePanelContent"), {170, 125});
    release(child("sizePanelContent"), {170, 125});
    EXPECT_EQ(positions.count(), 2);
    positions.clear();
    // The earlier drag left the box at x 120, so its right end is at 220 and the press at 217
    // lands on that end. Moving it 30 pixels reports 250 with true for the right edge.
    press(child("sizePanelRight"), {217, 125});
    moveTo(child("sizePanelRight"), {247, 125});
    release(child("sizePanelRight"), {247, 125});
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.at(0), (QVariantList{250, true}));
}

TEST_F(SizePanelTest, DisconnectDropsOnlyTheBoxsReceivers)
{
    QObject receiver;
    int calls = 0;
    QObject::connect(box, &MSizePanel::sizeAndPosChangedSignal, &receiver, [&] { ++calls; });
    QObject::connect(box, &MSizePanel::sizeAndPosChangedFinished, &receiver, [&] { ++calls; });
    QObject::connect(box, &MSizePanel::onSelected, &receiver, [&] { ++calls; });
    QObject::connect(box, &MSizePanel::onDbClick, &receiver, [&] { ++calls; });
    QObject::connect(box, &MSizePanel::postionChanged, &receiver, [&] { ++calls; });
    QObject::connect(box, &MSizePanel::textChangedSignal, &receiver, [&] { ++calls; });
    // Connections that are not the box's own signals stay.
    QObject source;
    QObject::connect(&source, &QObject::objectNameChanged, box, &MSizePanel::setText);
    int kept = 0;
    QObject::connect(box, &QObject::objectNameChanged, &receiver, [&] { ++kept; });

    // disconnectSignals removes the receivers of the box's six own signals. The other connections
    // below must survive it.
    box->disconnectSignals();
    emit box->sizeAndPosChangedSignal(1, 2, 3, 4);
    emit box->sizeAndPosChangedFinished(1, 2, 3, 4);
    emit box->onSelected();
    emit box->onDbClick();
    emit box->postionChanged(1, true);
    emit box->textChangedSignal(QString());
    EXPECT_EQ(calls, 0);

    box->setObjectName(QStringLiteral("renamed"));
    EXPECT_EQ(kept, 1);
    // QObject::disconnect returns true only if the connection still existed, which proves the
    // incoming connection to setText was kept.
    EXPECT_TRUE(QObject::disconnect(&source, &QObject::objectNameChanged, box, &MSizePanel::setText));
}

TEST(SizePanel, FontRecordKeepsTheDisplaySize)
{
    QWidget display;
    MSizePanel box(true, &display);
    EXPECT_EQ(box.fontInfo.family, QStringLiteral("Microsoft YaHei"));
    EXPECT_EQ(box.fontInfo.size, 9);
    EXPECT_EQ(box.fontInfo.colour, QColor(255, 255, 255, 255));
    EXPECT_FALSE(box.fontInfo.flag);

    box.setXYRatio(1.5, 1.5);
    // At x ratio 1.5 the stored size is int(1.5 / 3 * 20) = 10, half the canvas size. Bold and
    // italic are stored as given.
    box.setFont(QStringLiteral("DejaVu Sans"), 20, Qt::red, true, false);
    EXPECT_EQ(box.fontInfo.size, 10); // int(1.5 / 3 * 20)
    EXPECT_TRUE(box.fontInfo.bold);
    EXPECT_FALSE(box.fontInfo.italic);

    // 31 canvas points becomes int(15.5) = 15, and the family and colour are kept.
    box.setFontSize(31);
    EXPECT_EQ(box.fontInfo.size, 15);
    EXPECT_EQ(box.fontInfo.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(box.fontInfo.colour, QColor(Qt::red));

    // Partial changes convert the recorded size back to canvas points and forward again.
    box.setFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(box.fontInfo.size, 15);
    box.setFontColor(Qt::green);
    EXPECT_EQ(box.fontInfo.size, 15);
    EXPECT_EQ(box.fontInfo.family, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(box.fontInfo.colour, QColor(Qt::green));

    FontInfo info;
    info.flag = true;
    info.family = QStringLiteral("DejaVu Sans Mono");
    info.size = 12;
    info.italic = true;
    // The record's 12 is treated as canvas points and stored as 6. Its flag and italic are copied.
    box.setFontInfoX(info);
    EXPECT_TRUE(box.fontInfo.flag);
    EXPECT_EQ(box.fontInfo.size, 6);
    EXPECT_TRUE(box.fontInfo.italic);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    font.setWeight(QFont::DemiBold); // 63: above 57 counts as bold
    font.setStyle(QFont::StyleOblique);
    box.setFont(font);
    EXPECT_EQ(box.fontInfo.size, 12); // int(8 x 1.5), back to 24 canvas points, forward to 12
    EXPECT_TRUE(box.fontInfo.bold);
    EXPECT_TRUE(box.fontInfo.italic);
    EXPECT_TRUE(box.fontInfo.flag);
}

TEST_F(SizePanelTest, TransparenceSetsThePictureOpacity)
{
    // A transparence of 40 gives an opacity of 0.4, the value over 100.
    box->setTransparence(40);
    EXPECT_DOUBLE_EQ(box->opacity, 0.4);
}
