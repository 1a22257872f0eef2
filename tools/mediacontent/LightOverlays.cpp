/*
 * Paints light effects as transparent full-frame overlays: vignettes, glows, a rainbow band, bokeh
 * discs and snow. Radial gradients do most of the work, through helpers that place them in
 * fractions of the canvas. Fixed seeds keep the random pictures identical on every render. Some
 * painters switch the composition mode, and the restore in Drawing::draw undoes that afterwards.
 */
#include "LightOverlays.h"

#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

// An elliptic vignette: clear inside, `edge` at the corners.
void vignette(QPainter& p, const QSizeF& size, const QColor& edge)
{
    p.save();
    // Mapping the canvas onto the square from -1 to 1 turns the round gradient into an ellipse
    // that fits the frame's aspect.
    p.translate(size.width() / 2, size.height() / 2);
    p.scale(size.width() / 2, size.height() / 2);
    // A corner lies at distance √2 ≈ 1.41, just inside the 1.45 radius, so the corners reach
    // nearly the full edge colour. The clear zone runs out to 0.45 · 1.45 ≈ 0.65 of the half-size.
    QRadialGradient fade(QPointF(0, 0), 1.45);
    QColor clear = edge;
    clear.setAlpha(0);
    fade.setColorAt(0.0, clear);
    fade.setColorAt(0.45, clear);
    QColor half = edge;
    // For the dark vignette, whose edge alpha is 215, this middle stop gets 71.
    half.setAlpha(edge.alpha() / 3);
    fade.setColorAt(0.68, half);
    fade.setColorAt(1.0, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawRect(QRectF(-1, -1, 2, 2));
    p.restore();
}

// A soft glow of `colour` around `centre`, `radius` as a share of the picture's width.
void glow(QPainter& p, const QSizeF& size, const QPointF& centre, qreal radius, const QColor& colour)
{
    // Centres may fall outside the canvas, as the warm leak's (-0.02, 0.35) does. At 1280 wide, a
    // radius of 0.45 is 576 pixels.
    const QPointF at(centre.x() * size.width(), centre.y() * size.height());
    const qreal r = radius * size.width();
    QRadialGradient light(at, r);
    light.setColorAt(0.0, colour);
    QColor mid = colour;
    mid.setAlpha(colour.alpha() / 3);
    light.setColorAt(0.5, mid);
    QColor clear = colour;
    clear.setAlpha(0);
    light.setColorAt(1.0, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(at, r, r);
}

void warmLeak(QPainter& p, const QSizeF& size)
{
    // The additive mode makes overlapping glows brighten each other instead of covering one
    // another.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    glow(p, size, QPointF(-0.02, 0.35), 0.45, QColor(255, 120, 40, 215));
    glow(p, size, QPointF(0.05, 0.85), 0.3, QColor(255, 70, 60, 170));
    glow(p, size, QPointF(0.98, 0.05), 0.3, QColor(255, 205, 100, 190));
    glow(p, size, QPointF(0.15, 0.15), 0.2, QColor(255, 235, 170, 140));
}

void rainbowLeak(QPainter& p, const QSizeF& size)
{
    // Bands of colour across the top-right corner, fading out towards the middle.
    p.save();
    p.translate(size.width(), 0);
    // The band is turned -35 degrees about the top-right corner. The gradient spans half the width
    // on either side of the corner, with the six hues from 0.2 to 0.8 and clear ends.
    p.rotate(-35);
    const qreal w = size.width() * 0.5;
    QLinearGradient hues(QPointF(-w, 0), QPointF(w, 0));
    const QColor colours[] = {QColor(255, 80, 80), QColor(255, 170, 60), QColor(255, 240, 90),
                              QColor(90, 220, 120), QColor(80, 160, 255), QColor(170, 100, 255)};
    for (int i = 0; i < 6; ++i) {
        QColor c = colours[i];
        c.setAlpha(150);
        hues.setColorAt(0.2 + i * 0.12, c);
    }
    hues.setColorAt(0.0, QColor(255, 80, 80, 0));
    hues.setColorAt(1.0, QColor(170, 100, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawRect(QRectF(-w, -size.height(), 2 * w, 2 * size.height()));
    p.restore();
    // Clear the band's far end so it fades into the picture.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QRadialGradient keep(QPointF(size.width(), 0), size.width() * 0.75);
    keep.setColorAt(0.0, QColor(0, 0, 0, 255));
    keep.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(keep);
    p.drawRect(QRectF(QPointF(0, 0), size));
}

void bokeh(QPainter& p, const QSizeF& size)
{
    QRandomGenerator random(23);
    const QColor colours[] = {QColor(255, 214, 140), QColor(255, 170, 120), QColor(255, 240, 200), QColor(250, 190, 220)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 46; ++i) {
        // Mostly near the left and right edges, a few across the top.
        qreal x = random.generateDouble();
        // Squaring pushes x towards the sides: values below 0.5 map into [0, 0.175) and values
        // above into (0.825, 1]. For example, x = 0.4 becomes 0.112.
        x = x < 0.5 ? x * x * 0.7 : 1.0 - (1.0 - x) * (1.0 - x) * 0.7;
        const qreal y = random.generateDouble();
        // Radii run from 1.5 to 5.5 percent of the width, and alpha from 40 to 99.
        const qreal r = (0.015 + random.generateDouble() * 0.04) * size.width();
        QColor c = colours[random.bounded(4)];
        c.setAlpha(40 + random.bounded(60));
        QRadialGradient disc(QPointF(x * size.width(), y * size.height()), r);
        disc.setColorAt(0.0, c);
        // The colour stays flat out to 0.8 of the radius and then fades, which gives each disc a
        // soft rim.
        disc.setColorAt(0.8, c);
        QColor edge = c;
        edge.setAlpha(0);
        disc.setColorAt(1.0, edge);
        p.setBrush(disc);
        p.drawEllipse(QPointF(x * size.width(), y * size.height()), r, r);
    }
}

void snow(QPainter& p, const QSizeF& size)
{
    QRandomGenerator random(31);
    p.setPen(Qt::NoPen);
    const qreal u = size.height() / 720.0;
    for (int i = 0; i < 220; ++i) {
        const QPointF at(random.generateDouble() * size.width(), random.generateDouble() * size.height());
        // The product of two uniforms favours small flakes: radii run from 1.5 to 8.5 units, with
        // most near the low end.
        const qreal r = (1.5 + random.generateDouble() * random.generateDouble() * 7) * u;
        QRadialGradient flake(at, r);
        flake.setColorAt(0.0, QColor(255, 255, 255, 235));
        flake.setColorAt(0.6, QColor(255, 255, 255, 160));
        flake.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(flake);
        p.drawEllipse(at, r, r);
    }
    // A pale vignette drawn after the flakes whitens the edges over them.
    vignette(p, size, QColor(255, 255, 255, 110));
}

} // namespace

LightOverlays::LightOverlays()
{
    // The two vignette pictures bind their edge colour in lambdas: near-black with alpha 215 for
    // one, a pale cream with alpha 200 for the other.
    add(QStringLiteral("vignette_dark"), kWide, [](QPainter& p, const QSizeF& s) { vignette(p, s, QColor(0, 0, 0, 215)); });
    add(QStringLiteral("vignette_dream"), kWide,
        [](QPainter& p, const QSizeF& s) { vignette(p, s, QColor(255, 250, 240, 200)); });
    add(QStringLiteral("light_leak_warm"), kWide, warmLeak);
    add(QStringLiteral("light_leak_rainbow"), kWide, rainbowLeak);
    add(QStringLiteral("bokeh"), kWide, bokeh);
    add(QStringLiteral("snow"), kWide, snow);
}
