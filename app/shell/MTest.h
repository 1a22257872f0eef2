#pragma once

#include "shell/MBaseFrame.h"

class QGLWidget;

/// A developer's window of fixed size that holds one plain OpenGL widget, for checking the
/// frame and GL composition by hand; nothing in the program opens it.
class MTest : public MBaseFrame
{
    Q_OBJECT
public:
    explicit MTest(bool fadeIn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGLWidget* m_glWidget = nullptr;
};
