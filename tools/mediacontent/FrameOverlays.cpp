/*
 * Paints full-frame overlays that leave the middle of the picture transparent. Sizes scale with
 * unitOf, the height over 720, so each picture keeps its look at any resolution. The bordered
 * frames fill a band, which is the whole canvas minus a hole, and then draw their details on top.
 * The two scattered borders share edgeScatter, which places seeded random points along the edges
 * and calls back once for each shape.
 */
#include "FrameOverlays.h"

#include <QLinearGradient>
#include <QRandomGenerator>
#include <QtMath>

#include "ShapePaths.h"

namespace {

// Line widths are given for a picture 720 pixels high.
qreal unitOf(const QSizeF& size)
{
    // At 1080 pixels high u is 1.5, so a 44-unit border becomes 66 pixels.
    return size.height() / 720.0;
}

QPainterPath band(const QRectF& outer, const QPainterPath& hole)
{
    // Only the area between the outer rectangle and the hole gets filled, which keeps the frame's
    // centre clear.
    QPainterPath path;
    path.addRect(outer);
    return path.subtracted(hole);
}

void goldFrame(QPainter& p, const QSizeF& size)
{
    const qreal u = unitOf(size);
    const QRectF outer(QPointF(0, 0), size);
    const qreal width = 44 * u;
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    QPainterPath hole;
    hole.addRect(inner);

    QLinearGradient gold(outer.topLeft(), outer.bottomRight());
    const QColor deep(150, 108, 28), bright(242, 205, 110), pale(255, 236, 170);
    // The stops alternate: even ones are deep, 1 and 5 bright, 3 and 7 pale, which gives four
    // light streaks along the diagonal.
    for (int i = 0; i <= 8; ++i)
        gold.setColorAt(i / 8.0, i % 2 == 0 ? deep : (i % 4 == 1 ? bright : pale));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(band(outer, hole));

    // Bevels: a dark line on the inner edge, a light one inside the band, a dark one outside.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 60, 10, 220), 3 * u));
    p.drawRect(inner);
    p.setPen(QPen(QColor(255, 245, 210, 200), 2 * u));
    p.drawRect(inner.adjusted(-12 * u, -12 * u, 12 * u, 12 * u));
    p.setPen(QPen(QColor(110, 75, 15, 200), 2 * u));
    p.drawRect(outer.adjusted(6 * u, 6 * u, -6 * u, -6 * u));

    // A small diamond on each corner.
    const qreal r = 16 * u;
    // Each centre lies in the middle of the band at its corner, 22 by 22 units in from the corner
    // point.
    for (const QPointF& corner : {outer.topLeft() + QPointF(width / 2, width / 2),
                                  outer.topRight() + QPointF(-width / 2, width / 2),
                                  outer.bottomLeft() + QPointF(width / 2, -width / 2),
                                  outer.bottomRight() + QPointF(-width / 2, -width / 2)}) {
        p.setPen(QPen(QColor(110, 75, 15), 1.5 * u));
        p.setBrush(pale);
        p.drawPath(ShapePaths::polygon(corner, r, 4));
    }
}

void roundedFrame(QPainter& p, const QSizeF& size)
{
    const qreal u = unitOf(size);
    const QRectF outer(QPointF(0, 0), size);
    const QRectF inner = outer.adjusted(36 * u, 36 * u, -36 * u, -36 * u);
    QPainterPath hole;
    hole.addRoundedRect(inner, 48 * u, 48 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 247, 245));
    p.drawPath(band(outer, hole));
    // A soft shade along the inner edge, as if the picture lay under a mount.
    for (int i = 1; i <= 4; ++i) {
        // The four strokes widen from 3 to 12 units and are centred on the hole's edge. They
        // overlap most right at that edge, so the alpha-14 shade is darkest there and thins away
        // from it.
        p.setPen(QPen(QColor(0, 0, 0, 14), 3 * i * u));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, 48 * u, 48 * u);
    }
}

void polaroidFrame(QPainter& p, const QSizeF& size)
{
    const qreal u = unitOf(size);
    const QRectF outer(QPointF(0, 0), size);
    // The bottom border is 130 units against 40 on the other sides, which leaves the deeper strip
    // of a print.
    const QRectF inner = outer.adjusted(40 * u, 40 * u, -40 * u, -130 * u);
    QPainterPath hole;
    hole.addRect(inner);
    QLinearGradient paper(outer.topLeft(), outer.bottomRight());
    paper.setColorAt(0.0, QColor(253, 251, 244));
    paper.setColorAt(1.0, QColor(238, 233, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPath(band(outer, hole));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 40), 4 * u));
    p.drawRect(inner);
    // A strip of tape across the top edge.
    p.save();
    // Translating before rotating turns the tape about its own centre, 22 units down at mid-width.
    // The save and restore keep the tilt from reaching later drawing.
    p.translate(outer.center().x(), 22 * u);
    p.rotate(-3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 248, 200, 170));
    p.drawRect(QRectF(-110 * u, -26 * u, 220 * u, 52 * u));
    p.restore();
}

void filmStrip(QPainter& p, const QSizeF& size)
{
    const qreal u = unitOf(size);
    const qreal bandHeight = 78 * u;
    const qreal holeW = 30 * u, holeH = 40 * u, pitch = 64 * u;
    // The same strip, holes included, is drawn twice: at the top and at the bottom.
    for (const qreal top : {0.0, size.height() - bandHeight}) {
        const QRectF strip(0, top, size.width(), bandHeight);
        QPainterPath holes;
        // Holes are spaced out from the centre. At 1280 wide with u = 1, count is 20 and start is
        // (1280 - 19·64)/2 = 32, so the centres run from 32 to 1248 with equal margins. A canvas
        // narrower than one pitch gets no holes.
        const int count = int(size.width() / pitch);
        const qreal start = (size.width() - (count - 1) * pitch) / 2;
        for (int i = 0; i < count; ++i)
            holes.addRoundedRect(QRectF(start + i * pitch - holeW / 2, top + (bandHeight - holeH) / 2, holeW, holeH),
                                 6 * u, 6 * u);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(18, 16, 14, 245));
        p.drawPath(band(strip, holes));
    }
    // Thin dividers between frames at the strip's edges.
    p.setPen(QPen(QColor(18, 16, 14, 200), 10 * u));
    p.drawLine(QPointF(0, bandHeight), QPointF(size.width(), bandHeight));
    p.drawLine(QPointF(0, size.height() - bandHeight), QPointF(size.width(), size.height() - bandHeight));
}

void cinemaBars(QPainter& p, const QSizeF& size)
{
    // The scope picture, 2.39:1, in whatever frame it is put.
    const qreal visible = qMin(size.height(), size.width() / 2.39);
    // At 1280x720 the picture is 1280 / 2.39 ≈ 535.6 high, which leaves bars of about 92.2. A
    // canvas already wider than 2.39:1 gets bars of zero height.
    const qreal bar = (size.height() - visible) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    p.drawRect(QRectF(0, 0, size.width(), bar));
    p.drawRect(QRectF(0, size.height() - bar, size.width(), bar));
}

void viewfinder(QPainter& p, const QSizeF& size)
{
    const qreal u = unitOf(size);
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(48 * u, 48 * u, -48 * u, -48 * u);
    const qreal arm = 70 * u;
    const QColor white(255, 255, 255, 230);
    // Square caps and mitre joins keep the bracket corners sharp.
    p.setPen(QPen(white, 5 * u, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF corners[] = {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()};
    // For each corner, x and y hold the unit directions pointing into the area, so both arms of a
    // bracket run along the sides that meet at its corner.
    const QPointF x[] = {{1, 0}, {-1, 0}, {-1, 0}, {1, 0}};
    const QPointF y[] = {{0, 1}, {0, 1}, {0, -1}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        QPainterPath bracket;
        bracket.moveTo(corners[i] + x[i] * arm);
        bracket.lineTo(corners[i]);
        bracket.lineTo(corners[i] + y[i] * arm);
        p.drawPath(bracket);
    }
    // Centre cross.
    const QPointF c = area.center();
    p.setPen(QPen(white, 3 * u));
    p.drawLine(c - QPointF(24 * u, 0), c + QPointF(24 * u, 0));
    p.drawLine(c - QPointF(0, 24 * u), c + QPointF(0, 24 * u));

    // Recording light and label.
    const QPointF dot = area.topLeft() + QPointF(50 * u, 50 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 50, 50));
    p.drawEllipse(dot, 13 * u, 13 * u);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The label's size follows u, rounded to whole pixels.
    font.setPixelSize(qRound(30 * u));
    font.setBold(true);
    p.setFont(font);
    p.setPen(white);
    p.drawText(QRectF(dot.x() + 24 * u, dot.y() - 20 * u, 120 * u, 40 * u), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("REC"));

    // Battery, three bars of four.
    const QRectF battery(area.right() - 110 * u, area.top() + 36 * u, 60 * u, 28 * u);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white, 3 * u));
    p.drawRoundedRect(battery, 4 * u, 4 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRect(QRectF(battery.right() + 2 * u, battery.center().y() - 6 * u, 5 * u, 12 * u));
    // The bars are 10 units wide at a 13-unit pitch, starting 6 units inside the outline.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(battery.left() + 6 * u + i * 13 * u, battery.top() + 6 * u, 10 * u, battery.height() - 12 * u));
}

// Small shapes scattered along the edges, at the same relative places in every aspect.
void edgeScatter(QPainter& p, const QSizeF& size, quint32 seed, int count,
                 const std::function<void(QPainter&, const QPointF&, qreal, int)>& shape)
{
    const qreal u = unitOf(size);
    // A fixed seed makes the layout identical on every render. Each shape takes four draws in a
    // fixed order (along, depth, scale, pick), so changing that order or the count moves every
    // later shape.
    QRandomGenerator random(seed);
    const qreal margin = 95 * u;
    for (int i = 0; i < count; ++i) {
        // Walk the edges: a place along the perimeter, then a depth into the picture.
        const qreal along = random.generateDouble();
        const qreal depth = random.generateDouble() * margin;
        const qreal w = size.width(), h = size.height();
        const qreal perimeter = 2 * (w + h);
        // d walks clockwise from the top-left: along the top edge, down the right, leftwards along
        // the bottom, then up the left, and depth pushes the point inwards. Example at 1280x720,
        // where the perimeter is 4000: along 0.5 gives d = 2000, past the top (1280) and the right
        // (720), leaving 0, so the point sits at x = 1280, depth up from the bottom.
        qreal d = along * perimeter;
        QPointF at;
        if (d < w)
            at = QPointF(d, depth);
        else if ((d -= w) < h)
            at = QPointF(w - depth, d);
        else if ((d -= h) < w)
            at = QPointF(w - d, h - depth);
        else
            at = QPointF(depth, h - (d - w));
        // Sizes run from 18 to 52 units. pick, from 0 to 999, lets each shape vary its look.
        const qreal scale = (18 + random.generateDouble() * 34) * u;
        shape(p, at, scale, int(random.bounded(1000)));
    }
}

void heartsBorder(QPainter& p, const QSizeF& size)
{
    const QColor colours[] = {QColor(247, 140, 162), QColor(235, 84, 120), QColor(255, 190, 200), QColor(214, 60, 96)};
    edgeScatter(p, size, 7, 90, [&](QPainter& painter, const QPointF& at, qreal scale, int pick) {
        painter.save();
        painter.translate(at);
        // pick % 50 - 25 tilts each heart between -25 and 24 degrees, and the save and restore
        // undo the tilt before the next shape is drawn.
        painter.rotate(pick % 50 - 25);
        painter.setPen(QPen(QColor(255, 255, 255, 200), scale * 0.08));
        painter.setBrush(colours[pick % 4]);
        painter.drawPath(ShapePaths::heart(QPointF(0, 0), scale * 1.4));
        painter.restore();
    });
}

void starsBorder(QPainter& p, const QSizeF& size)
{
    const QColor colours[] = {QColor(255, 201, 60), QColor(255, 226, 130), QColor(255, 255, 255), QColor(255, 170, 60)};
    edgeScatter(p, size, 11, 80, [&](QPainter& painter, const QPointF& at, qreal scale, int pick) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[pick % 4]);
        // Picks divisible by three get the smaller star call with fixed arguments. The rest get
        // the larger call, whose last argument, from 0 to 71, comes from pick.
        if (pick % 3 == 0)
            painter.drawPath(ShapePaths::star(at, scale * 0.45, 0.25, 4, 0));
        else
            painter.drawPath(ShapePaths::star(at, scale * 0.6, 0.45, 5, pick % 72));
    });
}

} // namespace

FrameOverlays::FrameOverlays()
{
    // Every overlay shares the wide 1280x720 natural size.
    add(QStringLiteral("frame_gold"), kWide, goldFrame);
    add(QStringLiteral("frame_white"), kWide, roundedFrame);
    add(QStringLiteral("frame_polaroid"), kWide, polaroidFrame);
    add(QStringLiteral("film_strip"), kWide, filmStrip);
    add(QStringLiteral("cinema_bars"), kWide, cinemaBars);
    add(QStringLiteral("viewfinder"), kWide, viewfinder);
    add(QStringLiteral("hearts_border"), kWide, heartsBorder);
    add(QStringLiteral("stars_border"), kWide, starsBorder);
}
