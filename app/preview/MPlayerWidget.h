#pragma once

#include "render/GLDisplayWidget.h"

/// The preview's display surface: the engine's display widget under a class name of the
/// program's own, so style sheets and object lookups can tell it from other GL widgets. It
/// adds no behaviour; the export panel shows its pictures in one as well.
class MPlayerWidget : public GLDisplayWidget
{
    Q_OBJECT
public:
    /// The arguments of GLDisplayWidget; the preview passes false as the flag.
    MPlayerWidget(QGLFormat& format, GLHiddenWidget* shareWidget, QWidget* parent = nullptr, bool exportFlag = false);
    ~MPlayerWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void initializeGL() override;
    void paintGL() override;
};
