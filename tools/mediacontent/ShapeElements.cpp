/*
 * Registers eight square elements, each one outline in one colour. The outline functions describe
 * a shape in units where the origin is the canvas centre and the shorter side is 1. shape() pairs
 * one with its colour in a Drawing::Paint that maps the outline onto the canvas and has
 * StickerPainter paint and gloss it.
 */
#include "ShapeElements.h"

#include "ShapePaths.h"
#include "StickerPainter.h"

namespace {

// Registers a shape drawn from its outline in a box of side 1 around the origin.
using Outline = QPainterPath (*)();

QPainterPath circle()
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), 0.42, 0.42);
    return path;
}

QPainterPath roundedSquare()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(-0.4, -0.4, 0.8, 0.8), 0.1, 0.1);
    return path;
}

QPainterPath triangle()
{
    return ShapePaths::roundedPolygon(QPointF(0, 0.06), 0.46, 3, 0.08);
}

QPainterPath star()
{
    return ShapePaths::star(QPointF(0, 0.03), 0.46, 0.46);
}

QPainterPath heart()
{
    return ShapePaths::heart(QPointF(0, 0.02), 0.86);
}

QPainterPath diamond()
{
    return ShapePaths::roundedPolygon(QPointF(0, 0), 0.45, 4, 0.06);
}

QPainterPath hexagon()
{
    // A 30-degree turn puts the corners at 30, 90, 150 degrees and so on, so a flat edge lies on
    // top instead of a corner.
    return ShapePaths::roundedPolygon(QPointF(0, 0), 0.44, 6, 0.08, 30);
}

QPainterPath ring()
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), 0.42, 0.42);
    // Under the path's default odd-even fill the inner circle is a hole, leaving a band 0.14 wide.
    path.addEllipse(QPointF(0, 0), 0.28, 0.28);
    return path;
}

Drawing::Paint shape(Outline outline, const QColor& colour)
{
    return [outline, colour](QPainter& p, const QSizeF& size) {
        // On a 400x300 canvas the scale is 300, so the circle's radius of 0.42 becomes 126 pixels
        // around (200, 150).
        const qreal side = qMin(size.width(), size.height());
        QTransform toCanvas;
        toCanvas.translate(size.width() / 2, size.height() / 2);
        toCanvas.scale(side, side);
        const QPainterPath path = toCanvas.map(outline());
        const StickerPainter sticker(p, side);
        sticker.paint(path, colour);
        sticker.gloss(path);
    };
}

} // namespace

ShapeElements::ShapeElements()
{
    add(QStringLiteral("shape_circle"), kSquare, shape(circle, QColor(77, 150, 255)));
    add(QStringLiteral("shape_square"), kSquare, shape(roundedSquare, QColor(107, 203, 119)));
    add(QStringLiteral("shape_triangle"), kSquare, shape(triangle, QColor(255, 159, 69)));
    add(QStringLiteral("shape_star"), kSquare, shape(star, QColor(255, 201, 60)));
    add(QStringLiteral("shape_heart"), kSquare, shape(heart, QColor(240, 90, 120)));
    add(QStringLiteral("shape_diamond"), kSquare, shape(diamond, QColor(78, 205, 196)));
    add(QStringLiteral("shape_hexagon"), kSquare, shape(hexagon, QColor(155, 114, 207)));
    add(QStringLiteral("shape_ring"), kSquare, shape(ring, QColor(255, 107, 107)));
}
