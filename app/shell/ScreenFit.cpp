/*
 * Clamps top-level windows to the available area of their screen. availableArea uses the window's
 * own screen once it is visible and the primary screen before that. An empty rectangle, meaning no
 * screen, makes every other method leave the size or window unchanged. boundSize shrinks the
 * minimum size first, then the maximum, then the current size, so the maximum is never set below
 * the new minimum.
 */
#include "shell/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect ScreenFit::availableArea(const QWidget* window)
{
    const QScreen* screen = window && window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize ScreenFit::bounded(const QWidget* window, const QSize& wanted)
{
    const QRect area = availableArea(window);
    return area.isEmpty() ? wanted : wanted.boundedTo(area.size());
}

void ScreenFit::boundSize(QWidget* window)
{
    if (!window)
        return;
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    // A window manager's frame around an ordinary window takes its share of the area too.
    const QSize decoration = window->frameGeometry().size() - window->geometry().size();
    // Example: an area of 1366x728 and a frame adding 2x30 leave 1364x698. expandedTo keeps at
    // least 1x1 when the frame is larger than the area.
    const QSize room = (area.size() - decoration).expandedTo(QSize(1, 1));
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (window->maximumWidth() > room.width() || window->maximumHeight() > room.height())
        window->setMaximumSize(window->maximumSize().boundedTo(room).expandedTo(window->minimumSize()));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}

void ScreenFit::keepOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    // Prefer the whole frame inside the area; when it is larger, its top-left corner wins.
    int x = qMin(frame.x(), area.right() + 1 - frame.width());
    int y = qMin(frame.y(), area.bottom() + 1 - frame.height());
    x = qMax(x, area.x());
    y = qMax(y, area.y());
    if (x != frame.x() || y != frame.y())
        window->move(x, y);
}
