#include <gtest/gtest.h>

#include <QApplication>
#include <QGLFramebufferObject>
#include <QGLWidget>
#include <QImage>
#include <QThread>

// These tests prove that the test display gives a working OpenGL context, that a framebuffer
// object can be rendered and read back, and that a widget's context can be moved into a worker
// thread and back, which the engine's render threads rely on.
namespace {

QImage clearAndReadBack(const QColor& colour)
{
    QGLFramebufferObject fbo(64, 32);
    if (!fbo.isValid() || !fbo.bind())
        return {};
    glViewport(0, 0, 64, 32);
    glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo.release();
    return fbo.toImage();
}

void expectFilledWith(const QImage& image, const QColor& colour)
{
    ASSERT_EQ(image.size(), QSize(64, 32));
    for (const QPoint& p : {QPoint(0, 0), QPoint(63, 31), QPoint(30, 17)})
        EXPECT_EQ(image.pixelColor(p).rgb(), colour.rgb()) << p.x() << "," << p.y();
}

} // namespace

TEST(GLSmoke, RendersIntoFramebufferAndReadsBack)
{
    QGLWidget widget;
    widget.resize(64, 32);
    widget.show();
    ASSERT_TRUE(widget.isValid()) << "no OpenGL context on this display";
    widget.makeCurrent();

    const QColor colour(200, 40, 120);
    expectFilledWith(clearAndReadBack(colour), colour);
    widget.doneCurrent();
}

TEST(GLSmoke, ContextMovesIntoWorkerThreadAndBack)
{
    QGLWidget widget;
    widget.resize(64, 32);
    widget.show();
    ASSERT_TRUE(widget.isValid());

    QThread worker;
    QImage renderedInThread;
    const QColor threadColour(10, 220, 90);
    QObject::connect(&worker, &QThread::started, [&] {
        widget.makeCurrent();
        renderedInThread = clearAndReadBack(threadColour);
        widget.doneCurrent();
        widget.context()->moveToThread(qApp->thread());
        worker.quit();
    });

    widget.doneCurrent();
    widget.context()->moveToThread(&worker);
    worker.start();
    ASSERT_TRUE(worker.wait(30000));
    expectFilledWith(renderedInThread, threadColour);

    widget.makeCurrent();
    const QColor mainColour(30, 60, 250);
    expectFilledWith(clearAndReadBack(mainColour), mainColour);
    widget.doneCurrent();
}
