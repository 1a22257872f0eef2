#pragma once

#include <QColor>
#include <QMap>
#include <QRect>
#include <QStringList>

#include "shell/MBaseDialog.h"

class QPushButton;
class MColorSelecterItem;

/// A frameless popup grid of 48 colours (8 columns, 6 rows) with a "More..." button for the
/// standard colour dialog and a cell that shows the current colour. A pick from the grid or
/// the current-colour cell reports the colour and hides the picker; "More..." reports and
/// leaves it open.
class MColorSelecter : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MColorSelecter(QWidget* parent = nullptr);

    QColor currentColor() const { return m_currentColor; }
    void setCurrentColor(const QColor& color);

    /// The palette in grid order, row by row.
    static QStringList paletteNames();
    /// The cell of a palette colour, in the picker's coordinates; null for other names.
    QRect cellRect(const QString& name) const { return m_cells.value(name); }
    QRect highlight() const { return m_highlight; }

signals:
    void CurrentColorChanged(QColor color);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString nameAt(const QPoint& pos) const;
    void pickMore();
    void pickCurrent();

    QPushButton* m_moreButton;
    MColorSelecterItem* m_currentItem;
    QColor m_currentColor;
    QStringList m_palette;
    int m_cellSize;
    int m_spacing = 2;
    QMap<QString, QRect> m_cells;
    QRect m_highlight;
};
