/*
 * Registers seventeen square stickers, each drawn by a sketch function in a box of kBox units
 * centred on the origin. sticker() wraps a sketch into a Drawing::Paint that moves the painter's
 * origin to the canvas centre and scales the box onto the shorter side. Most sketches hand a main
 * outline to StickerPainter::paintCut and then draw details with the painter. Overlapping parts
 * are merged with simplified(), and lines become fillable outlines through stroked().
 */
#include "StickerElements.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QtMath>

#include "ShapePaths.h"
#include "StickerPainter.h"

namespace {

// Each sticker draws in a box of side kBox centred on the origin; the painter is scaled to fit.
// Paths are united and stroked in these units, and Qt flattens curves by absolute tolerances:
// a box of side 1 would turn circles into polygons.
constexpr qreal kBox = 1000.0;
using Sketch = void (*)(QPainter&, const StickerPainter&);

Drawing::Paint sticker(Sketch sketch)
{
    // On a 300x200 canvas the origin moves to (150, 100) and the scale is 200 / 1000 = 0.2, so a
    // point 500 units out lands on the canvas edge. The StickerPainter is given kBox as its side,
    // the units the painter now draws in.
    return [sketch](QPainter& p, const QSizeF& size) {
        const qreal side = qMin(size.width(), size.height());
        p.translate(size.width() / 2, size.height() / 2);
        p.scale(side / kBox, side / kBox);
        sketch(p, StickerPainter(p, kBox));
    };
}

QPainterPath circleAt(const QPointF& centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Turns a line into the filled outline of its stroke, with round caps and joins, so it can be
// united with other shapes and cut like them.
QPainterPath stroked(const QPainterPath& line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

// `text` in bold letters, scaled to fit `box` and centred in it.
QPainterPath lettering(const QString& text, const QRectF& box)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    font.setWeight(QFont::Black);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // The text is laid out at 100 pixels with its baseline at y = 0, then scaled by the tighter
    // ratio: bounds of 300x75 fitted into 600x280 give min(2, 3.73) = 2. The last translate moves
    // the centre of the bounds onto the centre of the box.
    const qreal scale = qMin(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    return fit.map(path);
}

void sun(QPainter&, const StickerPainter& s)
{
    // The notches lie at 0.68 x 460, about 313 units out, beyond the 270-unit disc, so a ring of
    // orange rays shows round it.
    const QPainterPath rays = ShapePaths::star(QPointF(0, 0), 460, 0.68, 12);
    s.paintCut(rays, QColor(255, 159, 69));
    const QPainterPath disc = circleAt(QPointF(0, 0), 270);
    s.fill(disc, QColor(255, 210, 70));
    s.rim(disc, QColor(255, 170, 60));
}

void moon(QPainter& p, const StickerPainter& s)
{
    // Cutting away a circle shifted right and up leaves a crescent open toward the upper right.
    // The two small stars are filled with the painter, outside paintCut.
    const QPainterPath crescent = circleAt(QPointF(-40, 20), 380).subtracted(circleAt(QPointF(140, -100), 310));
    s.paintCut(crescent, QColor(255, 226, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 160));
    p.drawPath(ShapePaths::star(QPointF(260, 180), 90, 0.45));
    p.drawPath(ShapePaths::star(QPointF(340, -300), 60, 0.45, 5, 20));
}

void cloud(QPainter&, const StickerPainter& s)
{
    const QPainterPath puff = ShapePaths::cloud(QRectF(-450, -300, 900, 600), 8);
    s.paintCut(puff, QColor(225, 238, 252));
}

void flower(QPainter&, const StickerPainter& s)
{
    QPainterPath petals;
    // Each petal spans 80 to 440 units from the centre. Winding fill keeps any overlap filled, and
    // simplified() joins the six into the path paintCut gets. The 130-unit disc covers the gap
    // inside 80.
    petals.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 6; ++i) {
        QTransform turn;
        turn.rotate(i * 60);
        QPainterPath petal;
        petal.addEllipse(QRectF(-120, -440, 240, 360));
        petals.addPath(turn.map(petal));
    }
    s.paintCut(petals.simplified(), QColor(247, 140, 162));
    const QPainterPath heart = circleAt(QPointF(0, 0), 130);
    s.fill(heart, QColor(255, 201, 60));
    s.rim(heart, QColor(255, 170, 60));
}

void lightning(QPainter&, const StickerPainter& s)
{
    QPolygonF bolt;
    bolt << QPointF(100, -460) << QPointF(-220, 60) << QPointF(-10, 60) << QPointF(-120, 460)
         << QPointF(240, -80) << QPointF(30, -80) << QPointF(180, -460);
    QPainterPath path;
    path.addPolygon(bolt);
    path.closeSubpath();
    s.paintCut(path, QColor(255, 210, 50));
}

void sparkles(QPainter&, const StickerPainter& s)
{
    s.paintCut(ShapePaths::star(QPointF(-80, 60), 360, 0.28, 4), QColor(255, 214, 90));
    s.paintCut(ShapePaths::star(QPointF(280, -260), 160, 0.3, 4), QColor(255, 236, 170));
    s.paintCut(ShapePaths::star(QPointF(300, 300), 100, 0.3, 4), QColor(255, 190, 90));
}

void music(QPainter&, const StickerPainter& s)
{
    QPainterPath notes;
    notes.setFillRule(Qt::WindingFill);
    for (const QPointF& head : {QPointF(-200, 260), QPointF(200, 180)}) {
        QTransform tilt;
        tilt.translate(head.x(), head.y());
        tilt.rotate(-22);
        QPainterPath oval;
        oval.addEllipse(QPointF(0, 0), 120, 85);
        notes.addPath(tilt.map(oval));
        // The right head sits 80 units higher, so its stem top is moved down by 80. Both stems
        // then begin at y = -320, inside the beam, which simplified() joins to them.
        notes.addRect(QRectF(head.x() + 70, head.y() - 580 + (head.x() > 0 ? 80 : 0), 50, 580));
    }
    QPolygonF beam;
    beam << QPointF(-130, -320) << QPointF(320, -400) << QPointF(320, -280) << QPointF(-130, -200);
    notes.addPolygon(beam);
    s.paintCut(notes.simplified(), QColor(120, 90, 200));
}

void check(QPainter& p, const StickerPainter& s)
{
    const QPainterPath disc = circleAt(QPointF(0, 0), 420);
    s.paintCut(disc, QColor(107, 203, 119));
    QPainterPath tick;
    tick.moveTo(-200, 20);
    tick.lineTo(-50, 170);
    tick.lineTo(220, -140);
    p.setPen(QPen(Qt::white, 90, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void crown(QPainter& p, const StickerPainter& s)
{
    QPolygonF outline;
    outline << QPointF(-360, 260) << QPointF(-430, -200) << QPointF(-180, 0) << QPointF(0, -320)
            << QPointF(180, 0) << QPointF(430, -200) << QPointF(360, 260);
    QPainterPath body;
    body.addPolygon(outline);
    body.closeSubpath();
    s.paintCut(body, QColor(255, 196, 60));
    p.setPen(Qt::NoPen);
    const QColor jewels[] = {QColor(235, 84, 120), QColor(77, 150, 255), QColor(235, 84, 120)};
    // Each jewel sits 40 units above its tip of the outline, so it caps the point.
    const QPointF tips[] = {QPointF(-430, -240), QPointF(0, -360), QPointF(430, -240)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(jewels[i]);
        p.drawEllipse(tips[i], 50, 50);
    }
    p.setPen(QPen(QColor(200, 140, 30), 25));
    p.drawLine(QPointF(-370, 150), QPointF(370, 150));
}

void badgeNew(QPainter& p, const StickerPainter& s)
{
    s.paintCut(ShapePaths::burst(QRectF(-460, -460, 920, 920), 16, 0.84), QColor(240, 80, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The corners of the lettering box are about 331 units from the centre, inside the burst's
    // notches at 0.84 x 460 (about 386), so the word stays on the red.
    p.drawPath(lettering(QStringLiteral("NEW"), QRectF(-300, -140, 600, 280)));
}

void wow(QPainter& p, const StickerPainter& s)
{
    s.paintCut(ShapePaths::burst(QRectF(-470, -420, 940, 840), 12, 0.7), QColor(255, 214, 70));
    p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(120, 70, 190));
    // The pen strokes each letter's outline, so half of its 14 units lies outside the purple fill
    // as a white edge.
    p.drawPath(lettering(QStringLiteral("WOW!"), QRectF(-320, -150, 640, 300)));
}

void smiley(QPainter& p, const StickerPainter& s)
{
    const QPainterPath face = circleAt(QPointF(0, 0), 420);
    s.paintCut(face, QColor(255, 206, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 45, 40));
    p.drawEllipse(QPointF(-140, -100), 50, 75);
    p.drawEllipse(QPointF(140, -100), 50, 75);
    p.setBrush(QColor(250, 140, 140, 150));
    p.drawEllipse(QPointF(-250, 80), 70, 45);
    p.drawEllipse(QPointF(250, 80), 70, 45);
    QPainterPath smile;
    smile.moveTo(-170, 100);
    smile.quadTo(0, 300, 170, 100);
    p.setPen(QPen(QColor(60, 45, 40), 45, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
}

void balloon(QPainter& p, const StickerPainter& s)
{
    // The string is drawn first, so the knot covers its start: the knot reaches down to y = 260,
    // where the string begins. The body is painted and glossed rather than cut.
    QPainterPath string;
    string.moveTo(0, 260);
    string.cubicTo(-80, 340, 80, 400, -20, 480);
    p.setPen(QPen(QColor(120, 120, 130), 15));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    QPainterPath body;
    body.addEllipse(QRectF(-250, -460, 500, 640));
    QPolygonF knot;
    knot << QPointF(0, 160) << QPointF(-50, 260) << QPointF(50, 260);
    body.addPolygon(knot);
    body = body.simplified();
    s.paint(body, QColor(240, 80, 90));
    s.gloss(body);
}

void pin(QPainter& p, const StickerPainter& s)
{
    QPainterPath marker;
    marker.moveTo(0, 460);
    marker.cubicTo(-100, 260, -320, 60, -320, -140);
    // The arc's square is centred on (0, -140) with radius 320, so the arc starts at (-320, -140),
    // where the first curve ended. The negative sweep runs over the top to (320, -140).
    marker.arcTo(QRectF(-320, -460, 640, 640), 180, -180);
    marker.cubicTo(320, 60, 100, 260, 0, 460);
    marker.closeSubpath();
    s.paintCut(marker, QColor(235, 70, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, -140), 120, 120);
}

void rainbow(QPainter& p, const StickerPainter& s)
{
    const QColor bands[] = {QColor(240, 90, 100), QColor(255, 159, 69), QColor(255, 214, 70),
                            QColor(107, 203, 119), QColor(77, 150, 255), QColor(155, 114, 207)};
    const qreal width = 55;
    const QPointF centre(0, 100);
    const auto arc = [&](qreal radius) {
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        QPainterPath path;
        path.arcMoveTo(box, 180);
        path.arcTo(box, 180, -180);
        return path;
    };
    // A white band behind the colours, as the die-cut border of the other stickers.
    const QPainterPath border = stroked(arc(400 - 2.5 * width), 6 * width + 60);
    s.shadow(border);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(border);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // Pens 2 units wider than the 55-unit spacing make neighbouring bands overlap slightly, so
        // no gap shows between them.
        p.setPen(QPen(bands[i], width + 2, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc(400 - width * i));
    }
    for (const qreal x : {-272.5, 272.5})
        s.paintCut(ShapePaths::cloud(QRectF(x - 170, 60, 340, 200), 6), QColor(245, 248, 255));
}

void snowflake(QPainter&, const StickerPainter& s)
{
    QPainterPath arms;
    for (int i = 0; i < 6; ++i) {
        QTransform turn;
        turn.rotate(i * 60);
        QPainterPath arm;
        arm.moveTo(0, 0);
        arm.lineTo(0, -400);
        arm.moveTo(0, -220);
        arm.lineTo(-100, -310);
        arm.moveTo(0, -220);
        arm.lineTo(100, -310);
        arms.addPath(turn.map(arm));
    }
    // The strokes of the arms overlap; their union is taken at a quarter of the drawing's units,
    // where flattening the round caps costs little and still looks smooth at the sticker's size.
    QTransform down;
    down.scale(0.25, 0.25);
    // The arms are stroked 65 units wide and scaled to a quarter (16.25 units) for the union. The
    // inverse transform, a factor of 4, then returns the outline to the sticker's units.
    const QPainterPath flake = down.inverted().map(down.map(stroked(arms, 65)).simplified());
    s.paintCut(flake, QColor(120, 190, 240));
}

void leaf(QPainter& p, const StickerPainter& s)
{
    QPainterPath blade;
    blade.moveTo(-300, 320);
    blade.cubicTo(-440, -120, -20, -420, 400, -420);
    blade.cubicTo(420, 0, 120, 380, -300, 320);
    blade.closeSubpath();
    QPainterPath stem;
    stem.moveTo(-300, 320);
    stem.lineTo(-420, 440);
    // The stem starts at the blade's point (-300, 320), so its stroke overlaps the blade and the
    // union gives one outline for paintCut. The vein is drawn on top afterwards.
    s.paintCut(blade.united(stroked(stem, 50)).simplified(), QColor(107, 190, 100));
    QPainterPath vein;
    vein.moveTo(-280, 300);
    vein.quadTo(20, 20, 360, -380);
    p.setPen(QPen(QColor(70, 140, 70), 25, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(vein);
}

} // namespace

StickerElements::StickerElements()
{
    add(QStringLiteral("sticker_sun"), kSquare, sticker(sun));
    add(QStringLiteral("sticker_moon"), kSquare, sticker(moon));
    add(QStringLiteral("sticker_cloud"), kSquare, sticker(cloud));
    add(QStringLiteral("sticker_flower"), kSquare, sticker(flower));
    add(QStringLiteral("sticker_lightning"), kSquare, sticker(lightning));
    add(QStringLiteral("sticker_sparkles"), kSquare, sticker(sparkles));
    add(QStringLiteral("sticker_music"), kSquare, sticker(music));
    add(QStringLiteral("sticker_check"), kSquare, sticker(check));
    add(QStringLiteral("sticker_crown"), kSquare, sticker(crown));
    add(QStringLiteral("sticker_new"), kSquare, sticker(badgeNew));
    add(QStringLiteral("sticker_wow"), kSquare, sticker(wow));
    add(QStringLiteral("sticker_smiley"), kSquare, sticker(smiley));
    add(QStringLiteral("sticker_balloon"), kSquare, sticker(balloon));
    add(QStringLiteral("sticker_pin"), kSquare, sticker(pin));
    add(QStringLiteral("sticker_rainbow"), kSquare, sticker(rainbow));
    add(QStringLiteral("sticker_snowflake"), kSquare, sticker(snowflake));
    add(QStringLiteral("sticker_leaf"), kSquare, sticker(leaf));
}
