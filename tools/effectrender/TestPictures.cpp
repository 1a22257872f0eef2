/*
 * Paints the test pictures with QPainter at any requested size. Nearly all coordinates are
 * fractions of width or height, so the scenes scale with the canvas. outgoing draws a dusk sky,
 * sun, hills, colour bars and a fine line comb. incoming draws a checkerboard, a shaded ball and a
 * yellow bar. Both are marked by the shared letter helper. placed reuses outgoing, drawn at a
 * box's size onto a transparent canvas.
 */
#include "TestPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace TestPictures {

namespace {

void letter(QPainter& painter, QSize size, const QString& text, const QColor& colour)
{
    QFont font = painter.font();
    // The letter is a third of the picture's height; at 480x270 it is 90 px tall and inset 24 px
    // from the left.
    font.setPixelSize(size.height() / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(QPoint(0, 0), size).adjusted(size.width() / 20, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     text);
}

} // namespace

QImage outgoing(QSize size)
{
    // The image is not cleared first; the sky fill covers every pixel before anything else is
    // drawn.
    QImage image(size, QImage::Format_ARGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(40, 90, 170));
    sky.setColorAt(0.6, QColor(250, 190, 120));
    painter.fillRect(image.rect(), sky);
    // The gradient radius (0.18 h) exceeds the disc radius (0.15 h), so the disc's rim stops short
    // of the full orange end colour.
    QRadialGradient sun(w * 0.7, h * 0.35, h * 0.18);
    sun.setColorAt(0.0, QColor(255, 250, 220));
    sun.setColorAt(1.0, QColor(255, 170, 60));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(w * 0.7, h * 0.35), h * 0.15, h * 0.15);
    QPainterPath hills;
    hills.moveTo(0, h);
    hills.lineTo(0, h * 0.7);
    hills.cubicTo(w * 0.25, h * 0.5, w * 0.45, h * 0.85, w * 0.7, h * 0.62);
    hills.cubicTo(w * 0.85, h * 0.5, w * 0.95, h * 0.65, w, h * 0.6);
    hills.lineTo(w, h);
    painter.setBrush(QColor(40, 120, 60));
    painter.drawPath(hills);
    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    // Eight bars share half the width, starting at 5 percent; at width 480 each bar is 30 px wide.
    const qreal barWidth = w * 0.5 / 8;
    for (int i = 0; i < 8; ++i)
        painter.fillRect(QRectF(w * 0.05 + i * barWidth, h * 0.84, barWidth, h * 0.1), bars[i]);
    painter.setPen(QPen(QColor(20, 20, 20), 1));
    // Twelve 1 px lines spaced 4 px apart, in absolute pixels rather than fractions, so this comb
    // keeps fine detail at every canvas size.
    for (int i = 0; i < 12; ++i)
        painter.drawLine(QPointF(w * 0.6 + i * 4, h * 0.8), QPointF(w * 0.6 + i * 4, h * 0.96));
    letter(painter, size, QStringLiteral("A"), Qt::white);
    return image;
}

QImage incoming(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Cells are a ninth of the height but never under 8 px; at height 270 they are 30 px. Cells at
    // the right and bottom may be cut off by the image bounds.
    const int cell = std::max(8, size.height() / 9);
    for (int y = 0; y < size.height(); y += cell)
        for (int x = 0; x < size.width(); x += cell)
            painter.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(230, 225, 210) : QColor(200, 60, 70));
    // The focal point lies up and left of the centre, which puts the ball's highlight there.
    QRadialGradient ball(w * 0.5, h * 0.5, h * 0.35, w * 0.42, h * 0.4);
    ball.setColorAt(0.0, QColor(230, 240, 255));
    ball.setColorAt(1.0, QColor(20, 60, 140));
    painter.setBrush(ball);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QPointF(w * 0.5, h * 0.5), h * 0.35, h * 0.35);
    painter.setBrush(QColor(250, 210, 40));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(w * 0.78, h * 0.15, w * 0.15, h * 0.7));
    letter(painter, size, QStringLiteral("B"), Qt::black);
    return image;
}

QImage placed(QSize size, const QRect& box)
{
    QImage image(size, QImage::Format_ARGB32);
    // Only the box is drawn afterwards, so everything outside it must start at alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The scene is painted at the box's own size and so is shrunk whole, not cropped; smooth
    // transform matters only if drawImage still rescales.
    painter.drawImage(box, outgoing(box.size()));
    return image;
}

}
