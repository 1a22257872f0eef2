/*
 * Shows the chosen colour as a swatch with a checkable drop button that opens a grid picker under
 * this widget. The drop button's check state records whether the picker is open: open() runs the
 * picker only when checked, choose() closes it and clears the check, and an event filter on the
 * picker clears the check when a press lands outside this widget. One picker, a child of the drop
 * button, serves every opening.
 */
#include "shell/MColorSelecterComboBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "shell/MColorSelecter.h"

MColorSelecterComboBox::MColorSelecterComboBox(QWidget* parent)
    : QWidget(parent)
    , m_color(QStringLiteral("#000000"))
    , m_backgroundColor(QStringLiteral("#13181B"))
{
    m_dropButton = new QPushButton(this);
    m_dropButton->setFocusPolicy(Qt::NoFocus);
    m_dropButton->setCheckable(true);
    m_dropButton->setObjectName(QStringLiteral("ComboBoxColorSelect_m_pButtonDrag"));
    m_picker = new MColorSelecter(m_dropButton);
    // The same picker is run on every opening, so it must outlive its own close.
    m_picker->setDeleteOnClose(false);
    // A default size; the drop button's square geometry is set in resizeEvent from the height.
    resize(60, 20);
    connect(m_dropButton, &QPushButton::clicked, this, &MColorSelecterComboBox::open);
    connect(m_picker, &MColorSelecter::CurrentColorChanged, this, &MColorSelecterComboBox::choose);
    // Lets eventFilter see presses on the picker before the picker handles them.
    m_picker->installEventFilter(this);
}

void MColorSelecterComboBox::setColor(const QColor& color)
{
    m_color = color;
    m_picker->setCurrentColor(color);
    repaint();
}

void MColorSelecterComboBox::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
}

void MColorSelecterComboBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_dropButton->setGeometry(QRect(width() - height(), 0, height(), height()));
}

void MColorSelecterComboBox::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setPen(QColor(QStringLiteral("#27313B")));
    painter.fillRect(QRect(0, 0, w, h), m_backgroundColor);
    painter.drawRect(QRect(0, 0, w - 1, h - 1));
    // The swatch leaves 5 pixels at left and right and 4 at top and bottom, and stops short of the
    // drop button.
    painter.fillRect(QRect(5, 4, w - m_dropButton->width() - 10, h - 8), m_color);
}

void MColorSelecterComboBox::mousePressEvent(QMouseEvent*)
{
    m_dropButton->setChecked(!m_dropButton->isChecked());
    // A press anywhere on the swatch acts like a click on the drop button, so a second press while
    // checked unchecks it and open() returns.
    emit m_dropButton->clicked(false);
}

void MColorSelecterComboBox::open()
{
    if (!m_dropButton->isChecked())
        return;
    // Placed in global coordinates at the bottom edge of the drop button, since the picker is its
    // own top-level popup.
    m_picker->move(mapToGlobal(QPoint(0, m_dropButton->geometry().bottom())));
    m_picker->setCurrentColor(m_color);
    // exec blocks until choose() calls done, or the popup closes.
    m_picker->exec();
}

void MColorSelecterComboBox::choose(const QColor& color)
{
    // Ends the running exec before the new colour is stored and reported.
    m_picker->done(0);
    m_dropButton->setChecked(false);
    m_color = color;
    update();
    emit CurrentColorChanged(color);
}

bool MColorSelecterComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picker && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The picker is a popup window: map through global coordinates.
        const QPoint local =
            mapFromGlobal(m_picker->mapToGlobal(QPoint(qRound(mouse->localPos().x()), qRound(mouse->localPos().y()))));
        // Presses outside this widget's rectangle, including ones on the picker's own cells,
        // uncheck the drop button.
        if (!QRect(0, 0, width(), height()).contains(local))
            m_dropButton->setChecked(false);
    }
    // Never consumes the event, so the picker still handles the press.
    return false;
}
