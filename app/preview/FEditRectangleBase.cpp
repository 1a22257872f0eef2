/*
 * An editable, rotatable rectangle held as eight key points. Even indices are corners (0 top-left,
 * 2 top-right, 4 bottom-right, 6 bottom-left) and odd ones are edge midpoints. Indices wrap modulo
 * 8, so i+4 is always opposite i. A press picks a handle, the inside (move) or the rotate ring;
 * moves then resize, move or rotate. Each change ends in rebuild, which recomputes the centre and
 * outline, and in sigUpdate. angle accumulates the turn in [0, 360) for the cursor choice.
 */
#include "preview/FEditRectangleBase.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace {

QPointF midpoint(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

// The unit vector from `from` towards `to`; false for a line of no length, whose direction
// is undefined (the caller then leaves its point where it is).
bool unitVector(QPointF from, QPointF to, QPointF* unit)
{
    const QLineF line(from, to);
    if (line.length() == 0)
        return false;
    const QLineF u = line.unitVector();
    *unit = QPointF(u.dx(), u.dy());
    return true;
}

// Length of the projection of origin -> pointer onto origin -> handle, from the triangle's
// three sides; NaN when either side from the origin has no length.
double projectionLength(QPointF origin, QPointF handle, QPointF pointer)
{
    const double d = distance(handle, origin);
    const double dm = distance(pointer, origin);
    const double dc = distance(handle, pointer);
    if (d == 0 || dm == 0)
        return std::nan("");
    // Law of cosines: cos at the origin is (dm²+d²−dc²)/(2·d·dm), times dm. Origin (0,0), handle
    // (10,0), pointer (6,8): d=10, dm=10, dc²=80, giving 120/200·10 = 6. It is negative when the
    // pointer lies behind the origin.
    return (dm * dm + d * d - dc * dc) / (2 * d * dm) * dm;
}

QPointF rounded(const QMouseEvent* event)
{
    // Rounded to whole pixels.
    return QPointF(event->localPos().toPoint());
}

} // namespace

FEditRectangleBase::FEditRectangleBase(QRectF rect, QObject* parent)
    : QObject(parent)
    , rect(rect)
    , rotateCursor(QStringLiteral(":/FPropertyPanel/Resources/Cursor.png"))
{
    initKeyPoints();
}

QPointF FEditRectangleBase::keyPoint(int index) const
{
    // Wraps any index into 0–7, e.g. -1 gives 7 and 9 gives 1.
    return keyPoints.point(((index % 8) + 8) % 8);
}

void FEditRectangleBase::setKeyPoint(int index, QPointF point)
{
    keyPoints.setPoint(((index % 8) + 8) % 8, point);
}

void FEditRectangleBase::initKeyPoints()
{
    setKeyPoint(0, rect.topLeft());
    setKeyPoint(2, QPointF(rect.x() + rect.width(), rect.y()));
    setKeyPoint(4, QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    setKeyPoint(6, QPointF(rect.x(), rect.y() + rect.height()));
    // Midpoints first: the centre in rebuild is taken from points 7 and 3.
    updateMidpoints();
    rebuild();
}

void FEditRectangleBase::updateMidpoints()
{
    setKeyPoint(1, midpoint(keyPoint(0), keyPoint(2)));
    setKeyPoint(3, midpoint(keyPoint(2), keyPoint(4)));
    setKeyPoint(5, midpoint(keyPoint(4), keyPoint(6)));
    setKeyPoint(7, midpoint(keyPoint(0), keyPoint(6)));
}

void FEditRectangleBase::updateCenter()
{
    // The midpoint of the left and right edge midpoints, i.e. the centre of the quadrilateral.
    center = midpoint(keyPoint(7), keyPoint(3));
}

void FEditRectangleBase::rebuild()
{
    updateCenter();
    // A closed path through the four corners only.
    QPainterPath path(keyPoint(0));
    path.lineTo(keyPoint(2));
    path.lineTo(keyPoint(4));
    path.lineTo(keyPoint(6));
    path.lineTo(keyPoint(0));
    outline = path;
}

int FEditRectangleBase::hitKeyPoint(QPointF point, double radius) const
{
    // When handles overlap, e.g. on a tiny rectangle, the lowest index wins.
    for (int i = 0; i < 8; ++i) {
        if (distance(point, keyPoint(i)) < radius)
            return i;
    }
    return -1;
}

bool FEditRectangleBase::isOnRotateRing(QPointF point, double radius) const
{
    return std::abs(distance(point, center) - radius) < kRotateRingTolerance;
}

QCursor FEditRectangleBase::cursorAt(QPointF point) const
{
    const int index = hitKeyPoint(point, kKeyPointRadius);
    if (index != -1) {
        // The resize cursor follows the handle's direction after the turn.
        const int k = (index * 45 + int(angle)) % 360;
        if (k == 45 || k == 225)
            return QCursor(Qt::SizeVerCursor);
        if (k == 135 || k == 315)
            return QCursor(Qt::SizeHorCursor);
        if ((k >= 46 && k <= 134) || (k >= 226 && k <= 314))
            return QCursor(Qt::SizeBDiagCursor);
        return QCursor(Qt::SizeFDiagCursor);
    }
    // The rotate ring counts only inside the outline.
    if (outline.contains(point)) {
        if (isOnRotateRing(point, kRotateRingRadius))
            return QCursor(rotateCursor, rotateCursor.width() / 2, rotateCursor.height() / 2);
        return QCursor(Qt::SizeAllCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

void FEditRectangleBase::onMousePress(QMouseEvent* event)
{
    pressPoint = rounded(event);
    dragging = false;
    rotating = false;
    // A handle takes priority over the inside.
    keyIndex = hitKeyPoint(pressPoint, kKeyPointRadius);
    if (keyIndex == -1 && outline.contains(pressPoint)) {
        rotating = isOnRotateRing(pressPoint, kRotateRingRadius);
        pressedInside = true;
        selected = true;
    } else {
        pressedInside = false;
        selected = false;
    }
}

void FEditRectangleBase::onMouseMove(QMouseEvent* event)
{
    const QPointF point = rounded(event);
    emit sigCursorShapeChanged(cursorAt(point));
    // pressedInside is set only when no handle was hit, so moving and resizing exclude each other;
    // rotation follows its own flag.
    if (pressedInside && !rotating) {
        dragging = true;
        lastPoint = point;
        applyMove();
    } else if (keyIndex != -1) {
        dragKeyPoint(point);
    }
    if (rotating)
        rotateTo(point);
}

void FEditRectangleBase::applyMove()
{
    const QPointF step(float(lastPoint.x() - pressPoint.x()), float(lastPoint.y() - pressPoint.y()));
    for (int i = 0; i < 8; ++i)
        setKeyPoint(i, keyPoint(i) + step);
    rebuild();
    // Reset so the next move adds only the new motion.
    pressPoint = lastPoint;
    emit sigUpdate();
}

void FEditRectangleBase::dragKeyPoint(QPointF pointer)
{
    const bool changed = keyIndex % 2 == 0 ? dragCorner(pointer) : dragEdge(pointer);
    if (!changed)
        return;
    updateMidpoints();
    rebuild();
    emit sigUpdate();
}

bool FEditRectangleBase::dragCorner(QPointF pointer)
{
    const int i = keyIndex;
    const QPointF corner = keyPoint(i);
    // The opposite corner stays fixed; i+6 and i+2 are the neighbouring corners.
    const QPointF opposite = keyPoint(i + 4);
    const QPointF sideA = keyPoint(i + 6);
    const QPointF sideB = keyPoint(i + 2);
    QPointF diagonal;
    const double projected = projectionLength(opposite, corner, pointer);
    if (std::isnan(projected) || !unitVector(opposite, corner, &diagonal))
        return false;
    // The floor keeps the rectangle from collapsing or flipping when the pointer crosses the fixed
    // corner and the projection turns small or negative.
    const double length = qMax(projected, kShortestDiagonal);
    setKeyPoint(i, opposite + diagonal * length);

    // The two neighbouring corners keep their directions from the fixed corner; the
    // diagonal's angle to side A gives their new lengths, so the proportions stay.
    double a = QLineF(opposite, corner).angleTo(QLineF(opposite, sideA));
    if (a > 90)
        a = 180 - a;
    const double radians = qDegreesToRadians(a);
    QPointF unit;
    if (unitVector(opposite, sideA, &unit))
        setKeyPoint(i + 6, opposite + unit * (length * std::cos(radians)));
    if (unitVector(opposite, sideB, &unit))
        setKeyPoint(i + 2, opposite + unit * (length * std::cos(M_PI / 2 - radians)));
    return true;
}

bool FEditRectangleBase::dragEdge(QPointF pointer)
{
    const int i = keyIndex;
    // The pointer is projected onto the line from the opposite midpoint (i+4) to the dragged one,
    // giving the new edge-to-edge distance.
    const double projected = projectionLength(keyPoint(i + 4), keyPoint(i), pointer);
    if (std::isnan(projected))
        return false;
    const double length = qMax(projected, kShortestDiagonal);
    // The far side stays; the two corners beside the dragged edge slide along their sides.
    QPointF unit;
    // For i=1 (top edge): far corners 6 and 4 stay, corners 0 and 2 move.
    if (unitVector(keyPoint(i + 5), keyPoint(i + 7), &unit))
        setKeyPoint(i + 7, keyPoint(i + 5) + unit * length);
    if (unitVector(keyPoint(i + 3), keyPoint(i + 1), &unit))
        setKeyPoint(i + 1, keyPoint(i + 3) + unit * length);
    return true;
}

void FEditRectangleBase::rotateTo(QPointF pointer)
{
    // angleTo lies in [0, 360); values of 90 or more are shifted down by 360, so 350 becomes -10.
    double delta = QLineF(center, pointer).angleTo(QLineF(center, pressPoint));
    if (delta >= 90)
        delta -= 360;
    angle += delta;
    // angle is wrapped back into [0, 360).
    if (angle >= 360)
        angle -= 360;
    else if (angle < 0)
        angle += 360;
    if (angle >= 360) // a tiny negative angle becomes exactly 360 when 360 is added
        angle = 0;
    pressPoint = pointer;
    rotatePoints(delta);
    emit sigUpdate();
}

void FEditRectangleBase::rotatePoints(double degrees)
{
    QTransform turn;
    turn.translate(center.x(), center.y());
    // Translating around the rotation keeps the centre fixed, so it is unchanged by the turn.
    turn.rotate(degrees, Qt::ZAxis);
    turn.translate(-center.x(), -center.y());
    for (int i = 0; i < 8; ++i)
        setKeyPoint(i, turn.map(keyPoint(i)));
    rebuild();
}

void FEditRectangleBase::setRect(QRectF rect)
{
    this->rect = rect;
    // The old corners are kept because the directions come from them while the points are
    // overwritten. Corner 0 and the current rotation stay; a side of no length leaves its corner
    // in place.
    const QPointF oldTopRight = keyPoint(2);
    const QPointF oldBottomRight = keyPoint(4);
    const QPointF oldBottomLeft = keyPoint(6);
    QPointF unit;
    if (unitVector(keyPoint(0), oldTopRight, &unit))
        setKeyPoint(2, keyPoint(0) + unit * rect.width());
    if (unitVector(oldTopRight, oldBottomRight, &unit))
        setKeyPoint(4, keyPoint(2) + unit * rect.height());
    if (unitVector(oldBottomRight, oldBottomLeft, &unit))
        setKeyPoint(6, keyPoint(4) + unit * rect.width());
    updateMidpoints();
    rebuild();
}

void FEditRectangleBase::setSelected(bool selected)
{
    this->selected = selected;
}

bool FEditRectangleBase::isSelected() const
{
    return selected;
}

QPainterPath FEditRectangleBase::path() const
{
    return outline;
}

void FEditRectangleBase::paint(QPainter* painter)
{
    // Drawn only when selected, with the painter's current pen.
    if (selected)
        painter->strokePath(outline, painter->pen());
}
