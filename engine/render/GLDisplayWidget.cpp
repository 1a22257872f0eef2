/*
 * Shows frames that the shared hidden widget has rendered. paintGL takes the current frame, looks
 * up its texture in the hidden widget by fbo_idx and draws it with that widget's "Basic" program
 * into this widget's viewport. setShareGLContext must run once the hidden widget has a context, so
 * that both contexts share textures. When an export hook is attached, each successful paint is
 * read back into m_image, and the hook is told only after the frame has been let go.
 */
#include "render/GLDisplayWidget.h"

#include <QDebug>
#include <QImage>
#include <QThread>

#include "model/Frame.h"
#include "render/ExportPaintHook.h"
#include "render/GLFormatPolicy.h"
#include "render/GLHiddenWidget.h"
#include "render/NativeGLWindow.h"

// m_format keeps the adjusted format for the context that setShareGLContext makes later.
GLDisplayWidget::GLDisplayWidget(QGLFormat& format, GLHiddenWidget* shareWidget, QWidget* parent, bool exportFlag)
    // Built without a parent and adopted below: see NativeGLWindow.h.
    : QGLWidget(GLFormatPolicy::compatible(format, "GLDisplayWidget::GLDisplayWidget"), nullptr, shareWidget)
    , m_shareWidget(shareWidget)
    , m_exportFlag(exportFlag)
    , m_format(GLFormatPolicy::compatible(format, nullptr))
{
    if (!shareWidget)
        qInfo() << "GLDisplayWidget::GLDisplayWidget shareWidget is null";
    // paintGL swaps the buffers itself, only after a successful draw and after any read-back.
    setAutoBufferSwap(false);
    // Leaves no context current on the constructing thread.
    doneCurrent();
    adoptNativeGLWindow(this, parent);
}

GLDisplayWidget::~GLDisplayWidget()
{
    m_currentFrame.reset();
    m_image.reset();
}

void GLDisplayWidget::setShareGLContext()
{
    // A second call changes nothing. Without a hidden widget or its context, the call only logs
    // and can be repeated later.
    if (m_glContext) {
        qInfo() << "GLDisplayWidget::setShareGLContext error. allready set. m_glContext: " << m_glContext;
        return;
    }
    if (m_shareWidget && m_shareWidget->context()) {
        // Parented to this widget and created sharing the hidden widget's context, so textures
        // made there can be drawn here.
        m_glContext = new QGLContext(m_format, this);
        m_glContext->create(m_shareWidget->context());
        setContext(m_glContext, nullptr, true);
        return;
    }
    qInfo() << "GLDisplayWidget::setShareGLContext error. m_shareWidget: " << m_shareWidget
            << " m_shareWidget->context: " << (m_shareWidget ? m_shareWidget->context() : nullptr);
}

int GLDisplayWidget::makeCurrentOut()
{
    // The context is chosen by the calling thread: this widget's thread uses its own context, the
    // hidden widget's context thread uses that widget's context, and any other thread gets -1.
    QThread* current = QThread::currentThread();
    if (current == thread()) {
        makeCurrent();
        return 0;
    }
    if (m_shareWidget && current == m_shareWidget->contextThread) {
        m_shareWidget->makeCurrent();
        return 0;
    }
    qInfo() << "GLDisplayWidget::makeCurrentOut error. no glwidget. currentThread: " << current
            << " GLDisplayWidget_thread: " << thread()
            << " hiddencontex_thread: " << (m_shareWidget ? m_shareWidget->contextThread : nullptr);
    return -1;
}

int GLDisplayWidget::doneCurrentOut()
{
    // Releases whichever context makeCurrentOut made current, by the same thread rule.
    QThread* current = QThread::currentThread();
    if (current == thread()) {
        doneCurrent();
        return 0;
    }
    if (m_shareWidget && current == m_shareWidget->contextThread) {
        m_shareWidget->doneCurrent();
        return 0;
    }
    qInfo() << "GLDisplayWidget::doneCurrentOut error. no glwidget. currentThread: " << current;
    return -1;
}

void GLDisplayWidget::setGLSize(int width, int height)
{
    // The size goes to the hidden widget, where frames are rendered; this widget's viewport
    // follows resizeGL.
    if (!m_shareWidget) {
        qInfo() << "GLDisplayWidget::setGLSize error. m_shareWidget is null";
        return;
    }
    m_shareWidget->setGLSize(width, height);
}

std::shared_ptr<QImage> GLDisplayWidget::getImage()
{
    // Null until a paint succeeds while an exporter is attached.
    return m_image;
}

void GLDisplayWidget::paintGL()
{
    // A local copy keeps the frame alive through the paint even if another thread assigns a new
    // one.
    std::shared_ptr<Frame> frame = m_currentFrame;
    if (!frame || !m_shareWidget)
        return;
    const GLuint texture = m_shareWidget->GetTexture(frame->fbo_idx);
    // When the frame has no texture, nothing is drawn, no signal is emitted and the hook is not
    // told.
    if (texture == 0)
        return;

    // m_width and m_height come from resizeGL.
    glViewport(0, 0, m_width, m_height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const int result = m_shareWidget->baseFragRenderForAllThreadAgain(QStringLiteral("Basic"), nullptr, 0, texture,
                                                                       1.0f, 1.0f, 0, nullptr, false);
    if (result != 0) {
        qInfo() << "GLDisplayWidget::paintGL error ret: " << result;
    } else {
        // Read back before the swap: the back buffer's content is undefined after it.
        if (m_exporter) {
            QImage screen = grabFrameBuffer(false);
            if (screen.format() != QImage::Format_RGBA8888)
                screen = screen.convertToFormat(QImage::Format_RGBA8888);
            m_image = std::make_shared<QImage>(std::move(screen));
        }
        swapBuffers();
    }
    // Emitted after failed renders too.
    emit sigGLPainted();

    // Drops this paint's reference. Without an exporter, m_currentFrame still holds the frame, so
    // a later paint draws it again.
    frame.reset();
    if (m_exporter) {
        // Release the frame (and its pool entry) before the export thread renders the next one.
        m_currentFrame.reset();
        m_exporter->GLPainted();
    }
}

void GLDisplayWidget::initializeGL()
{
    initializeGLFunctions();
}

void GLDisplayWidget::resizeGL(int width, int height)
{
    m_width = width;
    m_height = height;
    QGLWidget::resizeGL(width, height);
}

void GLDisplayWidget::paintEvent(QPaintEvent* event)
{
    QGLWidget::paintEvent(event);
}

void GLDisplayWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

void GLDisplayWidget::showEvent(QShowEvent* event)
{
    keepInNativeParent(this);
    QWidget::showEvent(event);
}

void GLDisplayWidget::glInit()
{
    QGLWidget::glInit();
}

void GLDisplayWidget::glDraw()
{
    QGLWidget::glDraw();
}
