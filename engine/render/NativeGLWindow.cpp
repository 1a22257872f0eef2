#include "render/NativeGLWindow.h"

#include <QWidget>

void adoptNativeGLWindow(QWidget* glWidget, QWidget* parent)
{
    glWidget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    if (parent)
        glWidget->setParent(parent);
}
