/*
 * Builds a title bar row and drives a separate window widget from it. Button clicks, drags on the
 * bar and double clicks go to private slots that move, maximise, restore, minimise or close that
 * window. An event filter on the window keeps the maximise and restore buttons in step with state
 * changes made elsewhere. m_savedGeometry is written before maximising and after each drag, and
 * restoring returns to it. When it still sits at the origin, restoring centres the window on the
 * desktop instead.
 */
#include "shell/MTitleBar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>

#include "shell/QBalloonTip.h"
#include "shell/SharedUtils.h"

MTitleBar::MTitleBar(QWidget* window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    const double s = uiScale();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    // The bar's height is fixed at 33 × uiScale, and addWidget sizes added widgets from it: with
    // scale 1 they get 33 − 3 = 30 pixels.
    setFixedHeight(int(33 * s));

    auto* layout = new QHBoxLayout(this);
    setObjectName(QStringLiteral("MTitleBar"));
    layout->setContentsMargins(2, 2, 2, 2);

    m_iconLabel = new QLabel(this);
    m_titleLabel = new QLabel(this);
    m_minButton = new QPushButton(this);
    m_maxButton = new QPushButton(this);
    m_restoreButton = new QPushButton(this);
    m_closeButton = new QPushButton(this);

    m_iconLabel->setFixedSize(int(25 * s), int(25 * s));
    // All four buttons share one scaled 30 × 25 size, are flat and never take keyboard focus, so
    // clicking them leaves focus where it was.
    for (QPushButton* button : {m_minButton.data(), m_maxButton.data(), m_restoreButton.data(), m_closeButton.data()}) {
        button->setFixedSize(int(30 * s), int(25 * s));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }

    m_iconLabel->setObjectName(QStringLiteral("MainTitleBar_Icon"));
    m_minButton->setObjectName(QStringLiteral("MainTitleBar_Min"));
    m_maxButton->setObjectName(QStringLiteral("MainTitleBar_Max"));
    m_closeButton->setObjectName(QStringLiteral("MainTitleBar_Close"));
    m_restoreButton->setObjectName(QStringLiteral("MainTitleBar_Restore"));
    m_titleLabel->setObjectName(QStringLiteral("MainTitleBar_Title"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_leftArea = new QHBoxLayout;
    m_rightArea = new QHBoxLayout;
    layout->addWidget(m_iconLabel);
    layout->addLayout(m_leftArea);
    layout->addWidget(m_titleLabel);
    // The stretch after the title pushes the right area and the window buttons to the far right.
    layout->addStretch(1);
    layout->addLayout(m_rightArea);
    layout->addWidget(m_minButton);
    layout->addWidget(m_maxButton);
    layout->addWidget(m_restoreButton);
    layout->addWidget(m_closeButton);

    // Only one of maximise and restore is visible at a time, and a new bar starts in the normal
    // state.
    m_restoreButton->hide();

    connect(m_maxButton, &QPushButton::clicked, this, &MTitleBar::maximizeWindow);
    connect(m_restoreButton, &QPushButton::clicked, this, &MTitleBar::restoreWindow);
    connect(m_minButton, &QPushButton::clicked, this, &MTitleBar::minimizeWindow);
    connect(m_closeButton, &QPushButton::clicked, this, &MTitleBar::closeWindow);

    setMinimumWidth(100);
    // The filter lets eventFilter see the window's state changes.
    if (m_window)
        m_window->installEventFilter(this);
    setCursor(Qt::ArrowCursor);
}

void MTitleBar::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void MTitleBar::setIconObjectName(const QString& name)
{
    m_iconLabel->setObjectName(name);
    // The style engine picks up a new object name only on the next polish.
    m_iconLabel->style()->unpolish(m_iconLabel);
    m_iconLabel->style()->polish(m_iconLabel);
}

void MTitleBar::setIconVisible(bool visible)
{
    m_iconLabel->setVisible(visible);
}

void MTitleBar::setMinVisible(bool visible)
{
    m_minButton->setEnabled(visible);
    m_minButton->setVisible(visible);
}

void MTitleBar::setMaxVisible(bool visible)
{
    m_maxAllowed = visible;
    m_maxButton->setEnabled(visible);
    m_maxButton->setVisible(visible);
}

void MTitleBar::setCloseVisible(bool visible)
{
    m_closeButton->setEnabled(visible);
    m_closeButton->setVisible(visible);
}

void MTitleBar::addWidget(QWidget* widget, bool left)
{
    if (!widget)
        return;
    const double s = uiScale();
    // Uses the bar's current height, which is fixed above; qMax keeps the result from going
    // negative.
    widget->setFixedHeight(qMax(0, int(height() - 3 * s)));
    QHBoxLayout* area = left ? m_leftArea : m_rightArea;
    area->addWidget(widget, 0, Qt::AlignVCenter);
    area->addSpacing(int(5 * s));
}

void MTitleBar::showRestoreButton(bool restore)
{
    m_restoreButton->setVisible(restore);
    m_maxButton->setVisible(!restore);
}

void MTitleBar::maximizeWindow()
{
    if (!m_window)
        return;
    // Saved before the state changes, while the geometry still holds the normal size and position.
    m_savedGeometry = m_window->geometry();
    // The window system places a maximised window; moving it ourselves would make Qt drop
    // the maximised state again (X11 applies the state after this call returns).
    m_window->setWindowState(Qt::WindowMaximized);
    showRestoreButton(true);
}

void MTitleBar::restoreWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState(Qt::WindowNoState);
    if (m_savedGeometry.topLeft() == QPoint(0, 0)) {
        // Nothing saved yet, or the geometry of a window at the desktop's corner (a maximised
        // one usually is): centre the window at its size from before maximising instead.
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen a 1920 × 1080 desktop is assumed.
        const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1920, 1080);
        QSize size = m_window->normalGeometry().size();
        // A size that is unknown, empty, or as large as the desktop in either direction is
        // replaced by the current size, limited to two thirds of the desktop.
        if (!size.isValid() || size.isEmpty() || size.width() >= desktop.width() || size.height() >= desktop.height())
            size = m_window->size().boundedTo(desktop.size() * 2 / 3);
        // Example: a 1920 × 1080 desktop and an 800 × 600 size give a top-left corner of (560,
        // 240).
        m_savedGeometry = QRect(QPoint(desktop.width() / 2 - size.width() / 2, desktop.height() / 2 - size.height() / 2),
                                size);
    }
    m_window->setGeometry(m_savedGeometry);
    showRestoreButton(false);
}

void MTitleBar::minimizeWindow()
{
    if (m_window)
        m_window->showMinimized();
    // The balloon tip is hidden on every call, even without a window.
    vorlin::QBalloonTip::hideTip();
}

void MTitleBar::closeWindow()
{
    // The signal goes out first, so listeners act while the window is still open.
    emit windowClose();
    if (m_window)
        m_window->close();
}

void MTitleBar::mousePressEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        // The press point is kept in screen coordinates, rounded to whole pixels.
        m_lastPoint = QPoint(qRound(e->screenPos().x()), qRound(e->screenPos().y()));
        m_pressed = true;
    }
    QWidget::mousePressEvent(e);
}

void MTitleBar::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pressed) {
        m_currentPoint = QPoint(qRound(e->screenPos().x()), qRound(e->screenPos().y()));
        // The delta is measured from the previous event, not from the press, so each move shifts
        // the window by the latest step only: going from (100, 50) to (104, 48) moves it by (4,
        // −2).
        const QPoint delta = m_currentPoint - m_lastPoint;
        if (m_window)
            m_window->move(m_window->pos() + delta);
        else
            emit windowMove(delta);
        m_lastPoint = m_currentPoint;
    }
    QWidget::mouseMoveEvent(e);
}

void MTitleBar::mouseReleaseEvent(QMouseEvent* e)
{
    m_pressed = false;
    if (m_window)
        m_savedGeometry = m_window->geometry();
    QWidget::mouseReleaseEvent(e);
}

void MTitleBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Without permission to maximise, or without a window, the double click is swallowed and never
    // reaches QWidget.
    if (!m_maxAllowed || !m_window)
        return;
    // Emitting the button's clicked signal runs the same slot as a real click, whether or not that
    // button is shown.
    if (m_window->windowState() == Qt::WindowMaximized)
        emit m_restoreButton->clicked(true);
    else
        emit m_maxButton->clicked(true);
    QWidget::mouseDoubleClickEvent(e);
}

bool MTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::WindowStateChange)
        return QWidget::eventFilter(watched, event);
    // With maximising forbidden, state changes pass through untouched and the buttons stay as they
    // are.
    if (!m_maxAllowed)
        return false;
    const Qt::WindowStates state = m_window->windowState();
    // Only these exact states are matched; a combined state changes no button.
    if (state == Qt::WindowMaximized)
        showRestoreButton(true);
    else if (state == Qt::WindowNoState)
        showRestoreButton(false);
    else if (state == Qt::WindowMinimized)
        vorlin::QBalloonTip::hideTip();
    // Returning true filters the state-change event out, so the window itself never receives it.
    return true;
}

void MTitleBar::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass paints no style-sheet background on its own; drawing PE_Widget lets
    // the "MTitleBar" rules apply.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
