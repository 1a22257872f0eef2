/*
 * Tests the frameless window frame, its title bar and the edge hit test used for resizing. The
 * fixture installs a counting tracer, then builds a StateFrame with a title bar and a labelled
 * content panel, shows it and moves it to (100,120). Tests drive the bar through button clicks,
 * synthetic mouse events or direct window-state changes. They check window state, which of Max and
 * Restore is visible, and the geometry the bar saved. The last test checks MWindowResizer::edgesAt
 * against a table of points.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "shell/MBaseFrame.h"
#include "shell/MFrameTracer.h"
#include "shell/MPanel.h"
#include "shell/MTitleBar.h"
#include "shell/MWindowResizer.h"
#include "shell/QBalloonTip.h"

namespace {

// Counts starts and exits and records the app name of each traced action. frameStarted also stamps
// a start time of 1000, which TracesOneStartPerWindowAndOneExitPerClose reads back through
// startTime().
class CountingTracer : public MFrameTracer
{
public:
    void frameStarted(MBaseFrame* frame) override
    {
        ++starts;
        frame->setStartTime(1000);
    }
    void frameExited(MBaseFrame*) override { ++exits; }
    void newUserDue() override {}
    void actionTraced(const QString& appName) override { actions << appName; }

    int starts = 0;
    int exits = 0;
    QStringList actions;
};

// Records the state changes that reach the window itself.
class StateFrame : public MBaseFrame
{
public:
    StateFrame()
        : MBaseFrame(false, nullptr)
    {
    }
    int stateChanges = 0;

protected:
    // Counts only the WindowStateChange events that reach the frame itself, then always forwards
    // the event so the base handling still runs. Tests compare this count to tell whether the
    // title bar swallowed a change.
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange)
            ++stateChanges;
        MBaseFrame::changeEvent(e);
    }
};

// Finds a title-bar button by object name. It returns null when the name is wrong, and the callers
// then dereference it straight away.
QPushButton* button(MTitleBar* bar, const char* name)
{
    return bar->findChild<QPushButton*>(QString::fromLatin1(name));
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons)
{
    // The local position is mapped from the global point, so the bar sees matching local and
    // screen coordinates. The button stays LeftButton while `buttons` carries the held state,
    // which is NoButton on release.
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tracer is installed before the frame exists, so the frame's start reaches it; the
        // tracing test expects exactly one start.
        MFrameTracer::install(&m_tracer);
        m_frame = new StateFrame;
        m_frame->setWindowTitle(QStringLiteral("Frame"));
        m_bar = m_frame->createTitleBar(QStringLiteral("SimpleMainIcon"), true, true, true);
        m_frame->getContentPanel()->addWidget(new QLabel(QStringLiteral("content")));
        m_frame->resize(640, 400);
        m_frame->show();
        // On failure the ASSERT only leaves SetUp, and the test body still runs on a frame that
        // was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
        // The move comes after exposure, so tests start from a mapped window at a known position.
        m_frame->move(100, 120);
    }
    void TearDown() override
    {
        // Deleting through the QPointer does nothing if the frame has already destroyed itself.
        // The tracer is removed only afterwards, so exits traced during deletion still reach it.
        delete m_frame;
        MFrameTracer::install(nullptr);
    }

    CountingTracer m_tracer;
    QPointer<StateFrame> m_frame;
    MTitleBar* m_bar = nullptr;
};

} // namespace

TEST_F(FrameTest, MaximiseAndRestoreThroughTheButtons)
{
    const QRect before = m_frame->geometry();
    button(m_bar, "MainTitleBar_Max")->click();
    EXPECT_EQ(m_frame->windowState(), Qt::WindowMaximized);
    EXPECT_TRUE(button(m_bar, "MainTitleBar_Restore")->isVisible());
    EXPECT_FALSE(button(m_bar, "MainTitleBar_Max")->isVisible());
    // The bar saves the pre-maximise geometry, and clicking Restore must return the frame to
    // exactly that geometry.
    EXPECT_EQ(m_bar->savedGeometry(), before);

    button(m_bar, "MainTitleBar_Restore")->click();
    EXPECT_EQ(m_frame->windowState(), Qt::WindowNoState);
    EXPECT_EQ(m_frame->geometry(), before);
    EXPECT_TRUE(button(m_bar, "MainTitleBar_Max")->isVisible());
    EXPECT_FALSE(button(m_bar, "MainTitleBar_Restore")->isVisible());
}

TEST_F(FrameTest, DoubleClickMaximisesAndRestores)
{
    // (200,10) lies on the bar, away from its buttons, so the double click reaches the bar itself.
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(m_frame->windowState(), Qt::WindowMaximized);
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(m_frame->windowState(), Qt::WindowNoState);
}

TEST_F(FrameTest, StateChangesFromOutsideSwapTheButtonsAndStayWithTheBar)
{
    const int before = m_frame->stateChanges;
    m_frame->setWindowState(Qt::WindowMaximized);
    // isVisibleTo checks the buttons' visibility relative to the frame rather than on screen.
    EXPECT_TRUE(button(m_bar, "MainTitleBar_Restore")->isVisibleTo(m_frame));
    EXPECT_FALSE(button(m_bar, "MainTitleBar_Max")->isVisibleTo(m_frame));
    EXPECT_EQ(m_frame->stateChanges, before) << "the bar consumes the state change";
    m_frame->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(button(m_bar, "MainTitleBar_Max")->isVisibleTo(m_frame));
}

TEST_F(FrameTest, RestoreWithoutSavedCornerCentresTheWindow)
{
    // The window is put at the desktop origin first, so the release below saves a geometry whose
    // corner is (0,0).
    m_frame->move(0, 0);
    // A release over the bar records the geometry at the desktop's corner.
    const QPoint onBar = m_bar->mapToGlobal(QPoint(300, 10));
    sendMouse(m_bar, QEvent::MouseButtonPress, onBar, Qt::LeftButton);
    sendMouse(m_bar, QEvent::MouseButtonRelease, onBar, Qt::NoButton);
    ASSERT_EQ(m_bar->savedGeometry().topLeft(), QPoint(0, 0));
    // Restore is clicked without maximising first. With a saved corner of (0,0) the window is
    // centred instead: on a 1920-wide desktop a 640-wide window gets left 960 - 320 = 640.
    button(m_bar, "MainTitleBar_Restore")->click();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect now = m_frame->geometry();
    EXPECT_EQ(now.left(), desktop.width() / 2 - now.width() / 2);
    EXPECT_EQ(now.top(), desktop.height() / 2 - now.height() / 2);
}

TEST_F(FrameTest, DraggingTheBarMovesTheWindow)
{
    const QPoint start = m_frame->pos();
    const QPoint grab = m_bar->mapToGlobal(QPoint(300, 10));
    sendMouse(m_bar, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // The moves are offsets from the grab point, not steps: the window ends at start + (50,15),
    // not at the sum (90,35).
    sendMouse(m_bar, QEvent::MouseMove, grab + QPoint(40, 20), Qt::LeftButton);
    sendMouse(m_bar, QEvent::MouseMove, grab + QPoint(50, 15), Qt::LeftButton);
    sendMouse(m_bar, QEvent::MouseButtonRelease, grab + QPoint(50, 15), Qt::NoButton);
    EXPECT_EQ(m_frame->pos(), start + QPoint(50, 15));
    // Releasing after a drag also saves the new geometry into the bar.
    EXPECT_EQ(m_bar->savedGeometry(), m_frame->geometry());
}

TEST_F(FrameTest, BarWithoutMaximiseIgnoresDoubleClicksAndStateChanges)
{
    StateFrame frame;
    // The third flag is false here, and this bar must then ignore double clicks and let state
    // changes through to the frame (+1 below).
    MTitleBar* bar = frame.createTitleBar(QString(), true, false, true);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_FALSE(button(bar, "MainTitleBar_Max")->isVisible());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_EQ(frame.windowState(), Qt::WindowNoState);
    const int before = frame.stateChanges;
    frame.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(frame.stateChanges, before + 1);
    // A second createTitleBar with different arguments returns the bar that already exists.
    EXPECT_EQ(frame.createTitleBar(QStringLiteral("Other"), false, true, false), bar);
}

TEST_F(FrameTest, ContentPanelIsReplaced)
{
    // Each getContentPanel call with an orientation replaces the panel. The old one goes away
    // later, so QTRY_VERIFY spins the event loop until its guard clears.
    QPointer<MPanel> first = m_frame->getContentPanel(Qt::Horizontal);
    MPanel* second = m_frame->getContentPanel(Qt::Horizontal);
    QTRY_VERIFY(first.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getLayout()->direction(), QBoxLayout::LeftToRight);
}

TEST_F(FrameTest, TracesOneStartPerWindowAndOneExitPerClose)
{
    // The start was traced once during SetUp. Hiding and showing must not trace again, but each
    // close() traces an exit, so two closes give 2.
    EXPECT_EQ(m_tracer.starts, 1);
    m_frame->hide();
    m_frame->show();
    EXPECT_EQ(m_tracer.starts, 1);
    m_frame->close();
    m_frame->close();
    EXPECT_EQ(m_tracer.exits, 2);
    EXPECT_EQ(m_frame->startTime(), 1000);
    m_frame->traceAction(QStringLiteral("FULL"));
    EXPECT_EQ(m_tracer.actions, QStringList{QStringLiteral("FULL")});
    EXPECT_EQ(m_frame->appName(), QStringLiteral("UnNamed"));
}

TEST_F(FrameTest, CloseButtonSignalsThenCloses)
{
    QSignalSpy closing(m_bar, &MTitleBar::windowClose);
    button(m_bar, "MainTitleBar_Close")->click();
    EXPECT_EQ(closing.size(), 1);
    EXPECT_FALSE(m_frame->isVisible());
}

TEST_F(FrameTest, MinimiseHidesTheBalloonTip)
{
    // Opens a balloon tip so minimising has one to remove; after the click both the guard and
    // QBalloonTip::current() must be null.
    vorlin::QBalloonTip::showTip(0, QString(), QStringLiteral("tip"), QPoint(400, 400), 0, true);
    QPointer<vorlin::QBalloonTip> tip = vorlin::QBalloonTip::current();
    ASSERT_FALSE(tip.isNull());
    button(m_bar, "MainTitleBar_Min")->click();
    EXPECT_TRUE(tip.isNull());
    EXPECT_EQ(vorlin::QBalloonTip::current(), nullptr);
}

TEST_F(FrameTest, ExtraWidgetsTakeTheBarHeight)
{
    auto* extra = new QLabel(QStringLiteral("extra"));
    // An extra widget added with true must make the bar 33 high and the widget 30 high.
    m_bar->addWidget(extra, true);
    EXPECT_EQ(m_bar->height(), 33);
    EXPECT_EQ(extra->height(), 30);
    // Adding a null widget must be accepted without a crash.
    m_bar->addWidget(nullptr, false);
}

TEST(WindowResizer, EdgesOfTheBorder)
{
    // The rect spans x 100..499 and y 100..399, and the border width is 5. (102,250) is 2 px
    // inside the left side, so it gives LeftEdge, and (101,101) is near two sides, so it gives
    // both flags. The centre and (50,50), which lies outside, give no edges.
    const QRect frame(100, 100, 400, 300);
    struct Case
    {
        QPoint at;
        Qt::Edges edges;
    };
    const Case cases[] = {
        {{102, 250}, Qt::LeftEdge},
        {{498, 250}, Qt::RightEdge},
        {{300, 101}, Qt::TopEdge},
        {{300, 398}, Qt::BottomEdge},
        {{101, 101}, Qt::LeftEdge | Qt::TopEdge},
        {{499, 399}, Qt::RightEdge | Qt::BottomEdge},
        {{300, 250}, Qt::Edges()},
        {{50, 50}, Qt::Edges()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MWindowResizer::edgesAt(frame, c.at, 5), c.edges) << c.at.x() << "," << c.at.y();
    // A border width of 0 finds no edge even right at a corner.
    EXPECT_EQ(MWindowResizer::edgesAt(frame, QPoint(101, 101), 0), Qt::Edges());
}
