/*
 * Registers four empty speech bubbles, each painted from fractions of the canvas size so that it
 * fits whatever size it is asked for. Each painter builds one outline path, a body plus a tail or
 * trailing circles, and hands it to paintBubble, which draws the sticker shadow first and then
 * strokes and fills the outline over it.
 */
#include "BubbleElements.h"

#include "ShapePaths.h"
#include "StickerPainter.h"

namespace {

const QSize kBubble(480, 384);

// A tail from the bubble's lower left, bent like a comic's.
QPainterPath tail(const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    QPainterPath path;
    // Points are fractions of the canvas: at the natural 480x384 the tail starts at (124.8,
    // 238.1), inside the body, and its tip reaches (48, 364.8), below it.
    path.moveTo(w * 0.26, h * 0.62);
    path.quadTo(w * 0.24, h * 0.84, w * 0.1, h * 0.95);
    path.quadTo(w * 0.34, h * 0.9, w * 0.44, h * 0.68);
    path.closeSubpath();
    return path;
}

void paintBubble(QPainter& p, const QSizeF& size, const QPainterPath& outline, const QColor& fill)
{
    // The sticker scale comes from the shorter side, 384 at the natural size, so the stroke keeps
    // its weight when the canvas is stretched one way.
    const StickerPainter sticker(p, qMin(size.width(), size.height()));
    sticker.shadow(outline);
    p.setPen(QPen(QColor(43, 45, 66), sticker.unit() * 0.028, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(outline);
}

void round(QPainter& p, const QSizeF& size)
{
    QPainterPath body;
    body.addEllipse(QRectF(size.width() * 0.05, size.height() * 0.05, size.width() * 0.9, size.height() * 0.68));
    // Uniting and simplifying merges body and tail into a single outline, so the stroke runs
    // around the pair and not across their seam.
    paintBubble(p, size, body.united(tail(size)).simplified(), QColor(255, 255, 255));
}

void square(QPainter& p, const QSizeF& size)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(size.width() * 0.05, size.height() * 0.05, size.width() * 0.9, size.height() * 0.64),
                        size.height() * 0.12, size.height() * 0.12);
    paintBubble(p, size, body.united(tail(size)).simplified(), QColor(255, 250, 232));
}

void thought(QPainter& p, const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    QPainterPath body = ShapePaths::cloud(QRectF(w * 0.05, h * 0.02, w * 0.9, h * 0.72), 9);
    // The two trailing circles are added as separate subpaths and are not united with the cloud,
    // so each one gets its own outline.
    body.addEllipse(QPointF(w * 0.22, h * 0.8), h * 0.06, h * 0.06);
    body.addEllipse(QPointF(w * 0.12, h * 0.92), h * 0.035, h * 0.035);
    paintBubble(p, size, body, QColor(255, 255, 255));
}

void shout(QPainter& p, const QSizeF& size)
{
    const QPainterPath body =
        ShapePaths::burst(QRectF(size.width() * 0.03, size.height() * 0.04, size.width() * 0.94, size.height() * 0.92),
                          14, 0.74);
    paintBubble(p, size, body, QColor(255, 236, 120));
}

} // namespace

BubbleElements::BubbleElements()
{
    add(QStringLiteral("bubble_round"), kBubble, round);
    add(QStringLiteral("bubble_square"), kBubble, square);
    add(QStringLiteral("bubble_thought"), kBubble, thought);
    add(QStringLiteral("bubble_shout"), kBubble, shout);
}
