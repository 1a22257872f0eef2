/*
 * Paints the two fixed scenes that the effect content is made from, at any requested size, since
 * every coordinate is a fraction of the width or height. Each scene is drawn back to front with
 * one antialiased painter, sky first and foreground last, so later shapes cover earlier ones.
 * Small helpers draw the repeated shapes.
 */
#include "ScenePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ScenePictures {

namespace {

// Builds a filled band of hills from six cubic segments across the width at base times height. The
// path is closed down to the bottom corners, so the fill covers everything below the crest.
QPainterPath ridge(qreal w, qreal h, qreal base, qreal amplitude, qreal phase)
{
    QPainterPath path;
    path.moveTo(0, h);
    path.lineTo(0, base * h);
    constexpr int kSteps = 6;
    for (int i = 0; i < kSteps; ++i) {
        const qreal x0 = w * i / kSteps;
        const qreal x1 = w * (i + 1) / kSteps;
        // Both control points of a segment rise or fall by the same lift, alternating from one
        // segment to the next. A phase of 1 swaps the order, so ridges with phases 0 and 1 peak in
        // different places. With h 216 and amplitude 0.06, the lift is about 13 pixels.
        const qreal lift = ((i + int(phase)) % 2 ? -1 : 1) * amplitude * h;
        // Segment ends shift by three tenths of the amplitude in a repeating up, level, down
        // order, so the crest line is not flat.
        path.cubicTo(x0 + (x1 - x0) / 3, base * h - lift, x0 + 2 * (x1 - x0) / 3, base * h - lift, x1,
                     base * h + (i % 3 - 1) * amplitude * h * 0.3);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Draws a conifer whose foot is the bottom of its trunk. The crown is a triangle from the full
// height down to 0.15 of it, and the trunk, 0.16 high, overlaps the crown slightly.
void tree(QPainter& painter, QPointF foot, qreal height, const QColor& colour)
{
    painter.setBrush(colour);
    QPainterPath crown;
    crown.moveTo(foot.x(), foot.y() - height);
    crown.lineTo(foot.x() + height * 0.28, foot.y() - height * 0.15);
    crown.lineTo(foot.x() - height * 0.28, foot.y() - height * 0.15);
    crown.closeSubpath();
    painter.drawPath(crown);
    painter.drawRect(QRectF(foot.x() - height * 0.04, foot.y() - height * 0.16, height * 0.08, height * 0.16));
}

void cloud(QPainter& painter, QPointF centre, qreal size)
{
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(centre, size, size * 0.55);
    painter.drawEllipse(centre + QPointF(-size * 0.8, size * 0.15), size * 0.6, size * 0.4);
    painter.drawEllipse(centre + QPointF(size * 0.85, size * 0.18), size * 0.65, size * 0.38);
}

} // namespace

QImage evening(QSize size)
{
    // The RGB32 image starts with undefined pixels; the sky fill covers the whole rectangle before
    // anything else is drawn.
    QImage image(size, QImage::Format_RGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient sky(0, 0, 0, h * 0.62);
    sky.setColorAt(0.0, QColor(44, 52, 120));
    sky.setColorAt(0.45, QColor(196, 96, 120));
    sky.setColorAt(1.0, QColor(255, 190, 110));
    painter.fillRect(image.rect(), sky);
    // The glow fades to full transparency at its radius, so drawing it over the whole rectangle
    // only lightens the area around the sun.
    QRadialGradient glow(w * 0.62, h * 0.5, h * 0.4);
    glow.setColorAt(0.0, QColor(255, 235, 180, 200));
    glow.setColorAt(1.0, QColor(255, 200, 120, 0));
    painter.setBrush(glow);
    painter.drawRect(image.rect());
    painter.setBrush(QColor(255, 240, 200));
    painter.drawEllipse(QPointF(w * 0.62, h * 0.5), h * 0.09, h * 0.09);
    painter.setBrush(QColor(255, 255, 255, 170));
    for (const QPointF star : {QPointF(0.1, 0.08), QPointF(0.22, 0.15), QPointF(0.35, 0.05), QPointF(0.8, 0.1),
                               QPointF(0.9, 0.2), QPointF(0.5, 0.12)})
        painter.drawEllipse(QPointF(star.x() * w, star.y() * h), h * 0.006, h * 0.006);
    painter.setBrush(QColor(110, 70, 120));
    painter.drawPath(ridge(w, h, 0.5, 0.06, 0));
    painter.setBrush(QColor(70, 50, 90));
    painter.drawPath(ridge(w, h, 0.58, 0.05, 1));
    QLinearGradient lake(0, h * 0.66, 0, h);
    lake.setColorAt(0.0, QColor(250, 170, 120));
    lake.setColorAt(1.0, QColor(60, 60, 120));
    painter.setBrush(lake);
    painter.drawRect(QRectF(0, h * 0.66, w, h * 0.34));
    painter.setBrush(QColor(255, 235, 190, 160));
    // Five light streaks under the sun form its reflection on the lake, each lower and narrower
    // than the last and shifted alternately.
    for (int i = 0; i < 5; ++i)
        painter.drawRect(QRectF(w * (0.57 + 0.01 * (i % 2)), h * (0.69 + i * 0.045), w * (0.1 - i * 0.012), h * 0.008));
    QPainterPath shore;
    shore.moveTo(0, h);
    shore.lineTo(0, h * 0.8);
    shore.cubicTo(w * 0.15, h * 0.78, w * 0.35, h * 0.84, w * 0.5, h);
    shore.closeSubpath();
    painter.setBrush(QColor(35, 30, 50));
    painter.drawPath(shore);
    for (int i = 0; i < 5; ++i)
        tree(painter, QPointF(w * (0.03 + i * 0.07), h * (0.82 + i * 0.015)), h * (0.2 - i * 0.02), QColor(25, 22, 40));
    // Birds are stroked rather than filled, so the pen is set here and the brush cleared; each
    // bird is two quadratic curves meeting at its centre.
    painter.setPen(QPen(QColor(40, 30, 60), std::max(1.0, h / 200)));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF bird : {QPointF(0.3, 0.25), QPointF(0.34, 0.22), QPointF(0.38, 0.27)}) {
        const qreal s = h * 0.02;
        QPainterPath wing;
        wing.moveTo(bird.x() * w - s, bird.y() * h);
        wing.quadTo(bird.x() * w - s / 2, bird.y() * h - s / 2, bird.x() * w, bird.y() * h);
        wing.quadTo(bird.x() * w + s / 2, bird.y() * h - s / 2, bird.x() * w + s, bird.y() * h);
        painter.drawPath(wing);
    }
    return image;
}

QImage seaside(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient sky(0, 0, 0, h * 0.5);
    sky.setColorAt(0.0, QColor(40, 120, 210));
    sky.setColorAt(1.0, QColor(170, 220, 250));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 245, 170));
    painter.drawEllipse(QPointF(w * 0.15, h * 0.16), h * 0.08, h * 0.08);
    cloud(painter, QPointF(w * 0.45, h * 0.14), h * 0.07);
    cloud(painter, QPointF(w * 0.78, h * 0.24), h * 0.05);
    QLinearGradient sea(0, h * 0.5, 0, h * 0.75);
    sea.setColorAt(0.0, QColor(20, 90, 160));
    sea.setColorAt(1.0, QColor(40, 190, 190));
    painter.setBrush(sea);
    // The sea rectangle reaches 0.8 of the height while its gradient ends at 0.75, so the lowest
    // band takes the gradient's end colour, and the beach drawn later covers much of it.
    painter.drawRect(QRectF(0, h * 0.5, w, h * 0.3));
    painter.setBrush(QColor(255, 255, 255, 120));
    for (int i = 0; i < 7; ++i)
        painter.drawRect(QRectF(w * (0.05 + 0.13 * i), h * (0.56 + 0.03 * (i % 3)), w * 0.06, h * 0.006));
    // Sailing boat on the horizon.
    painter.setBrush(QColor(120, 60, 40));
    QPainterPath hull;
    hull.moveTo(w * 0.6, h * 0.58);
    hull.lineTo(w * 0.7, h * 0.58);
    hull.lineTo(w * 0.685, h * 0.61);
    hull.lineTo(w * 0.615, h * 0.61);
    hull.closeSubpath();
    painter.drawPath(hull);
    painter.setBrush(QColor(250, 250, 245));
    QPainterPath sail;
    sail.moveTo(w * 0.65, h * 0.4);
    sail.lineTo(w * 0.69, h * 0.57);
    sail.lineTo(w * 0.65, h * 0.57);
    sail.closeSubpath();
    painter.drawPath(sail);
    painter.setBrush(QColor(230, 80, 60));
    QPainterPath jib;
    jib.moveTo(w * 0.645, h * 0.43);
    jib.lineTo(w * 0.645, h * 0.57);
    jib.lineTo(w * 0.61, h * 0.57);
    jib.closeSubpath();
    painter.drawPath(jib);
    QPainterPath beach;
    beach.moveTo(0, h);
    beach.lineTo(0, h * 0.78);
    beach.cubicTo(w * 0.3, h * 0.72, w * 0.6, h * 0.82, w, h * 0.74);
    beach.lineTo(w, h);
    beach.closeSubpath();
    painter.setBrush(QColor(240, 215, 160));
    painter.drawPath(beach);
    painter.setBrush(QColor(255, 255, 255, 200));
    // Subtracting the beach shifted down by 1.5% of the height leaves a thin strip along its upper
    // edge, which is drawn as white surf.
    painter.drawPath(beach.subtracted(beach.translated(0, h * 0.015)));
    // Parasol and towel.
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRect(QRectF(w * 0.3 - h * 0.005, h * 0.7, h * 0.01, h * 0.2));
    painter.setBrush(QColor(240, 70, 90));
    // drawPie takes angles in sixteenths of a degree. The canopy is the upper half of the ellipse,
    // and the second pie paints a light segment from 60 to 120 degrees over it.
    painter.drawPie(QRectF(w * 0.3 - h * 0.14, h * 0.64, h * 0.28, h * 0.16), 0, 180 * 16);
    painter.setBrush(QColor(255, 250, 240));
    painter.drawPie(QRectF(w * 0.3 - h * 0.14, h * 0.64, h * 0.28, h * 0.16), 60 * 16, 60 * 16);
    painter.setBrush(QColor(60, 150, 220));
    painter.drawRect(QRectF(w * 0.36, h * 0.86, w * 0.12, h * 0.05));
    // Palm tree.
    painter.setBrush(QColor(110, 80, 50));
    QPainterPath trunk;
    trunk.moveTo(w * 0.88, h * 0.95);
    trunk.quadTo(w * 0.9, h * 0.6, w * 0.84, h * 0.35);
    trunk.lineTo(w * 0.855, h * 0.35);
    trunk.quadTo(w * 0.915, h * 0.6, w * 0.9, h * 0.95);
    trunk.closeSubpath();
    painter.drawPath(trunk);
    painter.setBrush(QColor(40, 140, 70));
    for (int i = 0; i < 6; ++i) {
        painter.save();
        painter.translate(w * 0.848, h * 0.35);
        // Six fronds sit at -150, -105, -60, -15, 30 and 75 degrees, each an ellipse starting at
        // the top of the trunk. Save and restore keep the rotations from adding up.
        painter.rotate(-150 + i * 45);
        painter.drawEllipse(QRectF(0, -h * 0.025, h * 0.2, h * 0.05));
        painter.restore();
    }
    return image;
}

}
