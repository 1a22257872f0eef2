/*
 * Places a GL widget's native window so that it alone is native: adopting sets the attribute that
 * keeps its ancestors non-native, and showing moves a stray top-level window into its host's
 * window.
 */
#include "render/NativeGLWindow.h"

#include <QWidget>
#include <QWindow>

void adoptNativeGLWindow(QWidget* glWidget, QWidget* parent)
{
    glWidget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    if (parent)
        glWidget->setParent(parent);
}

void keepInNativeParent(QWidget* glWidget)
{
    QWindow* own = glWidget->windowHandle();
    QWidget* parent = glWidget->parentWidget();
    if (!own || !parent || glWidget->isWindow())
        return;
    // A parent without a window of its own defers to its nearest native ancestor; mapTo then gives
    // the widget's offset inside that host.
    QWidget* host = parent->internalWinId() ? parent : parent->nativeParentWidget();
    QWindow* hostWindow = host ? host->windowHandle() : nullptr;
    if (!hostWindow || own->parent() == hostWindow)
        return;
    own->setParent(hostWindow);
    own->setPosition(glWidget->mapTo(host, QPoint(0, 0)));
}
