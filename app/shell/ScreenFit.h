#pragma once

#include <QRect>
#include <QSize>

class QWidget;

/// Keeps top-level windows where a user can reach them: inside the available area of their
/// screen (the screen less the desktop's panels). Sizes given in scaled pixels grow with the
/// font DPI and can outgrow a small screen; a window manager may also refuse a size.
class ScreenFit
{
public:
    /// The available area of the screen the window is on (the primary one before it is shown).
    static QRect availableArea(const QWidget* window);
    /// `wanted` bounded by the available area of the window's screen.
    static QSize bounded(const QWidget* window, const QSize& wanted);
    /// Bounds the window's minimum, maximum and current size by the available area, so a
    /// fixed or minimum size never exceeds what the screen can show; the layouts shrink the
    /// contents instead.
    static void boundSize(QWidget* window);
    /// Moves the window so that its frame's top-left corner, and with it the title bar and the
    /// menus, lies inside the available area, even when the window ended up larger than it.
    static void keepOnScreen(QWidget* window);
};
