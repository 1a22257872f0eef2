/*
 * Serves as a general container. It holds a box layout chosen by orientation (or none), a list of
 * the widgets added through addWidget, and a style sheet built from background, border and radius.
 * It can also draw a background picture, with a hover variant, in paintEvent. Mouse presses and
 * drag events are passed on as signals for owners to handle, and each listed widget leaves the
 * list when destroyed, through its destroyed signal and forget.
 */
#include "shell/MPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyleOption>

#include "shell/BoxStyleSheet.h"

MPanel::MPanel(int orientation, QWidget* parent, bool noLayout)
    : QWidget(parent)
    , m_orientation(orientation)
{
    // Translucent, so any part the style sheet or picture leaves uncovered shows what lies behind.
    setAttribute(Qt::WA_TranslucentBackground, true);
    // With noLayout no layout is made; every method that adds to or adjusts the layout checks
    // m_layout for this case.
    if (!noLayout) {
        if (m_orientation == Qt::Horizontal)
            m_layout = new QHBoxLayout(this);
        else
            m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    m_subWidgets = std::make_unique<QList<QWidget*>>();
    // Drops are accepted so that drag events reach the signals below.
    setAcceptDrops(true);
}

MPanel::~MPanel()
{
    // Children die after this body, in QWidget's destructor: they must no longer report
    // to a list that is gone by then.
    for (QWidget* widget : *m_subWidgets)
        disconnect(widget, &QObject::destroyed, this, &MPanel::forget);
}

QBoxLayout* MPanel::getLayout()
{
    return m_layout;
}

void MPanel::addWidget(QWidget* widget)
{
    if (!widget || !m_layout)
        return;
    m_layout->addWidget(widget);
    m_subWidgets->append(widget);
    // The list hands out plain pointers: a widget deleted by its owner must leave it.
    connect(widget, &QObject::destroyed, this, &MPanel::forget, Qt::UniqueConnection);
}

void MPanel::forget(QObject* widget)
{
    // The cast is used only to compare addresses; the widget part is already destroyed at this
    // point, so nothing of it is touched.
    m_subWidgets->removeAll(static_cast<QWidget*>(widget));
}

void MPanel::addSpacing(int space)
{
    if (m_layout)
        m_layout->addSpacing(space);
}

void MPanel::addStretch(int value)
{
    if (m_layout)
        m_layout->addStretch(value);
}

void MPanel::addLayout(QBoxLayout* subLayout)
{
    if (m_layout && subLayout)
        m_layout->addLayout(subLayout);
}

void MPanel::addStackedLayout(QStackedLayout* subLayout)
{
    if (m_layout && subLayout)
        m_layout->addLayout(subLayout);
}

void MPanel::addGridLayout(QGridLayout* subLayout)
{
    if (m_layout && subLayout)
        m_layout->addLayout(subLayout);
}

void MPanel::setContentsMargins(int left, int top, int right, int bottom)
{
    if (m_layout)
        m_layout->setContentsMargins(left, top, right, bottom);
}

void MPanel::setMarginAndSpaceing(int margin, int spaceing)
{
    if (!m_layout)
        return;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(spaceing);
}

void MPanel::addLine(int lineW, QString color, int lineStyle, Qt::Orientation orientation)
{
    if (!m_layout)
        return;
    auto* line = new QWidget(this);
    line->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    // The strip is twice the line width, bounded so the product cannot overflow. A width of 1
    // gives a 2-pixel strip with its line along the bottom edge (horizontal) or left edge
    // (vertical).
    line->setFixedHeight(2 * qBound(0, lineW, QWIDGETSIZE_MAX / 2));
    const QString side = orientation == Qt::Horizontal ? QStringLiteral("bottom") : QStringLiteral("left");
    line->setStyleSheet(QStringLiteral("border-%1-width: %2px;border-%1-color: %3;border-%1-style: %4;")
                            .arg(side)
                            .arg(lineW)
                            .arg(color)
                            .arg(lineStyle != 0 ? QStringLiteral("dashed") : QStringLiteral("solid")));
    addWidget(line);
}

QLabel* MPanel::addText(QString text, QString color, int fontSize, int paddingleft)
{
    auto* label = new QLabel(text, this);
    // An empty colour falls back to #2b2b2b.
    if (color.isEmpty())
        color = QStringLiteral("#2b2b2b");
    label->setStyleSheet(
        QStringLiteral("color:%1;font-size:%2pt;padding-left:%3px").arg(color).arg(fontSize).arg(paddingleft));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addWidget(label);
    return label;
}

void MPanel::setBackgroundImage(QString imageFile, QString imageFileHover)
{
    // An empty name keeps the picture already set, so either picture can be changed alone.
    if (!imageFile.isEmpty())
        m_image = QPixmap(imageFile);
    if (!imageFileHover.isEmpty())
        m_hoverImage = QPixmap(imageFileHover);
    repaint();
}

void MPanel::setBackgroundColor(QColor color)
{
    m_backgroundColor = color;
    updateStyle();
}

void MPanel::setBorder(int borderwidth, QColor color, int style)
{
    m_borderColor = color;
    m_borderWidth = borderwidth;
    m_borderStyle = style;
    updateStyle();
}

void MPanel::setBorderRadius(int radius)
{
    m_radius = radius;
    updateStyle();
}

QList<QWidget*>* MPanel::getSubWidgetList()
{
    return m_subWidgets.get();
}

void MPanel::cleanWidget()
{
    // Walks a copy and empties the list at once. Each widget is disconnected so its later
    // destruction finds nothing to remove, then taken out of the layout and deleted once control
    // returns to the event loop.
    const QList<QWidget*> widgets = *m_subWidgets;
    m_subWidgets->clear();
    for (QWidget* widget : widgets) {
        disconnect(widget, &QObject::destroyed, this, &MPanel::forget);
        if (m_layout)
            m_layout->removeWidget(widget);
        widget->deleteLater();
    }
}

void MPanel::setDrawType(int drawType)
{
    m_drawType = drawType;
    repaint();
}

void MPanel::setImageMargin(int top, int left)
{
    m_imageMarginTop = top;
    m_imageMarginLeft = left;
    repaint();
}

void MPanel::updateStyle()
{
    const QString text = boxStyleSheet(QStringLiteral(" "), m_backgroundColor, m_radius, m_borderColor,
                                       m_borderWidth, m_borderStyle);
    // An empty text from boxStyleSheet leaves the current style sheet in place.
    if (!text.isEmpty())
        setStyleSheet(text);
}

void MPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(e);
}

void MPanel::enterEvent(QEvent* e)
{
    m_hovered = true;
    repaint();
    QWidget::enterEvent(e);
}

void MPanel::leaveEvent(QEvent* e)
{
    m_hovered = false;
    repaint();
    QWidget::leaveEvent(e);
}

void MPanel::paintEvent(QPaintEvent* e)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    if (!m_image.isNull()) {
        // The hover picture is used only while the panel is hovered and a hover picture is loaded.
        const QPixmap& picture = (m_hovered && !m_hoverImage.isNull()) ? m_hoverImage : m_image;
        const int left = m_imageMarginLeft;
        const int top = m_imageMarginTop;
        // A nonzero m_drawType stretches the picture over the panel, inset by the margins on each
        // side.
        if (m_drawType != 0) {
            painter.drawPixmap(QRectF(left, top, width() - 2 * left, height() - 2 * top), picture, QRectF(picture.rect()));
        } else {
            const int pw = picture.width();
            const int ph = picture.height();
            // With draw type 0 the target is the picture's size less twice each margin. For
            // example, a 100-wide panel, a 40-wide picture and a left margin of 5 give x 25 and
            // width 30.
            const int x = (width() - pw - 2 * left) / 2;
            const int y = (height() - ph - 2 * top) / 2;
            painter.drawPixmap(QRectF(x, y, pw - 2 * left, ph - 2 * top), picture, QRectF(picture.rect()));
        }
    }
    painter.end();
    QWidget::paintEvent(e);
}

void MPanel::dragEnterEvent(QDragEnterEvent* e)
{
    // Drag events are only forwarded; accepting or ignoring them is left to the connected slots.
    emit onDragEnter(e);
}

void MPanel::dragMoveEvent(QDragMoveEvent* e)
{
    emit onDragMove(e);
}

void MPanel::dragLeaveEvent(QDragLeaveEvent* e)
{
    emit onDragLeave(e);
}

void MPanel::dropEvent(QDropEvent* e)
{
    emit onDrop(e);
}
