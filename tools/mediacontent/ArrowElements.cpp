/*
 * Registers the arrow stickers. straightArrow builds a polygon outline centred on the origin.
 * straight wraps it in a paint callback that sizes it from the canvas, rotates it and moves it to
 * the centre. curved strokes a Bézier and unites it with a head polygon. Both hand the path to
 * StickerPainter, sized by the canvas's shorter side. The constructor adds each sticker with its
 * name, canvas size and painter.
 */
#include "ArrowElements.h"

#include <QPainterPathStroker>

#include "StickerPainter.h"

namespace {

// A straight arrow pointing right along the middle of a box of `length` x `thickness`.
QPainterPath straightArrow(qreal length, qreal thickness, bool bothEnds)
{
    // Example: at thickness 100, the head is 95 long and the shaft 36 thick, while the barbs span
    // the full 100.
    const qreal head = thickness * 0.95;
    const qreal shaft = thickness * 0.36;
    QPolygonF outline;
    const qreal left = -length / 2, right = length / 2;
    // The outline runs from the tip along the upper edge to the back, then returns along the lower
    // edge. A single-ended arrow gets a flat tail.
    outline << QPointF(right, 0) << QPointF(right - head, -thickness / 2) << QPointF(right - head, -shaft / 2);
    if (bothEnds)
        outline << QPointF(left + head, -shaft / 2) << QPointF(left + head, -thickness / 2) << QPointF(left, 0)
                << QPointF(left + head, thickness / 2) << QPointF(left + head, shaft / 2);
    else
        outline << QPointF(left, -shaft / 2) << QPointF(left, shaft / 2);
    outline << QPointF(right - head, shaft / 2) << QPointF(right - head, thickness / 2);
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

Drawing::Paint straight(qreal turn, bool bothEnds, const QColor& colour)
{
    return [=](QPainter& p, const QSizeF& size) {
        // For ±90° the arrow runs along the height. Example: arrow_up at 288x480 gives a length of
        // 412.8 and a thickness of 178.56.
        const bool upright = qAbs(qAbs(turn) - 90) < 1;
        const qreal length = (upright ? size.height() : size.width()) * 0.86;
        const qreal thickness = (upright ? size.width() : size.height()) * 0.62;
        QTransform toCanvas;
        toCanvas.translate(size.width() / 2, size.height() / 2);
        // Points are rotated about the origin first and then moved to the canvas centre.
        toCanvas.rotate(turn);
        const QPainterPath path = toCanvas.map(straightArrow(length, thickness, bothEnds));
        StickerPainter(p, qMin(size.width(), size.height())).paintCut(path, colour);
    };
}

void curved(QPainter& p, const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    // A thick arc from the lower left, bending over to the right; the head sits on its end and
    // points the way the arc runs there.
    QPainterPath arc;
    arc.moveTo(w * 0.14, h * 0.84);
    arc.cubicTo(w * 0.16, h * 0.3, w * 0.56, h * 0.12, w * 0.74, h * 0.5);
    const qreal thickness = h * 0.12;
    QPainterPathStroker stroker;
    stroker.setWidth(thickness);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath body = stroker.createStroke(arc);

    const QPointF end = arc.pointAtPercent(1.0);
    QTransform along;
    along.translate(end.x(), end.y());
    // angleAtPercent counts counter-clockwise with y pointing up, and rotate turns clockwise on a
    // y-down canvas, hence the minus sign.
    along.rotate(-arc.angleAtPercent(1.0));
    QPolygonF head;
    // The tip sits 1.6 thicknesses ahead of the arc's end, and the base sits slightly behind it,
    // so the head overlaps the body.
    head << QPointF(thickness * 1.6, 0) << QPointF(-thickness * 0.2, -thickness * 1.3)
         << QPointF(-thickness * 0.2, thickness * 1.3);
    QPainterPath headPath;
    headPath.addPolygon(along.map(head));
    headPath.closeSubpath();
    // Uniting and simplifying gives a single outline with no overlapping subpaths.
    body = body.united(headPath).simplified();
    StickerPainter(p, qMin(w, h)).paintCut(body, QColor(255, 107, 107));
}

} // namespace

ArrowElements::ArrowElements()
{
    // Horizontal arrows get wide canvases and vertical ones swap the sides, so the length always
    // follows the longer side.
    add(QStringLiteral("arrow_right"), QSize(480, 288), straight(0, false, QColor(255, 159, 69)));
    add(QStringLiteral("arrow_left"), QSize(480, 288), straight(180, false, QColor(77, 150, 255)));
    add(QStringLiteral("arrow_up"), QSize(288, 480), straight(-90, false, QColor(107, 203, 119)));
    add(QStringLiteral("arrow_down"), QSize(288, 480), straight(90, false, QColor(155, 114, 207)));
    add(QStringLiteral("arrow_double"), QSize(540, 270), straight(0, true, QColor(78, 205, 196)));
    add(QStringLiteral("arrow_curved"), QSize(450, 384), curved);
}
