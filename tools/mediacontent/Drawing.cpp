/*
 * Looks pictures up by name. draw wraps each paint in save and restore, and an unknown name draws
 * nothing.
 */
#include "Drawing.h"

void Drawing::draw(const QString& name, QPainter& painter, const QSizeF& size) const
{
    const auto it = m_pictures.find(name);
    if (it == m_pictures.end())
        return;
    painter.save();
    it->paint(painter, size);
    painter.restore();
}

void Drawing::add(const QString& name, const QSize& naturalSize, Paint paint)
{
    m_pictures.insert(name, Picture{naturalSize, std::move(paint)});
}
