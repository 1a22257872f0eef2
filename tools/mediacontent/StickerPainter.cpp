/*
 * Draws an element's outline with the shared sticker look on a borrowed QPainter, with sizes
 * scaled by m_unit. paint layers shadow, gradient fill and rim; paintCut first builds a white
 * border by stroking the outline, shadows and fills that border, then fills and rims the original
 * path on top. Each helper saves and restores the painter, so its pen and brush never leak into
 * the next call, and the call order sets what ends up on top.
 */
#include "StickerPainter.h"

#include <QLinearGradient>

void StickerPainter::shadow(const QPainterPath& path) const
{
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    // A few offset layers of faint black give a soft shadow without a blur pass.
    for (int i = 3; i >= 1; --i) {
        // For a unit of 500 the three layers sit 12, 8 and 4 px down and 7.2, 4.8 and 2.4 px
        // right; where they overlap the alpha adds up, so the shadow is darkest next to the shape.
        const qreal offset = m_unit * 0.008 * i;
        m_painter.setBrush(QColor(0, 0, 0, 22));
        m_painter.drawPath(path.translated(offset * 0.6, offset));
    }
    m_painter.restore();
}

void StickerPainter::fill(const QPainterPath& path, const QColor& colour) const
{
    const QRectF box = path.boundingRect();
    // The gradient runs top to bottom over the bounding box: 125% lighter at the top edge, 108%
    // darker at the bottom.
    QLinearGradient light(box.topLeft(), box.bottomLeft());
    light.setColorAt(0.0, colour.lighter(125));
    light.setColorAt(1.0, colour.darker(108));
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(light);
    m_painter.drawPath(path);
    m_painter.restore();
}

void StickerPainter::rim(const QPainterPath& path, const QColor& colour, qreal width) const
{
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(colour.darker(135), m_unit * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.drawPath(path);
    m_painter.restore();
}

void StickerPainter::paint(const QPainterPath& path, const QColor& colour) const
{
    shadow(path);
    fill(path, colour);
    rim(path, colour);
}

void StickerPainter::paintCut(const QPainterPath& path, const QColor& colour) const
{
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so a width of 0.07 unit leaves a white margin of 0.035
    // unit outside the shape.
    stroker.setWidth(m_unit * 0.07);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // The stroke and the outline filled together by winding are their union, without the
    // cost of a boolean operation on many curves.
    QPainterPath border = stroker.createStroke(path);
    border.addPath(path);
    border.setFillRule(Qt::WindingFill);
    shadow(border);
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(255, 255, 255));
    m_painter.drawPath(border);
    m_painter.restore();
    fill(path, colour);
    // A thinner rim than the 0.018 default, since the white border already separates the shape
    // from the background.
    rim(path, colour, 0.01);
}

void StickerPainter::gloss(const QPainterPath& path) const
{
    const QRectF box = path.boundingRect();
    QPainterPath upper;
    // The ellipse spans the middle 76% of the width and runs from 6% to 48% of the height;
    // intersecting it with the path keeps the shine inside the outline.
    upper.addEllipse(QRectF(box.left() + box.width() * 0.12, box.top() + box.height() * 0.06, box.width() * 0.76,
                            box.height() * 0.42));
    // Alpha falls from 120 at the top edge to 0 at half height, so the highlight fades out before
    // the ellipse's lower edge.
    QLinearGradient shine(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.5));
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(shine);
    m_painter.drawPath(upper.intersected(path));
    m_painter.restore();
}
