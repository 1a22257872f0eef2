/*
 * Builds the closed outlines that the drawings fill, as QPainterPaths in the caller's coordinates:
 * stars, a heart, plain and rounded regular polygons, clouds and bursts. Stars and polygons place
 * their corners with onCircle, measuring angles clockwise from straight up; the heart, cloud and
 * burst compute their own points.
 */
#include "ShapePaths.h"

#include <QLineF>
#include <QPolygonF>
#include <QtMath>

namespace {

QPointF onCircle(const QPointF& centre, qreal radius, qreal degrees)
{
    // 0 degrees points up; angles grow clockwise on screen.
    const qreal a = qDegreesToRadians(degrees - 90.0);
    return centre + QPointF(radius * qCos(a), radius * qSin(a));
}

} // namespace

namespace ShapePaths {

QPainterPath star(const QPointF& centre, qreal outer, qreal inner, int points, qreal turnDegrees)
{
    QPolygonF outline;
    for (int i = 0; i < points * 2; ++i) {
        // Vertices alternate between tip and notch every 180 / points degrees. With 5 points and
        // no turn there are 10 vertices 36 degrees apart, with tips at 0, 72, 144 and so on.
        // `inner` is a fraction of `outer`, not a radius.
        const qreal radius = i % 2 == 0 ? outer : outer * inner;
        outline << onCircle(centre, radius, turnDegrees + i * 180.0 / points);
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

QPainterPath heart(const QPointF& centre, qreal width)
{
    const qreal s = width;
    const qreal x = centre.x();
    const qreal top = centre.y() - 0.45 * s;
    QPainterPath path;
    path.moveTo(x, top + 0.22 * s);
    path.cubicTo(x - 0.05 * s, top - 0.02 * s, x - 0.5 * s, top - 0.04 * s, x - 0.5 * s, top + 0.3 * s);
    path.cubicTo(x - 0.5 * s, top + 0.58 * s, x - 0.12 * s, top + 0.74 * s, x, top + 0.92 * s);
    path.cubicTo(x + 0.12 * s, top + 0.74 * s, x + 0.5 * s, top + 0.58 * s, x + 0.5 * s, top + 0.3 * s);
    path.cubicTo(x + 0.5 * s, top - 0.04 * s, x + 0.05 * s, top - 0.02 * s, x, top + 0.22 * s);
    path.closeSubpath();
    return path;
}

QPainterPath polygon(const QPointF& centre, qreal radius, int corners, qreal turnDegrees)
{
    QPolygonF outline;
    for (int i = 0; i < corners; ++i)
        outline << onCircle(centre, radius, turnDegrees + i * 360.0 / corners);
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

QPainterPath roundedPolygon(const QPointF& centre, qreal radius, int corners, qreal roundness, qreal turnDegrees)
{
    QVector<QPointF> points;
    for (int i = 0; i < corners; ++i)
        points << onCircle(centre, radius, turnDegrees + i * 360.0 / corners);
    QPainterPath path;
    for (int i = 0; i < corners; ++i) {
        const QPointF corner = points[i];
        // `before` and `after` lie `roundness` of the way from the corner along its two edges, and
        // the quadratic curve between them, pulled by the corner, replaces it. At 0.5 the cuts of
        // neighbouring corners meet mid-edge and no straight part is left.
        const QPointF before = QLineF(corner, points[(i + corners - 1) % corners]).pointAt(roundness);
        const QPointF after = QLineF(corner, points[(i + 1) % corners]).pointAt(roundness);
        if (i == 0)
            path.moveTo(before);
        else
            path.lineTo(before);
        path.quadTo(corner, after);
    }
    path.closeSubpath();
    return path;
}

QPainterPath cloud(const QRectF& box, int puffs)
{
    QPainterPath path;
    // With winding fill the overlapping circles add up instead of cancelling, so simplified()
    // returns their union as one outline.
    path.setFillRule(Qt::WindingFill);
    const QPointF centre = box.center();
    const qreal rx = box.width() * 0.32;
    const qreal ry = box.height() * 0.26;
    const qreal puff = qMin(box.width(), box.height()) * 0.24;
    for (int i = 0; i < puffs; ++i) {
        const qreal a = 2.0 * M_PI * i / puffs;
        const QPointF at = centre + QPointF(rx * qCos(a), ry * qSin(a));
        const qreal r = puff * (i % 2 == 0 ? 1.0 : 0.85);
        path.addEllipse(at, r, r);
    }
    path.addEllipse(centre, rx, ry);
    return path.simplified();
}

QPainterPath burst(const QRectF& box, int spikes, qreal inner)
{
    QPolygonF outline;
    const QPointF centre = box.center();
    for (int i = 0; i < spikes * 2; ++i) {
        const qreal a = M_PI * i / spikes - M_PI / 2.0;
        // Uneven spikes read as a shout rather than a badge.
        const qreal scale = i % 2 == 0 ? (i % 4 == 0 ? 1.0 : 0.9) : inner;
        outline << centre + QPointF(box.width() / 2 * scale * qCos(a), box.height() / 2 * scale * qSin(a));
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

} // namespace ShapePaths
