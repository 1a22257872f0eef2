/*
 * Holds several drawings in the order they were added and asks each in turn for a name, so the
 * first drawing that has the name answers for it.
 */
#include "DrawingSet.h"

#include <QPainter>

#include "Drawing.h"

void DrawingSet::add(std::unique_ptr<Drawing> drawing)
{
    m_drawings.push_back(std::move(drawing));
}

QSize DrawingSet::naturalSize(const QString& name) const
{
    const Drawing* drawing = find(name);
    return drawing ? drawing->naturalSize(name) : QSize();
}

QImage DrawingSet::render(const QString& name, const QSize& size) const
{
    const Drawing* drawing = find(name);
    if (!drawing)
        return QImage();
    // The premultiplied format with a transparent fill keeps the overlays' alpha, and ending the
    // painter before returning finishes all drawing into the image.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    drawing->draw(name, painter, QSizeF(size));
    painter.end();
    return canvas;
}

const Drawing* DrawingSet::find(const QString& name) const
{
    for (const auto& drawing : m_drawings)
        if (drawing->has(name))
            return drawing.get();
    return nullptr;
}
