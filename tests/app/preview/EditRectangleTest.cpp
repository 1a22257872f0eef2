/*
 * Tests the rectangle editor used on the preview (FEditRectangleBase) by feeding mouse events
 * straight to its handlers and reading its protected state through the Exposed wrapper. The
 * rectangle keeps eight key points running clockwise from the top-left: corners at the even
 * indices and side midpoints at the odd ones. A press picks a key point, the body or the rotation
 * ring around the centre, and the next moves resize, drag or turn the rectangle. The cursor
 * signals and sigUpdate are observed with QSignalSpy.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtMath>

#include <cmath>

#include "preview/FEditPIP.h"
#include "preview/FEditRectangleBase.h"

namespace {

// Opens the rectangle's state to the tests.
template <class Base>
class Exposed : public Base
{
public:
    // Built without a parent, so each test owns its rectangle on the stack.
    Exposed(QRectF rect)
        : Base(rect, nullptr)
    {
    }
    using Base::angle;
    using Base::center;
    using Base::keyIndex;
    using Base::pressedInside;
    using Base::rotating;
    using Base::selected;

    // Indices wrap modulo 8, so point(8) is point(0), and loops may read i + 1 up to 8.
    QPointF point(int index) const { return Base::keyPoint(index); }
    QVector<QPointF> corners() const { return {point(0), point(2), point(4), point(6)}; }

    // The event goes straight to the handler; no widget or event loop is involved.
    void press(QPointF at)
    {
        QMouseEvent event(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        Base::onMousePress(&event);
    }
    // The button field is NoButton and the held buttons are LeftButton, as during a real drag.
    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        Base::onMouseMove(&event);
    }
};

using Rectangle = Exposed<FEditRectangleBase>;

const QRectF kRect(10, 10, 100, 50);

// Floating checks need a tolerance because turning and projecting are computed in doubles.
void expectNear(QPointF actual, QPointF expected, const char* what, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// Reads the cursor from the most recent signal; the spy must have at least one.
Qt::CursorShape cursorShape(const QSignalSpy& spy)
{
    return spy.last().at(0).value<QCursor>().shape();
}

} // namespace

// For kRect the points are the corners and side midpoints in clockwise order. The outline's bounds
// equal the rectangle, and a new rectangle starts unselected.
TEST(EditRectangle, KeyPointsOutlineAndCentre)
{
    Rectangle rectangle(kRect);
    const QPointF expected[] = {{10, 10}, {60, 10}, {110, 10}, {110, 35}, {110, 60}, {60, 60}, {10, 60}, {10, 35}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rectangle.point(i), expected[i]) << i;
    EXPECT_EQ(rectangle.point(8), rectangle.point(0)); // indices wrap at 8
    EXPECT_EQ(rectangle.center, QPointF(60, 35));
    EXPECT_EQ(rectangle.path().boundingRect(), kRect);
    EXPECT_TRUE(rectangle.path().contains(QPointF(60, 35)));
    EXPECT_FALSE(rectangle.isSelected());
}

// The press decides the gesture: within 4 pixels of a key point it is a handle, at 17 pixels from
// the centre it is a turn, and elsewhere inside it is a body drag. The press is rounded first, so
// (76.6, 35.2) becomes (77, 35), 17 from the centre, and turns. A press outside clears the
// selection.
TEST(EditRectangle, PressDecidesTheGesture)
{
    struct Case
    {
        const char* name;
        QRectF rect;
        QPointF at;
        int keyIndex;
        bool inside;
        bool rotating;
    };
    const Case cases[] = {
        {"4 pixels from a corner picks it", kRect, {14, 10}, 0, false, false},
        {"5 pixels from a corner is the body", kRect, {13, 14}, -1, true, false},
        {"a midpoint", kRect, {110, 38}, 3, false, false},
        {"two points in reach: the lower index wins", {0, 0, 6, 6}, {2, 0}, 0, false, false},
        {"17 from the centre turns", kRect, {77, 35}, -1, true, true},
        {"16 from the centre drags the body", kRect, {76, 35}, -1, true, false},
        {"24 from the centre drags the body", kRect, {84, 35}, -1, true, false},
        {"the press is rounded to whole pixels", kRect, {76.6, 35.2}, -1, true, true},
        {"outside does nothing", kRect, {200, 200}, -1, false, false},
    };
    for (const Case& c : cases) {
        Rectangle rectangle(c.rect);
        rectangle.setSelected(true);
        rectangle.press(c.at);
        EXPECT_EQ(rectangle.keyIndex, c.keyIndex) << c.name;
        EXPECT_EQ(rectangle.pressedInside, c.inside) << c.name;
        EXPECT_EQ(rectangle.rotating, c.rotating) << c.name;
        EXPECT_EQ(rectangle.isSelected(), c.inside) << c.name;
    }
}

// When not turned, the corner handles show the diagonal resize cursors, the midpoints show
// vertical or horizontal ones, the ring shows a bitmap cursor with its hot spot at its centre, the
// body shows SizeAll and the outside shows the arrow.
TEST(EditRectangle, CursorsFollowTheHandlesAndTheTurn)
{
    Rectangle rectangle(kRect);
    QSignalSpy cursors(&rectangle, &FEditRectangleBase::sigCursorShapeChanged);
    rectangle.press({300, 300}); // a gesture that does nothing, so moves only report cursors
    const Qt::CursorShape atAngle0[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                        Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int i = 0; i < 8; ++i) {
        rectangle.move(rectangle.point(i));
        EXPECT_EQ(cursorShape(cursors), atAngle0[i]) << i;
    }
    rectangle.move({30, 20});
    EXPECT_EQ(cursorShape(cursors), Qt::SizeAllCursor);
    rectangle.move({80, 35});
    EXPECT_EQ(cursorShape(cursors), Qt::BitmapCursor);
    const QCursor ring = cursors.last().at(0).value<QCursor>();
    EXPECT_EQ(ring.hotSpot(), QPoint(ring.pixmap().width() / 2, ring.pixmap().height() / 2));
    EXPECT_FALSE(ring.pixmap().isNull());
    rectangle.move({300, 35});
    EXPECT_EQ(cursorShape(cursors), Qt::ArrowCursor);
    EXPECT_EQ(rectangle.corners(), (QVector<QPointF>{{10, 10}, {110, 10}, {110, 60}, {10, 60}}));

    // Turned by 36.87 degrees (a ring point of whole pixels), the handles' cursors turn along.
    rectangle.press({80, 35});
    // (76, 47) is the centre plus (16, 12), so atan2(12, 16) is 36.87°. Past 22.5° the cursors
    // move one step, so the top midpoint now shows the diagonal cursor.
    rectangle.move({76, 47});
    ASSERT_EQ(int(rectangle.angle), 36);
    rectangle.press({300, 300});
    rectangle.move(rectangle.point(1));
    EXPECT_EQ(cursorShape(cursors), Qt::SizeBDiagCursor);
    rectangle.move(rectangle.point(3));
    EXPECT_EQ(cursorShape(cursors), Qt::SizeFDiagCursor);
}

// The offsets add up from the press point: (30, 20) to (35, 27) moves every point by (5, 7). One
// sigUpdate is emitted per move.
TEST(EditRectangle, BodyDragMovesEveryPoint)
{
    Rectangle rectangle(kRect);
    QSignalSpy updates(&rectangle, &FEditRectangleBase::sigUpdate);
    rectangle.press({30, 20});
    rectangle.move({33, 24});
    rectangle.move({35, 27});
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(rectangle.corners(), (QVector<QPointF>{{15, 17}, {115, 17}, {115, 67}, {15, 67}}));
    EXPECT_EQ(rectangle.point(3), QPointF(115, 42));
    EXPECT_EQ(rectangle.center, QPointF(65, 42));
    EXPECT_TRUE(rectangle.isSelected());
}

// Corner drags scale along the diagonal from the fixed opposite corner, and edge drags move only
// their side. Neither goes closer than 60 to the far side.
TEST(EditRectangle, CornerAndEdgeDragsKeepProportionsAndTheFarSide)
{
    struct Case
    {
        const char* name;
        QPointF pressAt;
        QPointF moveTo;
        QVector<QPointF> corners; // 0, 2, 4, 6
    };
    // kRect's diagonal is √(100² + 50²) = 111.8, so u is about 0.537: the factor that makes the
    // diagonal 60.
    const double u = 60 / std::hypot(100, 50); // the shortest diagonal along the old direction
    const Case cases[] = {
        {"corner along the diagonal", {110, 60}, {210, 110}, {{10, 10}, {210, 10}, {210, 110}, {10, 110}}},
        {"corner off the diagonal: its projection", {110, 60}, {230, 70}, {{10, 10}, {210, 10}, {210, 110}, {10, 110}}},
        {"corner 30 pixels from its opposite: a diagonal of 60", {110, 60}, {37, 23},
         {{10, 10}, {10 + 100 * u, 10}, {10 + 100 * u, 10 + 50 * u}, {10, 10 + 50 * u}}},
        {"top-left corner keeps the bottom-right", {10, 10}, {-90, -40}, {{-90, -40}, {110, -40}, {110, 60}, {-90, 60}}},
        {"right edge", {110, 35}, {160, 40}, {{10, 10}, {160, 10}, {160, 60}, {10, 60}}},
        {"right edge never closer than 60", {110, 35}, {20, 35}, {{10, 10}, {70, 10}, {70, 60}, {10, 60}}},
        {"bottom edge", {60, 60}, {60, 90}, {{10, 10}, {110, 10}, {110, 90}, {10, 90}}},
        {"pointer on the opposite corner: unchanged", {110, 60}, {10, 10}, {{10, 10}, {110, 10}, {110, 60}, {10, 60}}},
        {"pointer on the opposite midpoint: unchanged", {110, 35}, {10, 35}, {{10, 10}, {110, 10}, {110, 60}, {10, 60}}},
    };
    for (const Case& c : cases) {
        Rectangle rectangle(kRect);
        rectangle.press(c.pressAt);
        ASSERT_NE(rectangle.keyIndex, -1) << c.name;
        rectangle.move(c.moveTo);
        const QVector<QPointF> corners = rectangle.corners();
        for (int i = 0; i < 4; ++i)
            expectNear(corners[i], c.corners[i], c.name);
        // The midpoints are checked to be finite and halfway between their neighbours. For i = 7
        // that is between points 6 and 8, which wraps to 0.
        for (int i = 1; i < 8; i += 2) {
            EXPECT_TRUE(std::isfinite(rectangle.point(i).x()) && std::isfinite(rectangle.point(i).y())) << c.name;
            expectNear(rectangle.point(i), (rectangle.point(i - 1) + rectangle.point(i + 1)) / 2, c.name);
        }
    }
}

// Turning follows the pointer's angle around the centre, and the sides keep their lengths while
// the centre stays still.
TEST(EditRectangle, TurnsAboutTheCentre)
{
    Rectangle rectangle(kRect);
    QSignalSpy updates(&rectangle, &FEditRectangleBase::sigUpdate);
    const QPointF centre(60, 35);
    const auto onRing = [&](double degrees) {
        const double r = qDegreesToRadians(degrees);
        return centre + QPointF(20 * std::cos(r), 20 * std::sin(r));
    };

    // One step clockwise on screen to a ring point of whole pixels.
    rectangle.press(onRing(0));
    ASSERT_TRUE(rectangle.rotating);
    rectangle.move(centre + QPointF(12, 16));
    // The pointer goes from (20, 0) to (12, 16) relative to the centre, so the angle is atan2(16,
    // 12), 53.13°. Screen y points down, so QLineF reports the top side at 360 − 53.13.
    const double turn = qRadiansToDegrees(std::atan2(16.0, 12.0));
    EXPECT_NEAR(rectangle.angle, turn, 1e-9);
    const QLineF top(rectangle.point(0), rectangle.point(2));
    EXPECT_NEAR(top.length(), 100, 1e-9);
    EXPECT_NEAR(top.angle(), 360 - turn, 1e-9);
    expectNear(rectangle.center, centre, "centre");

    // A full turn in steps, both ways round, wraps into [0, 360) and restores the points.
    for (int direction : {1, -1}) {
        Rectangle turning(kRect);
        turning.press(onRing(0));
        for (int step = 1; step <= 12; ++step) {
            turning.move(onRing(direction * step * 30));
            EXPECT_GE(turning.angle, 0) << direction << " " << step;
            EXPECT_LT(turning.angle, 360) << direction << " " << step;
        }
        // Twelve 30° steps make a full turn. The angle may land just below 360 instead of at 0, so
        // the closer of the two must be near zero.
        EXPECT_LT(std::min(turning.angle, 360 - turning.angle), 1e-6) << direction;
        const QPointF expected[] = {{10, 10}, {110, 10}, {110, 60}, {10, 60}};
        for (int i = 0; i < 4; ++i)
            expectNear(turning.corners()[i], expected[i], "after a full turn", 1e-6);
    }
    EXPECT_GE(updates.count(), 1);
}

// setRect keeps the top-left point and the turn and takes only the new size; the passed position
// (0, 0) is ignored. No sigUpdate is emitted.
TEST(EditRectangle, SetRectRefitsAlongTheSidesWithoutASignal)
{
    Rectangle rectangle(kRect);
    QSignalSpy updates(&rectangle, &FEditRectangleBase::sigUpdate);
    rectangle.setRect(QRectF(0, 0, 200, 80));
    EXPECT_EQ(rectangle.corners(), (QVector<QPointF>{{10, 10}, {210, 10}, {210, 90}, {10, 90}}));
    EXPECT_EQ(rectangle.center, QPointF(110, 50));

    // Turned, the new size follows the turned sides from the top-left corner.
    rectangle.press(rectangle.center + QPointF(20, 0));
    // The pointer goes from (20, 0) to (0, 20) relative to the centre, a 90° turn, so the top side
    // now runs down the screen and the right side runs left.
    rectangle.move(rectangle.center + QPointF(0, 20));
    const QPointF topLeft = rectangle.point(0);
    updates.clear();
    rectangle.setRect(QRectF(0, 0, 40, 30));
    expectNear(rectangle.point(0), topLeft, "top-left stays");
    expectNear(rectangle.point(2), topLeft + QPointF(0, 40), "along the turned top side");
    expectNear(rectangle.point(4), topLeft + QPointF(-30, 40), "along the turned right side");
    EXPECT_EQ(updates.count(), 0);
}

// Only the selected rectangle is painted, and then only its outline in the painter's pen. The blue
// brush never fills the inside.
TEST(EditRectangle, PaintsTheOutlineOnlyWhenSelected)
{
    Rectangle rectangle(kRect);
    QImage canvas(130, 80, QImage::Format_ARGB32);
    const auto paint = [&] {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::blue);
        rectangle.paint(&painter);
    };
    paint();
    EXPECT_EQ(QColor(canvas.pixel(60, 10)), QColor(Qt::white));

    rectangle.setSelected(true);
    paint();
    EXPECT_EQ(QColor(canvas.pixel(60, 10)).red(), 255);
    EXPECT_LT(QColor(canvas.pixel(60, 10)).green(), 128);
    EXPECT_EQ(QColor(canvas.pixel(60, 35)), QColor(Qt::white)); // never filled
}

// The picture-in-picture editor derives from the base, and the same corner drag gives the same
// corners as in the base test.
TEST(EditRectangle, PictureInPictureBehavesAsTheBase)
{
    Exposed<FEditPIP> pip(kRect);
    EXPECT_STREQ(FEditPIP::staticMetaObject.className(), "FEditPIP");
    EXPECT_EQ(FEditPIP::staticMetaObject.superClass(), &FEditRectangleBase::staticMetaObject);
    pip.press({110, 60});
    pip.move({210, 110});
    EXPECT_EQ(pip.corners(), (QVector<QPointF>{{10, 10}, {210, 10}, {210, 110}, {10, 110}}));
}
