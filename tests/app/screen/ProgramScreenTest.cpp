// The program as a user sees it on a real X screen: a display of the test's own, plain and
// with a window manager and a compositor; driven with synthesized X input, judged by the root
// window's pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <memory>

#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using Desktop = ScreenSession::Desktop;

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

TEST_P(ProgramScreenTest, EditorBarsArePaintedAndItsPlayButtonAnswers)
{
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM));
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";
    QTest::qWait(1000);
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, vorlin.pid()), QStringList());

    // The preview's control bar shows its Play button; a click on it shows Pause in its place.
    const QRect play = vorlin.findPlayButton(20000);
    if (play.isNull())
        ScreenChecks::keep(session->grab(), QStringLiteral("no-play-button"));
    ASSERT_FALSE(play.isNull()) << "no Play button on the screen";
    session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
    QTest::qWait(300);
    const QImage before = session->grab();
    session->click(play.center());
    QTest::qWait(1000);
    session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
    QTest::qWait(300);
    const QImage after = session->grab();
    ScreenChecks::keep(after, QStringLiteral("after-play"));
    EXPECT_GT(ScreenChecks::changedPixels(before, after, play), play.width() * play.height() / 10)
        << "the Play button did not turn into Pause on the screen";
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, vorlin.pid()), QStringList());
}

TEST_P(ProgramScreenTest, EditorFitsTheScreenAtDpi150)
{
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM), {}, {QStringLiteral("QT_FONT_DPI=150")});
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";
    QTest::qWait(1000);
    EXPECT_EQ(ScreenChecks::windowsOutside(*session, vorlin.pid(), QRect(0, 0, 1920, 1080)), QStringList());
    ScreenChecks::keep(session->grab(), QStringLiteral("dpi150-") + ScreenSession::desktopName(GetParam()));
}

TEST_P(ProgramScreenTest, AnEmptyPreviewKeepsNoOldPixelsWhenTheWindowChangesSize)
{
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM));
    const QString window = vorlin.waitForEditor(60000);
    ASSERT_FALSE(window.isEmpty()) << "no editor window";
    QTest::qWait(1000);
    // An empty project's preview is its black canvas: a bar or handle of the layout before the
    // change left in it is a picture the screen kept.
    const auto expectCleanPreview = [&](const QString& step) {
        // The pointer is drawn into the screen's pixels.
        session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
        QTest::qWait(1500);
        const QRect display = vorlin.previewDisplay();
        ASSERT_FALSE(display.isNull()) << step.toStdString();
        const QImage shot = session->grab();
        ScreenChecks::keep(shot, QStringLiteral("resize-%1-%2").arg(step, ScreenSession::desktopName(GetParam())));
        EXPECT_TRUE(ScreenChecks::isUniform(shot, display)) << step.toStdString();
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
    QTest::qWait(1500);
    ScreenChecks::keep(session->grab(), QStringLiteral("small-dpi200-") + ScreenSession::desktopName(GetParam()));
    EXPECT_EQ(ScreenChecks::windowsOutside(*session, vorlin.pid(), QRect(0, 0, 1280, 720)), QStringList());
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, vorlin.pid()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramScreenTest, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
