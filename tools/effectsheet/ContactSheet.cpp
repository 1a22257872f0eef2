/*
 * Collects picture and caption pairs in the order they are added. save lays them out row by row
 * under a title, each tile over a grey checkerboard with its caption beneath it. Every picture is
 * scaled to the tile size, whatever its own size. A null picture fills its cell dark red.
 */
#include "ContactSheet.h"

#include <QPainter>

namespace {

constexpr int kMargin = 8;
constexpr int kCaption = 18;
constexpr int kTitle = 30;

} // namespace

ContactSheet::ContactSheet(const QString& title, QSize tile, int columns)
    : m_title(title)
    , m_tile(tile)
    , m_columns(columns)
{
}

void ContactSheet::add(const QImage& picture, const QString& caption)
{
    m_tiles.append({picture, caption});
}

bool ContactSheet::save(const QString& path) const
{
    // Rows round up: 10 tiles in 4 columns give 3 rows; with no tiles the sheet is only the title
    // band and margin high.
    const int rows = (m_tiles.size() + m_columns - 1) / m_columns;
    const int cellWidth = m_tile.width() + kMargin;
    const int cellHeight = m_tile.height() + kCaption + kMargin;
    // Width is a leading margin plus one tile and margin per column; 480x270 tiles in 3 columns
    // give 8 + 3 * 488 = 1472 px.
    QImage sheet(kMargin + m_columns * cellWidth, kTitle + rows * cellHeight + kMargin, QImage::Format_RGB32);
    sheet.fill(QColor(48, 48, 52));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(kMargin, 0, sheet.width(), kTitle), Qt::AlignVCenter, m_title);
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const QRect cell(kMargin + (i % m_columns) * cellWidth, kTitle + (i / m_columns) * cellHeight, m_tile.width(),
                         m_tile.height());
        // The 8 px checker squares are clipped to the cell where its size is not a multiple of 8.
        for (int y = 0; y < cell.height(); y += 8)
            for (int x = 0; x < cell.width(); x += 8)
                painter.fillRect(QRect(cell.x() + x, cell.y() + y, 8, 8).intersected(cell),
                                 ((x + y) / 8) % 2 ? QColor(90, 90, 90) : QColor(130, 130, 130));
        const QImage& picture = m_tiles[i].first;
        if (picture.isNull()) {
            painter.fillRect(cell, QColor(120, 0, 0));
        } else {
            // Aspect is ignored, so a picture of another shape is stretched to fill the tile
            // exactly.
            painter.drawImage(cell, picture.scaled(m_tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        painter.setPen(Qt::white);
        // The caption fills the kCaption band directly below the cell, left-aligned.
        painter.drawText(QRect(cell.x(), cell.bottom() + 1, cell.width(), kCaption), Qt::AlignLeft | Qt::AlignVCenter,
                         m_tiles[i].second);
    }
    painter.end();
    // The file format follows the path's suffix; false when the image cannot be written.
    return sheet.save(path);
}
