#pragma once

#include <QGLFormat>
#include <QGLFunctions>
#include <QGLWidget>

#include <memory>

#include "render/FrameSlot.h"

class ExportPaintHook;
class GLHiddenWidget;
class QImage;

// The visible GL widget that shows the engine's pictures. It shares the context of a
// GLHiddenWidget, so a frame's pool framebuffer is drawn on screen without copying: each paint
// draws m_currentFrame's picture with the Basic program and emits sigGLPainted. While an export
// thread is attached (m_exporter), each paint also reads the screen back into m_image, releases
// the frame and tells the export thread.
//
// Threads: built and painted on the GUI thread. Render and writer threads assign
// m_currentFrame (guarded) and then call update(); they never paint directly.
class GLDisplayWidget : public QGLWidget, public QGLFunctions
{
    Q_OBJECT
public:
    // Any requested core profile becomes a compatibility context (logged). exportFlag is stored
    // for the caller (true for an export panel); the engine does not read it.
    GLDisplayWidget(QGLFormat& format, GLHiddenWidget* shareWidget, QWidget* parent = nullptr,
                    bool exportFlag = false);
    ~GLDisplayWidget() override;

    // Replaces the widget's context by a new one sharing the hidden widget's (current) context;
    // called once by the owner of a render thread when it takes the hidden widget.
    void setShareGLContext();
    // The widget's own context on its thread, the hidden widget's on the hidden widget's
    // contextThread; -1 and a log line on any other thread.
    int makeCurrentOut();
    int doneCurrentOut();
    void setGLSize(int width, int height);
    // The last picture read back while an export thread was attached (may be empty).
    std::shared_ptr<QImage> getImage();

    GLHiddenWidget* m_shareWidget = nullptr; // not owned
    FrameSlot m_currentFrame;
    std::shared_ptr<QImage> m_image;
    ExportPaintHook* m_exporter = nullptr; // set once by the export thread's owner
    bool m_exportFlag = false;
    QGLFormat m_format;
    QGLContext* m_glContext = nullptr; // owned by QGLWidget once set
    int m_width = 0;
    int m_height = 0;

signals:
    void sigGLPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void glInit() override;
    void glDraw() override;
};
