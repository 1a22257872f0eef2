#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>

// The look every element shares: a soft drop shadow, a fill lit from above and a darker rim,
// optionally inside a white sticker border.
class StickerPainter
{
public:
    // `unit` is the picture's shorter side: line widths and the shadow follow it.
    explicit StickerPainter(QPainter& painter, qreal unit)
        : m_painter(painter)
        , m_unit(unit)
    {
    }

    void shadow(const QPainterPath& path) const;
    void fill(const QPainterPath& path, const QColor& colour) const;
    void rim(const QPainterPath& path, const QColor& colour, qreal width = 0.018) const;
    // Shadow, fill and rim in one.
    void paint(const QPainterPath& path, const QColor& colour) const;
    // A white border around the outline first, as a die-cut sticker has.
    void paintCut(const QPainterPath& path, const QColor& colour) const;
    // A glossy highlight across the top of `path`.
    void gloss(const QPainterPath& path) const;

    qreal unit() const { return m_unit; }

private:
    QPainter& m_painter;
    qreal m_unit;
};
