/*
 * Supplies the base for the program's panels: a frameless child widget that paints its style-sheet
 * background and turns mouse, show and resize events into signals. The style setters each store
 * one value and rebuild the whole sheet through boxStyleSheet in updateStyle. A left press records
 * the press point and starts a drag only when m_movable is set; moves then compute a proposed
 * top-left and emit onMove, and a release ends it. m_baseEvents decides whether QWidget's default
 * handlers also run.
 */
#include "shell/MBaseWidget.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include "shell/BoxStyleSheet.h"

MBaseWidget::MBaseWidget(QWidget* parent)
    : QWidget(parent)
{
    initWidget();
}

MBaseWidget::MBaseWidget(int width, int height, QWidget* parent)
    : QWidget(parent)
{
    // Zero or negative leaves that dimension free.
    if (width > 0)
        setFixedWidth(width);
    if (height > 0)
        setFixedHeight(height);
    initWidget();
}

void MBaseWidget::initWidget()
{
    // Closing the widget destroys it, so owners must not keep using the pointer after a close.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setWindowFlags(Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MouseTracking, false);
    setWindowModality(Qt::NonModal);
}

QBoxLayout* MBaseWidget::getLayout(int orientation)
{
    if (!m_layout) {
        // 1 is horizontal; every other value, 0 or 2 included, gives a vertical layout.
        if (orientation == 1)
            m_layout = new QHBoxLayout(this);
        else
            m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    return m_layout;
}

void MBaseWidget::addWidget(QWidget* w)
{
    // If the layout already exists as vertical, the widget is stacked vertically despite the 1.
    getLayout(1)->addWidget(w);
}

void MBaseWidget::setTranslucent(bool on)
{
    setAttribute(Qt::WA_TranslucentBackground, on);
}

void MBaseWidget::setBaseEventsEnabled(bool on)
{
    m_baseEvents = on;
}

void MBaseWidget::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    updateStyle();
}

void MBaseWidget::setBorder(int width, const QColor& color, int style)
{
    m_borderWidth = width;
    m_borderColor = color;
    m_borderStyle = style;
    updateStyle();
}

void MBaseWidget::setBorderRadius(int radius)
{
    m_radius = radius;
    updateStyle();
}

void MBaseWidget::updateStyle()
{
    const QString text =
        boxStyleSheet(QString(), m_backgroundColor, m_radius, m_borderColor, m_borderWidth, m_borderStyle);
    // An empty result leaves whatever sheet the widget had before.
    if (!text.isEmpty())
        setStyleSheet(text);
}

int MBaseWidget::dragLeft(const QPoint& p, int offset) const
{
    // Example: x() 10, p.x() 5, press x 20, offset 0 gives -5, clamped to 0.
    return qMax(0, x() + p.x() - m_pressPoint.x() - offset);
}

int MBaseWidget::dragTop(const QPoint& p, int offset) const
{
    return qMax(0, y() + p.y() - m_pressPoint.y() - offset);
}

void MBaseWidget::startStopwatch()
{
    m_stopwatch.restart();
}

qint64 MBaseWidget::stopStopwatch()
{
    if (!m_stopwatch.isValid())
        return 0;
    const qint64 elapsed = m_stopwatch.elapsed();
    m_stopwatch.invalidate();
    return elapsed;
}

void MBaseWidget::mousePressEvent(QMouseEvent* e)
{
    // A double click's second press arrives as MouseButtonDblClick through QWidget's default
    // double-click handler; it neither clicks again nor starts a drag.
    if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
        if (m_movable)
            m_dragging = true;
        // Stored even for non-movable widgets, so dragLeft and dragTop can use it.
        m_pressPoint = QPoint(qRound(e->localPos().x()), qRound(e->localPos().y()));
        m_pressed = true;
        // Emitted on the press, not on the release, and only for a plain left press.
        emit clicked();
    }
    if (m_baseEvents)
        QWidget::mousePressEvent(e);
}

void MBaseWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging) {
        // Keeps the press point under the cursor: a widget at x 100 pressed at local x 10 and
        // moved to local x 25 gives 115; results below 0 become 0.
        const int newX = qMax(0, x() + qRound(e->localPos().x()) - m_pressPoint.x());
        const int newY = qMax(0, y() + qRound(e->localPos().y()) - m_pressPoint.y());
        m_dragPosition = QPoint(newX, newY);
        // The widget does not move itself; a receiver of onMove must call move.
        if (m_movable)
            emit onMove(double(newX), double(newY));
    }
    if (m_baseEvents)
        QWidget::mouseMoveEvent(e);
}

void MBaseWidget::mouseReleaseEvent(QMouseEvent* e)
{
    // Any release ends a drag and a press, whichever button it is.
    m_dragging = false;
    m_pressed = false;
    if (m_baseEvents)
        QWidget::mouseReleaseEvent(e);
}

void MBaseWidget::showEvent(QShowEvent* e)
{
    if (m_baseEvents)
        QWidget::showEvent(e);
    // Emitted after the base handler, while onResize is emitted before it.
    emit onShow(width(), height());
}

void MBaseWidget::resizeEvent(QResizeEvent* e)
{
    emit onResize(width(), height());
    if (m_baseEvents)
        QWidget::resizeEvent(e);
}

void MBaseWidget::paintEvent(QPaintEvent* e)
{
    if (m_baseEvents)
        QWidget::paintEvent(e);
    // A plain QWidget subclass ignores its style-sheet background unless it draws PE_Widget
    // itself, so this runs whether or not the base handler did.
    paintStyleBackground();
}

void MBaseWidget::paintStyleBackground()
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
