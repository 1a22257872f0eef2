/*
 * Lets a widget shadow a target. setTargetWidget installs the overlay as the target's event
 * filter. eventFilter then copies the target's geometry on move and resize, shows the overlay with
 * the target, hides it on minimise and drops the target when the target closes. Activation changes
 * of either widget go through followActivation, which shows the overlay only while it or its
 * target is the active window.
 */
#include "shell/MOverlayWidget.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QWindowStateChangeEvent>

MOverlayWidget::MOverlayWidget(QWidget* parent)
    : QWidget(parent, Qt::SubWindow)
{
    // A sub-window kept above other windows, made translucent and frameless from the start.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setTransparent(true);
}

void MOverlayWidget::setTargetWidget(QWidget* target)
{
    // The old target stops reporting before the new one is watched, so events arrive from one
    // target only.
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
}

void MOverlayWidget::showOverlay()
{
    if (m_target)
        setGeometry(m_target->geometry());
    show();
}

void MOverlayWidget::setTransparent(bool on)
{
    setAttribute(Qt::WA_TranslucentBackground, on);
    if (on) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        setOpacity(0.8f);
    } else {
        setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    }
}

void MOverlayWidget::setOpacity(float opacity)
{
    // Each call makes a new effect; setGraphicsEffect deletes the one set before.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(opacity);
    setGraphicsEffect(effect);
}

void MOverlayWidget::followActivation()
{
    QWidget* active = QApplication::activeWindow();
    if (active && (active == this || active == m_target))
        showOverlay();
    else
        hide();
}

bool MOverlayWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_target || watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        setGeometry(m_target->geometry());
        break;
    case QEvent::Show:
        showOverlay();
        break;
    case QEvent::Close:
        // The overlay stops watching the target and closes along with it.
        m_target->removeEventFilter(this);
        m_target = nullptr;
        close();
        break;
    case QEvent::ActivationChange:
        followActivation();
        break;
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (m_target->windowState() & Qt::WindowMinimized)
            hide();
        else if (change->oldState() & Qt::WindowMinimized)
            // Give the window system time to map the target again; the GUI keeps running.
            QTimer::singleShot(300, this, &MOverlayWidget::showOverlay);
        else
            showOverlay();
        break;
    }
    default:
        break;
    }
    // Events are only observed, never consumed: the target still receives each one.
    return false;
}

void MOverlayWidget::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange)
        followActivation();
}

void MOverlayWidget::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
