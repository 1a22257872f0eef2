/*
 * Draws a popup picker of 48 palette colours in an 8 by 6 grid, with a "More..." button and a
 * current-colour cell under it. The constructor works out each cell's rectangle once and keys it
 * by colour name; painting, hover highlighting and hit testing all read that map. A press on a
 * cell or on the current-colour cell emits CurrentColorChanged and hides the popup, while
 * "More..." emits and stays open.
 */
#include "shell/MColorSelecter.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "shell/MColorSelecterItem.h"
#include "shell/SharedUtils.h"

QStringList MColorSelecter::paletteNames()
{
    // Red alternates 00/aa (rows 0-2) or 55/ff (rows 3-5) by column, green steps every two
    // columns, blue follows the row (00, 7f, ff).
    static const QStringList names = {
        "#000000", "#aa0000", "#005500", "#aa5500", "#00aa00", "#aaaa00", "#00ff00", "#aaff00",
        "#00007f", "#aa007f", "#00557f", "#aa557f", "#00aa7f", "#aaaa7f", "#00ff7f", "#aaff7f",
        "#0000ff", "#aa00ff", "#0055ff", "#aa55ff", "#00aaff", "#aaaaff", "#00ffff", "#aaffff",
        "#550000", "#ff0000", "#555500", "#ff5500", "#55aa00", "#ffaa00", "#55ff00", "#ffff00",
        "#55007f", "#ff007f", "#55557f", "#ff557f", "#55aa7f", "#ffaa7f", "#55ff7f", "#ffff7f",
        "#5500ff", "#ff00ff", "#5555ff", "#ff55ff", "#55aaff", "#ffaaff", "#55ffff", "#ffffff",
    };
    return names;
}

MColorSelecter::MColorSelecter(QWidget* parent)
    : MBaseDialog(parent)
    , m_cellSize(int(13 * uiScale()))
{
    const double s = uiScale();
    hideTitleBar();
    // Replaces the dialog's window flags, making it a popup.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    m_moreButton = new QPushButton(this);
    m_moreButton->setObjectName(QStringLiteral("ColorSelecter_m_pButtonMore"));
    m_moreButton->setFixedHeight(14);
    connect(m_moreButton, &QPushButton::clicked, this, &MColorSelecter::pickMore);

    // Starts with an invalid colour until setCurrentColor is called.
    m_currentItem = new MColorSelecterItem(m_currentColor, this);
    connect(m_currentItem, &QPushButton::clicked, this, &MColorSelecter::pickCurrent);
    m_currentItem->setFixedSize(int(30 * s), int(20 * s));

    m_palette = paletteNames();
    for (int i = 0; i < m_palette.size(); ++i) {
        const int c = i % 8;
        const int r = i / 8;
        // Cell i sits at column i % 8, row i / 8 with a spacing gap before each; at scale 1, i 9
        // gives column 1, row 1 at (17, 17), 13 pixels square.
        m_cells.insert(m_palette.at(i), QRect(c * m_cellSize + (c + 1) * m_spacing, r * m_cellSize + (r + 1) * m_spacing,
                                              m_cellSize, m_cellSize));
    }
    // At scale 1: 9*2 + 8*13 = 122 wide, and 7*2 + 6*13 + 23 = 115 tall, the 23 leaving room for
    // the button row.
    setFixedSize(9 * m_spacing + 8 * m_cellSize, 7 * m_spacing + 6 * m_cellSize + 23);
    // Needed so move events arrive with no button held, which drives the hover highlight.
    setAttribute(Qt::WA_MouseTracking);
    m_moreButton->setText(tr("More..."));
}

void MColorSelecter::setCurrentColor(const QColor& color)
{
    m_currentColor = color;
    m_currentItem->setColor(color);
}

QString MColorSelecter::nameAt(const QPoint& pos) const
{
    for (const QString& name : m_palette) {
        if (m_cells.value(name).contains(pos))
            return name;
    }
    // Points in the gaps between cells, or below the grid, give an empty name.
    return QString();
}

void MColorSelecter::resizeEvent(QResizeEvent* e)
{
    MBaseDialog::resizeEvent(e);
    // The bottom of the grid, 92 at scale 1; the button row is placed from there.
    const int grid = 7 * m_spacing + 6 * m_cellSize;
    m_moreButton->setGeometry(QRect(QPoint(m_spacing, grid + 4), QPoint(width() - 31 - 2 * m_spacing, grid + 17)));
    const int right = m_moreButton->geometry().right();
    // QRect from two corners counts both ends, so the current-colour cell is 30 by 20 pixels to
    // the right of the button.
    m_currentItem->setGeometry(QRect(QPoint(right + m_spacing, grid), QPoint(right + m_spacing + 29, grid + 19)));
}

void MColorSelecter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#13171B")));
    for (const QString& name : m_palette)
        painter.fillRect(m_cells.value(name), QColor(name));
    painter.setPen(QPen(QColor(QStringLiteral("#ff0000")), 1));
    painter.setBrush(Qt::NoBrush);
    if (!m_highlight.isNull())
        painter.drawRect(m_highlight);
}

void MColorSelecter::mouseMoveEvent(QMouseEvent* e)
{
    const QString name = nameAt(QPoint(qRound(e->localPos().x()), qRound(e->localPos().y())));
    // Moving over a gap keeps the last cell highlighted.
    if (!name.isEmpty()) {
        m_highlight = m_cells.value(name);
        repaint();
    }
    QWidget::mouseMoveEvent(e);
}

void MColorSelecter::mousePressEvent(QMouseEvent* e)
{
    const QString name = nameAt(QPoint(qRound(e->localPos().x()), qRound(e->localPos().y())));
    if (!name.isEmpty()) {
        m_currentColor = QColor(name);
        emit CurrentColorChanged(m_currentColor);
        hide();
    }
    QWidget::mousePressEvent(e);
}

void MColorSelecter::pickCurrent()
{
    emit CurrentColorChanged(m_currentColor);
    hide();
}

void MColorSelecter::pickMore()
{
    // The dialog starts from white rather than the current colour; on cancel the unchanged current
    // colour is emitted.
    const QColor result = QColorDialog::getColor(Qt::white, nullptr, QString(), QColorDialog::ColorDialogOptions());
    if (result.isValid())
        m_currentColor = result;
    emit CurrentColorChanged(m_currentColor);
}
