// The program as a user sees it on a real X screen: a display of the test's own, plain and
// with a window manager and a compositor; driven with synthesized X input, judged by the root
// window's pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QElapsedTimer>

#include <cstdlib>
#include <memory>

#include "PhotoProject.h"
#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using Desktop = ScreenSession::Desktop;

// The preview's control bar, across the preview display at the rows of its Play button.
ScreenChecks::Bar controlBar(const ProgramOnScreen& vorlin, const QRect& play)
{
    const QRect display = vorlin.previewDisplay();
    return {QStringLiteral("preview control bar"), QRect(display.left(), play.top(), display.width(), play.height())};
}

// Waits until no bar is unpainted; the bars found unpainted at the end.
QStringList unpaintedBarsAfterWaiting(const ScreenSession& session, qint64 pid, const QList<ScreenChecks::Bar>& bars)
{
    QStringList unpainted;
    const auto painted = [&] { return (unpainted = ScreenChecks::unpaintedBars(session, pid, bars)).isEmpty(); };
    return QTest::qWaitFor(painted, ScreenChecks::kShowTimeoutMs) ? QStringList() : unpainted;
}

class ProgramScreenTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        session = std::make_unique<ScreenSession>(GetParam());
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    std::unique_ptr<ScreenSession> session;
};

TEST_P(ProgramScreenTest, EditorBarsArePaintedAndItsPlayButtonPlays)
{
    const QColor colour(200, 60, 40);
    const PhotoProject project(colour, 20000);
    ASSERT_TRUE(project.isReady());
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM));
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";

    // The preview's control bar shows its Play button among its others.
    const QRect play = vorlin.findPlayButton(ScreenChecks::kShowTimeoutMs);
    if (play.isNull())
        ScreenChecks::keep(session->grab(), QStringLiteral("no-play-button"));
    ASSERT_FALSE(play.isNull()) << "no Play button on the screen";
    EXPECT_EQ(unpaintedBarsAfterWaiting(*session, vorlin.pid(), {controlBar(vorlin, play)}), QStringList());
    const QRect time = vorlin.timeShown(play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ScreenChecks::isUniform(session->grab(), time); },
                                ScreenChecks::kShowTimeoutMs))
        << "no play time on the screen";

    // A project with a clip: once its picture is shown, Play shows Pause in its place and the
    // shown time moves.
    ASSERT_TRUE(vorlin.openFirstRecentProject()) << "the Open Recent menu did not open";
    const QRect display = vorlin.previewDisplay();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = session->grab(display);
            const QColor shown = shot.isNull() ? QColor() : shot.pixelColor(shot.rect().center());
            return std::abs(shown.red() - colour.red()) <= 24 && std::abs(shown.green() - colour.green()) <= 24
                && std::abs(shown.blue() - colour.blue()) <= 24;
        },
        ScreenChecks::kShowTimeoutMs))
        << "the project's picture is not shown";
    // The pointer is drawn into the screen's pixels: it stays off the bar.
    session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
    const QImage before = session->grab();
    QElapsedTimer dbgT; dbgT.start(); qInfo() << "DBG play" << play;
    session->click(play.center());
    session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
    // Moves on and on: once more after its first change, which the opening might have made.
    QImage after = before;
    for (const char* step : {"first", "second"}) {
        const QImage last = after;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                after = session->grab();
                return ScreenChecks::changedPixels(last, after, time) > 0;
            },
            ScreenChecks::kShowTimeoutMs))
            << "the shown time did not move after Play (" << step << " change)";
        qInfo() << "DBG step" << step << dbgT.elapsed();
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            after = session->grab();
            qInfo() << "DBG pause" << dbgT.elapsed() << ScreenChecks::changedPixels(before, after, play);
            return ScreenChecks::changedPixels(before, after, play) > play.width() * play.height() / 10;
        },
        ScreenChecks::kShowTimeoutMs))
        << "the Play button did not turn into Pause on the screen";
    ScreenChecks::keep(after, QStringLiteral("after-play-") + ScreenSession::desktopName(GetParam()));
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, vorlin.pid(), {controlBar(vorlin, play)}), QStringList());
}

TEST_P(ProgramScreenTest, EditorFitsTheScreenAtDpi150)
{
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM), {}, {QStringLiteral("QT_FONT_DPI=150")});
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";
    EXPECT_EQ(ScreenChecks::windowsOutsideOnceShown(*session, vorlin.pid(), QRect(0, 0, 1920, 1080), ScreenChecks::kShowTimeoutMs),
              QStringList());
    ScreenChecks::keep(session->grab(), QStringLiteral("dpi150-") + ScreenSession::desktopName(GetParam()));
}

TEST_P(ProgramScreenTest, AnEmptyPreviewKeepsNoOldPixelsWhenTheWindowChangesSize)
{
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM));
    const QString window = vorlin.waitForEditor(60000);
    ASSERT_FALSE(window.isEmpty()) << "no editor window";
    // An empty project's preview is its black canvas: a bar or handle of the layout before the
    // change left in it is a picture the screen kept. A loaded machine takes its time to lay
    // out and paint anew.
    const auto expectCleanPreview = [&](const QString& step) {
        // The pointer is drawn into the screen's pixels.
        session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
        QRect display;
        QImage shot;
        const bool clean = QTest::qWaitFor(
            [&] {
                display = vorlin.previewDisplay();
                shot = session->grab();
                return !display.isNull() && ScreenChecks::isUniform(shot, display);
            },
            ScreenChecks::kShowTimeoutMs);
        ScreenChecks::keep(shot, QStringLiteral("resize-%1-%2").arg(step, ScreenSession::desktopName(GetParam())));
        ASSERT_FALSE(display.isNull()) << step.toStdString();
        EXPECT_TRUE(clean) << step.toStdString();
    };
    // A double click on the title bar restores a maximised window and maximises a restored one.
    const auto toggleMaximised = [&] {
        const QRect frame = session->windowRect(window);
        session->xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()),
                          QString::number(frame.top() + 12), QStringLiteral("click"), QStringLiteral("--repeat"),
                          QStringLiteral("2"), QStringLiteral("1")});
    };
    const auto resize = [&](int width, int height) {
        session->xdotool({QStringLiteral("windowsize"), window, QString::number(width), QString::number(height)});
    };

    toggleMaximised();
    expectCleanPreview(QStringLiteral("toggled"));
    resize(1100, 700);
    expectCleanPreview(QStringLiteral("smaller"));
    resize(1500, 950);
    expectCleanPreview(QStringLiteral("larger"));
    toggleMaximised();
    expectCleanPreview(QStringLiteral("toggled-back"));
}

// A small screen and a large font: every window stays on the screen, with the editor's
// menus, preview bar and timeline where a user can reach them.
TEST_P(ProgramScreenTest, EditorFitsASmallScreenAtDpi200)
{
    session.reset();
    session = std::make_unique<ScreenSession>(GetParam(), QSize(1280, 720));
    ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM), {}, {QStringLiteral("QT_FONT_DPI=200")});
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";
    EXPECT_EQ(ScreenChecks::windowsOutsideOnceShown(*session, vorlin.pid(), QRect(0, 0, 1280, 720), ScreenChecks::kShowTimeoutMs),
              QStringList());
    const QRect play = vorlin.findPlayButton(ScreenChecks::kShowTimeoutMs);
    ScreenChecks::keep(session->grab(), QStringLiteral("small-dpi200-") + ScreenSession::desktopName(GetParam()));
    ASSERT_FALSE(play.isNull()) << "no Play button on the screen";
    EXPECT_EQ(unpaintedBarsAfterWaiting(*session, vorlin.pid(), {controlBar(vorlin, play)}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramScreenTest, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
