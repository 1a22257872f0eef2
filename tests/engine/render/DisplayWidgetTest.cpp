/*
 * Exercises GLDisplayWidget in a real window: painting the pool entry of its current Frame, when
 * sigGLPainted and the export hook fire, how an export paint releases the frame and its pool
 * entry, logged failure paths, and context sharing while the hidden widget's context lives on
 * another thread. The fixture builds a 64 x 32 rendering context, a display widget sharing its
 * hidden widget, links the two with setGLDisplayWidget and waits until the window is exposed.
 * Screen checks repaint and grab the window until the four quadrant colours appear. The thread
 * tests move the hidden context into a QThread, move it back to the GUI thread from inside that
 * thread, and set contextThread to the GUI thread again once the thread has finished.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

#include "LogCapture.h"
#include "OwnDisplay.h"
#include "QuadrantPicture.h"
#include "RenderContext.h"
#include "model/Frame.h"
#include "render/ExportPaintHook.h"
#include "render/GLDisplayWidget.h"

// The display widget: what it paints, when it announces a paint, and the export hook.

namespace {

class CountingExportHook : public ExportPaintHook
{
public:
    // Counts calls so a test can check that the hook fired exactly once.
    void GLPainted() override { ++painted; }
    int painted = 0;
};

// Samples the centre of each quadrant and compares rgb only, ignoring alpha; a null image never
// matches.
bool showsQuadrants(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    return !image.isNull() && image.pixelColor(w / 4, h / 4).rgb() == QColor(Qt::red).rgb()
           && image.pixelColor(3 * w / 4, h / 4).rgb() == QColor(Qt::green).rgb()
           && image.pixelColor(w / 4, 3 * h / 4).rgb() == QColor(Qt::blue).rgb()
           && image.pixelColor(3 * w / 4, 3 * h / 4).rgb() == QColor(Qt::yellow).rgb();
}

// Its tests read the widget back from the screen.
const bool kDisplayWidgetOnOwnDisplay = OwnDisplay::askFor("DisplayWidget");

// What the screen shows of the widget, repainted until it shows the quadrants or time runs out:
// a loaded machine shows a paint late.
QImage screenshot(GLDisplayWidget& display)
{
    QImage shot;
    QTest::qWaitFor(
        [&] {
            // repaint paints at once, before each grab; qWaitFor keeps polling and processing
            // events for up to 30 s, and the last shot is returned even on timeout, so
            // expectQuadrants reports what the screen showed.
            display.repaint();
            shot = QGuiApplication::primaryScreen()->grabWindow(display.winId()).toImage();
            return showsQuadrants(shot);
        },
        30000);
    return shot;
}

void expectQuadrants(const QImage& image, const char* what)
{
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_FALSE(image.isNull()) << what;
    const int w = image.width();
    const int h = image.height();
    EXPECT_EQ(image.pixelColor(w / 4, h / 4).rgb(), QColor(Qt::red).rgb()) << what;
    EXPECT_EQ(image.pixelColor(3 * w / 4, h / 4).rgb(), QColor(Qt::green).rgb()) << what;
    EXPECT_EQ(image.pixelColor(w / 4, 3 * h / 4).rgb(), QColor(Qt::blue).rgb()) << what;
    EXPECT_EQ(image.pixelColor(3 * w / 4, 3 * h / 4).rgb(), QColor(Qt::yellow).rgb()) << what;
}

class DisplayWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = std::make_unique<GLDisplayWidget>(m_format, &m_context.widget(), nullptr, false);
        // Tells the hidden widget which display widget it works with.
        m_context.widget().setGLDisplayWidget(m_display.get());
        // Away from the corner where most test windows open.
        m_display->setGeometry(1800, 1000, 64, 32);
        m_display->show();
        // Paint events and screen grabs need the window on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_display.get(), 30000));
    }

    // A frame of the display widget whose pool picture shows the quadrants upright.
    std::shared_ptr<Frame> quadrantFrame()
    {
        // The upload and the pass both need the hidden context current on this thread.
        m_context.widget().makeCurrent();
        const GLuint uploaded = m_context.upload(quadrants(QSize(64, 32)));
        auto frame = std::make_shared<Frame>(7, m_display.get());
        // The frame records the pool index of the upright quadrant picture; the export test
        // expects that index to be given back when the frame is dropped.
        frame->SetFboIdx(m_context.widget().fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, uploaded,
                                                                          1, 1, 0, true, true));
        return frame;
    }

    // The hand-over of a playback thread: the hidden context moves into `thread`, the display
    // widget gets a fresh context sharing it.
    void handOverTo(QThread& thread)
    {
        GLHiddenWidget& hidden = m_context.widget();
        // The context is released before it moves, so it is current on no thread during the move.
        hidden.doneCurrent();
        hidden.context()->moveToThread(&thread);
        hidden.contextThread = &thread;
        // After the hand-over the display widget gets a context of its own that shares objects
        // with the hidden one.
        m_display->setShareGLContext();
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context{QSize(64, 32)};
    std::unique_ptr<GLDisplayWidget> m_display;
};

} // namespace

TEST_F(DisplayWidget, ShowsTheCurrentFrameOnScreen)
{
    // As a player does before its first frame.
    m_display->setShareGLContext();
    std::shared_ptr<Frame> frame = quadrantFrame();
    // A frame takes its hidden widget from the display widget it is built with.
    EXPECT_EQ(frame->m_glhiddenwidget, &m_context.widget());
    QSignalSpy painted(m_display.get(), &GLDisplayWidget::sigGLPainted);
    m_display->m_currentFrame = frame;
    m_display->update();
    // update only schedules a paint, so the test waits for the signal.
    ASSERT_TRUE(painted.wait(30000));
    // The widget's size fields follow the 64 x 32 picture.
    EXPECT_EQ(m_display->m_width, 64);
    EXPECT_EQ(m_display->m_height, 32);

    expectQuadrants(screenshot(*m_display), "screen");
    // Without an export thread the frame stays for the next paint.
    EXPECT_TRUE(m_display->m_currentFrame);
    EXPECT_FALSE(m_display->getImage());
}

TEST_F(DisplayWidget, PaintsNothingWithoutAFrameOrAPicture)
{
    QSignalSpy painted(m_display.get(), &GLDisplayWidget::sigGLPainted);
    // With no current frame a paint emits no signal.
    m_display->repaint();
    EXPECT_EQ(painted.count(), 0);

    m_display->m_currentFrame = std::make_shared<Frame>(1, m_display.get()); // fbo_idx -1
    m_display->repaint();
    EXPECT_EQ(painted.count(), 0);
}

TEST_F(DisplayWidget, ExportHookGetsTheReadBackAndTheFrameIsReleased)
{
    CountingExportHook hook;
    // With an export hook set, a paint reads the picture back for getImage and drops the current
    // frame.
    m_display->m_exporter = &hook;
    std::shared_ptr<Frame> frame = quadrantFrame();
    const int entry = frame->fbo_idx;
    m_display->m_currentFrame = frame;
    // The widget's m_currentFrame is now the only holder, so clearing it releases the frame.
    frame.reset();

    QSignalSpy painted(m_display.get(), &GLDisplayWidget::sigGLPainted);
    // repaint is synchronous, so the signal count is checked without waiting.
    m_display->repaint();
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(hook.painted, 1);
    EXPECT_FALSE(m_display->m_currentFrame);
    EXPECT_FALSE(m_context.widget().vFboInfo[entry]->used) << "the frame's pool entry must be given back";

    const std::shared_ptr<QImage> image = m_display->getImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888);
    EXPECT_EQ(image->size(), QSize(64, 32));
    expectQuadrants(*image, "read back");

    // The second paint has no frame left to draw.
    m_display->repaint();
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(hook.painted, 1);
}

TEST_F(DisplayWidget, FailedPassIsLoggedAndStillAnnounced)
{
    CountingExportHook hook;
    m_display->m_exporter = &hook;
    m_display->m_currentFrame = quadrantFrame();
    // A zero width makes the pass fail with -1; it is restored right after the paint so later code
    // sees 64 again.
    m_context.widget().glw = 0;
    LogCapture log;
    QSignalSpy painted(m_display.get(), &GLDisplayWidget::sigGLPainted);
    m_display->repaint();
    m_context.widget().glw = 64;
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::paintGL error ret:  -1")));
    // The failure is logged, yet the signal and the hook still fire, with no image kept.
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(hook.painted, 1);
    EXPECT_FALSE(m_display->getImage());
}

TEST_F(DisplayWidget, SharedContextIsMadeOnce)
{
    // The first call creates the shared context and makes it the widget's context.
    m_display->setShareGLContext();
    QGLContext* shared = m_display->m_glContext;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(m_display->context(), shared);
    EXPECT_TRUE(QGLContext::areSharing(shared, m_context.widget().context()));

    LogCapture log;
    // A second call only logs and keeps the same context.
    m_display->setShareGLContext();
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::setShareGLContext error. allready set. m_glContext: ")));
    EXPECT_EQ(m_display->m_glContext, shared);
}

TEST_F(DisplayWidget, RenderThreadDrawsWhatTheGuiThreadShows)
{
    GLHiddenWidget& hidden = m_context.widget();
    QThread renderThread;
    handOverTo(renderThread);

    std::shared_ptr<Frame> rendered;
    int guiFromRender = 0;
    QObject::connect(&renderThread, &QThread::started, [&] {
        // On the render thread makeCurrentOut makes the hidden context current and returns 0.
        guiFromRender = m_display->makeCurrentOut(); // the hidden context on this thread
        const QImage picture = quadrants(QSize(64, 32));
        const GLuint uploaded = hidden.load2DTextureInOut(64, 32, picture.constBits());
        auto frame = std::make_shared<Frame>(1, m_display.get());
        frame->fbo_idx =
            hidden.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, uploaded, 1, 1, 0, true, true);
        rendered = frame;
        hidden.doneCurrent();
        // QObject::moveToThread can only push an object away from the thread it lives in, so the
        // context returns to the GUI thread from inside the render thread.
        hidden.context()->moveToThread(qApp->thread());
        // Quitting the thread's event loop lets wait() return.
        renderThread.quit();
    });
    renderThread.start();
    ASSERT_TRUE(renderThread.wait(30000));
    // Once the thread has finished, the hidden widget is marked as living on the GUI thread again.
    hidden.contextThread = QThread::currentThread();
    EXPECT_EQ(guiFromRender, 0);
    ASSERT_TRUE(rendered);
    ASSERT_GE(rendered->fbo_idx, 0);

    // The GUI thread uses the display widget's own context whatever the hidden one does.
    EXPECT_EQ(m_display->makeCurrentOut(), 0);
    EXPECT_EQ(QGLContext::currentContext(), m_display->context());
    int fromThirdThread = 0;
    // A thread that is neither the GUI thread nor the context's thread gets -1.
    std::thread([&] { fromThirdThread = m_display->makeCurrentOut(); }).join();
    EXPECT_EQ(fromThirdThread, -1);

    QSignalSpy painted(m_display.get(), &GLDisplayWidget::sigGLPainted);
    // A frame rendered on the other thread is shown through the display widget's sharing context.
    m_display->m_currentFrame = rendered;
    m_display->update();
    ASSERT_TRUE(painted.wait(30000));
    expectQuadrants(screenshot(*m_display), "screen");
}

TEST_F(DisplayWidget, AnEntryFirstHandedOutUnderTheDisplaysContextServesTheRenderThread)
{
    // While a playback thread holds the hidden context, the GUI thread composes with the display
    // widget's context: an entry it takes first gets its framebuffer made there, and the render
    // thread must still read it and draw into it once it comes round again.
    GLHiddenWidget& hidden = m_context.widget();
    QThread renderThread;
    handOverTo(renderThread);

    // The GUI thread makes the display widget's context current, which is where the new entry's
    // framebuffer gets made.
    ASSERT_EQ(m_display->makeCurrentOut(), 0);
    ASSERT_EQ(QGLContext::currentContext(), m_display->context());
    const QImage picture = quadrants(QSize(64, 32));
    const GLuint uploaded = hidden.load2DTextureInOut(64, 32, picture.constBits());
    const int guiEntry =
        hidden.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, uploaded, 1, 1, 0, true, true);
    ASSERT_GE(guiEntry, 0);
    expectQuadrants(m_context.readEntry(guiEntry), "drawn on the GUI thread");
    // glFinish lets the draw complete before the other thread reads the entry.
    glFinish();
    m_display->doneCurrentOut();

    auto copy = std::make_shared<Frame>(2, m_display.get());
    QImage copied;
    QImage redrawn;
    QObject::connect(&renderThread, &QThread::started, [&] {
        hidden.makeCurrent();
        // Copies the GUI-made entry into a fresh entry on the render thread, drawn without
        // `first`.
        copy->fbo_idx = hidden.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0,
                                                             hidden.GetTexture(guiEntry), 1, 1, 0, true, false);
        copied = m_context.readEntry(copy->fbo_idx);
        // After the entry is released, entries are taken until the same index is handed out again,
        // at most as many tries as the pool has entries.
        hidden.resetFboUsed(guiEntry);
        STFboInfo* again = nullptr;
        for (int taken = 0; taken < hidden.vFboInfo.size() && again == nullptr; ++taken) {
            STFboInfo* entry = hidden.getNewFboInfo(true);
            if (entry && entry->index == guiEntry)
                again = entry;
        }
        if (again) {
            QImage green(64, 32, QImage::Format_RGBA8888);
            green.fill(Qt::green);
            const GLuint solid = hidden.load2DTextureInOut(64, 32, green.constBits());
            // Draws green straight into that reused entry; reading it back green shows the render
            // thread can draw there.
            hidden.baseFragRenderForAllThreadAgain(QStringLiteral("Basic"), nullptr, 0, solid, 1, 1, 0, again, true);
            redrawn = m_context.readEntry(guiEntry);
        }
        glFinish();
        hidden.doneCurrent();
        hidden.context()->moveToThread(qApp->thread());
        renderThread.quit();
    });
    renderThread.start();
    ASSERT_TRUE(renderThread.wait(30000));
    hidden.contextThread = QThread::currentThread();

    expectQuadrants(copied, "read on the render thread");
    // redrawn stays null if the index never came round within the loop's bound.
    ASSERT_FALSE(redrawn.isNull()) << "the entry never came round again";
    EXPECT_EQ(redrawn.pixelColor(10, 10).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(redrawn.pixelColor(50, 25).rgb(), QColor(Qt::green).rgb());

    QSignalSpy painted(m_display.get(), &GLDisplayWidget::sigGLPainted);
    // The copy made on the render thread must reach the screen through the shared context.
    m_display->m_currentFrame = copy;
    m_display->update();
    ASSERT_TRUE(painted.wait(30000));
    expectQuadrants(screenshot(*m_display), "screen");
}

TEST(DisplayWidgetWithoutShareWidget, LogsAndDoesNothing)
{
    LogCapture log;
    QGLFormat format;
    // Without a share widget the constructor, setGLSize and setShareGLContext each only log, no
    // context is made, and doneCurrentOut from a worker thread returns -1.
    GLDisplayWidget display(format, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::GLDisplayWidget shareWidget is null")));
    display.setGLSize(640, 360);
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::setGLSize error. m_shareWidget is null")));
    display.setShareGLContext();
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::setShareGLContext error. m_shareWidget: ")));
    EXPECT_EQ(display.m_glContext, nullptr);
    int fromWorker = 0;
    std::thread([&] { fromWorker = display.doneCurrentOut(); }).join();
    EXPECT_EQ(fromWorker, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::doneCurrentOut error. no glwidget. currentThread: ")));
}

TEST(DisplayWidgetFormat, CoreProfileRequestGivesACompatibilityContext)
{
    QGLFormat core;
    core.setVersion(3, 3);
    core.setProfile(QGLFormat::CoreProfile);
    RenderContext context(QSize(16, 16));
    LogCapture log;
    // A core-profile request is logged, and neither the context nor the stored format ends up with
    // a core profile.
    GLDisplayWidget display(core, &context.widget());
    EXPECT_TRUE(log.contains(QStringLiteral("GLDisplayWidget::GLDisplayWidget core profile requested")));
    EXPECT_NE(display.context()->format().profile(), QGLFormat::CoreProfile);
    EXPECT_NE(display.m_format.profile(), QGLFormat::CoreProfile);
}
