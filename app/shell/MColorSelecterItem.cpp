/*
 * Paints a fixed 13 × 13 button as a colour swatch inside a two-tone frame. The outer line is
 * grey, and the enter and leave events switch it to red and back. A dark inner band is drawn over
 * the edge of the fill. setColor and the hover events only change state and call update;
 * paintEvent reads that state on the next repaint.
 */
#include "shell/MColorSelecterItem.h"

#include <QPainter>

MColorSelecterItem::MColorSelecterItem(const QColor& color, QWidget* parent)
    : QPushButton(parent)
    , m_color(color)
    , m_borderColor(QStringLiteral("#909090"))
{
    setFixedSize(13, 13);
}

void MColorSelecterItem::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void MColorSelecterItem::enterEvent(QEvent* e)
{
    m_borderColor = QColor(QStringLiteral("#ff0000"));
    update();
    QWidget::enterEvent(e);
}

void MColorSelecterItem::leaveEvent(QEvent* e)
{
    m_borderColor = QColor(QStringLiteral("#909090"));
    update();
    QWidget::leaveEvent(e);
}

void MColorSelecterItem::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, w, h), m_color);
    painter.setPen(m_borderColor);
    painter.drawRect(QRect(0, 0, w - 1, h - 1));
    painter.setPen(QPen(QColor(QStringLiteral("#13171B")), 3));
    painter.drawRect(QRect(1, 1, w - 2, h - 2));
}
