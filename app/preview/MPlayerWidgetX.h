#pragma once

#include "render/GLDisplayWidget.h"

/// The test window's display: the engine's display widget under a class of its own, with
/// nothing added.
class MPlayerWidgetX : public GLDisplayWidget
{
    Q_OBJECT
public:
    MPlayerWidgetX(QGLFormat& format, GLHiddenWidget* shareWidget, QWidget* parent = nullptr, bool exportFlag = false);

protected:
    void showEvent(QShowEvent* event) override;
    void initializeGL() override;
    void paintGL() override;
};
