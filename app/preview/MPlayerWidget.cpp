/*
 * Each override passes its call unchanged to GLDisplayWidget, so painting, showing and GL setup
 * all run exactly as the base class does them.
 */
#include "preview/MPlayerWidget.h"

MPlayerWidget::MPlayerWidget(QGLFormat& format, GLHiddenWidget* shareWidget, QWidget* parent, bool exportFlag)
    : GLDisplayWidget(format, shareWidget, parent, exportFlag)
{
}

MPlayerWidget::~MPlayerWidget() = default;

void MPlayerWidget::paintEvent(QPaintEvent* event)
{
    GLDisplayWidget::paintEvent(event);
}

void MPlayerWidget::showEvent(QShowEvent* event)
{
    GLDisplayWidget::showEvent(event);
}

void MPlayerWidget::initializeGL()
{
    GLDisplayWidget::initializeGL();
}

void MPlayerWidget::paintGL()
{
    GLDisplayWidget::paintGL();
}
