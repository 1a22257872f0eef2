/*
 * Forwards the show, GL setup and GL paint hooks unchanged to GLDisplayWidget; paint events go to
 * the base's own handler.
 */
#include "preview/MPlayerWidgetX.h"

MPlayerWidgetX::MPlayerWidgetX(QGLFormat& format, GLHiddenWidget* shareWidget, QWidget* parent, bool exportFlag)
    : GLDisplayWidget(format, shareWidget, parent, exportFlag)
{
}

void MPlayerWidgetX::showEvent(QShowEvent* event)
{
    GLDisplayWidget::showEvent(event);
}

void MPlayerWidgetX::initializeGL()
{
    GLDisplayWidget::initializeGL();
}

void MPlayerWidgetX::paintGL()
{
    GLDisplayWidget::paintGL();
}
