/*
 * Keeps a map from each visible top-level window to its title. An application-wide event filter
 * fills it on the GUI thread, and any thread reads it under the mutex. The constructor seeds it
 * from the windows already open, show, hide and title-change events refresh one entry, and a
 * window's destroyed signal drops it.
 */
#include "shell/ShownWindowTitles.h"

#include <QApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QWidget>

ShownWindowTitles::ShownWindowTitles(QObject* parent)
    : QObject(parent)
{
    // Without a QApplication there are no widgets to watch, so no filter is installed and
    // contains() stays false.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        update(window);
    qApp->installEventFilter(this);
}

ShownWindowTitles::~ShownWindowTitles()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ShownWindowTitles::contains(const QString& title) const
{
    QMutexLocker lock(&m_mutex);
    for (const QString& shown : m_titles) {
        if (shown == title)
            return true;
    }
    return false;
}

bool ShownWindowTitles::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowTitleChange:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                update(widget);
        }
        break;
    default:
        break;
    }
    // Returning false lets every event go on to its target; the filter only observes.
    return false;
}

void ShownWindowTitles::update(QWidget* window)
{
    // A minimised window gets a hide event but stays visible: it still counts, as it can be
    // restored.
    QMutexLocker lock(&m_mutex);
    if (window->isVisible()) {
        // UniqueConnection keeps repeated show events from stacking connections. Entries are keyed
        // by object pointer, so the QObject* from destroyed can remove one after the widget part
        // is gone.
        connect(window, &QObject::destroyed, this, &ShownWindowTitles::forget, Qt::UniqueConnection);
        m_titles.insert(window, window->windowTitle());
    } else {
        m_titles.remove(window);
    }
}

void ShownWindowTitles::forget(QObject* window)
{
    QMutexLocker lock(&m_mutex);
    m_titles.remove(window);
}
