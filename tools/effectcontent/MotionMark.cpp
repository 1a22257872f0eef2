/*
 * Draws direction arrows onto a rendered motion thumbnail, sized from the picture's height. Each
 * arrow is stroked twice, first with a wide dark pen and then with a thinner light one, so the
 * mark shows on both bright and dark pictures.
 */
#include "MotionMark.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

void arrow(QPainter& painter, QPointF from, QPointF to, qreal width)
{
    const QLineF shaft(from, to);
    // The barbs start from the unit vector pointing back along the shaft and are turned 30 degrees
    // either way. Each barb is 2.2 pen widths long.
    const QLineF back = QLineF(to, from).unitVector();
    QLineF left = back;
    left.setAngle(back.angle() + 30);
    left.setLength(width * 2.2);
    QLineF right = back;
    right.setAngle(back.angle() - 30);
    right.setLength(width * 2.2);
    QPainterPath path;
    path.moveTo(shaft.p1());
    path.lineTo(shaft.p2());
    path.moveTo(left.p2());
    path.lineTo(to);
    path.lineTo(right.p2());
    painter.setPen(QPen(QColor(0, 0, 0, 140), width * 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(QColor(255, 255, 255, 235), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

} // namespace

void drawMotionMark(QImage& picture, const QString& motionName)
{
    const QString name = motionName.toLower();
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    // For the 216-pixel canvas this gives a unit of 24 and a pen width of 4.8; the 1.5 floor
    // applies only to pictures under 67.5 pixels high.
    const qreal unit = picture.height() / 9.0;
    const qreal width = std::max(1.5, picture.height() / 45.0);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name.startsWith(QLatin1String("zoom"))) {
        const bool in = name.startsWith(QLatin1String("zoomin"));
        for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
            const QPointF nearPoint = centre + corner * unit * 0.9;
            const QPointF farPoint = centre + corner * unit * 2.2;
            // Zoom-in arrows run outward from near the centre, and zoom-out arrows run inward. The
            // corner offsets are diagonal, so each arrow lies on a line through the centre.
            arrow(painter, in ? nearPoint : farPoint, in ? farPoint : nearPoint, width);
        }
        return;
    }
    QPointF direction(0, 0);
    if (name.contains(QLatin1String("up")))
        direction.ry() = -1;
    if (name.contains(QLatin1String("down")))
        direction.ry() = 1;
    if (name.contains(QLatin1String("left")))
        direction.rx() = -1;
    if (name.contains(QLatin1String("right")))
        direction.rx() = 1;
    if (direction.isNull())
        return;
    // Dividing by the direction's length keeps diagonal arrows as long as straight ones. On the
    // canvas, a straight pan arrow reaches 52.8 pixels either side of the centre.
    const qreal length = unit * 2.2 / std::hypot(direction.x(), direction.y());
    arrow(painter, centre - direction * length, centre + direction * length, width);
}
