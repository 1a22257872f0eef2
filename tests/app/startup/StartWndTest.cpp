/*
 * Checks the start window where a mode is picked. It opens with the stored aspect setting and
 * saves a new choice at once. Mode windows take its place until they emit quit. The full editor
 * hides it only after announcing that it is shown. The help and close buttons are covered last.
 * Each mode's window comes from a factory that registerModes installs and TearDown clears.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "DialogTestSupport.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MStartWnd.h"

namespace {

class StartWndTest : public ::testing::Test
{
protected:
    void SetUp() override { loadConfig(); }
    // Clears every factory so a later test, such as the one with no mode window, starts with none
    // registered.
    void TearDown() override
    {
        for (int mode : {MStartWnd::EasyMode, MStartWnd::FullMode, MStartWnd::VideoMode})
            MStartWnd::setModeWindowFactory(MStartWnd::Mode(mode), nullptr);
    }

    // Makes plain mode windows (or announcing ones for the full editor) and keeps them.
    void registerModes()
    {
        for (int mode : {MStartWnd::EasyMode, MStartWnd::FullMode, MStartWnd::VideoMode}) {
            MStartWnd::setModeWindowFactory(MStartWnd::Mode(mode), [this, mode]() -> MBaseFrame* {
                // Only the full editor gets an AnnouncingWindow, whose signalShow the full-editor
                // test emits by hand; the other modes get a plain frame.
                MBaseFrame* window = mode == MStartWnd::FullMode ? new AnnouncingWindow() : new MBaseFrame(false);
                made << window;
                return window;
            });
        }
    }

    // Guarded pointers: a mode window destroyed after quit reads as null here instead of dangling,
    // which the mode test relies on.
    QList<QPointer<MBaseFrame>> made;
};

TEST_F(StartWndTest, OpensWithTheStoredAspect)
{
    struct Case {
        int stored;
        bool wide;
        QString picture;
    };
    // Stored 43 opens the standard choice and 169 the wide one; 7, matching neither, is expected
    // to open wide as well.
    for (const Case& c : {Case{43, false, QStringLiteral(":/Skin/Start/size_4x3.png")},
                          Case{169, true, QStringLiteral(":/Skin/Start/size_16x9.png")},
                          Case{7, true, QStringLiteral(":/Skin/Start/size_16x9.png")}}) {
        g_config.defaultAspect = c.stored;
        MStartWnd window;
        EXPECT_EQ(window.wideButton()->isChecked(), c.wide) << c.stored;
        EXPECT_EQ(window.standardButton()->isChecked(), !c.wide) << c.stored;
        EXPECT_EQ(window.aspectPicture(), c.picture);
        EXPECT_EQ(window.size(), QSize(900, 490));
        EXPECT_EQ(window.windowTitle(), g_config.appName);
    }
}

TEST_F(StartWndTest, SwitchingTheAspectSavesItAtOnce)
{
    g_config.defaultAspect = 169;
    MStartWnd window;
    window.standardButton()->click();
    EXPECT_EQ(window.aspectPicture(), QStringLiteral(":/Skin/Start/size_4x3.png"));
    // Clearing the value in memory first proves that the reload reads 43 back from the stored
    // settings, so the click wrote it at once.
    g_config.defaultAspect = 0;
    loadConfig();
    EXPECT_EQ(g_config.defaultAspect, 43);
    window.wideButton()->click();
    loadConfig();
    EXPECT_EQ(g_config.defaultAspect, 169);
}

TEST_F(StartWndTest, ModeWindowsReplaceTheStartWindowUntilTheyQuit)
{
    registerModes();
    MStartWnd window;
    window.show();
    // Easy mode comes twice to show that a tile works again after its window quit; three windows
    // are made in all.
    for (int mode : {MStartWnd::EasyMode, MStartWnd::VideoMode, MStartWnd::EasyMode}) {
        emit window.modeTile(MStartWnd::Mode(mode))->clicked();
        ASSERT_FALSE(made.isEmpty());
        EXPECT_FALSE(window.isVisible()) << mode;
        EXPECT_TRUE(made.last()->isVisible());
        emit made.last()->quit();
        // Runs pending deferred deletes so the quit window is really destroyed before its pointer
        // is checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(made.last().isNull());
    }
    EXPECT_EQ(made.size(), 3);
}

TEST_F(StartWndTest, FullEditorHidesTheStartWindowOnlyOnceItIsShown)
{
    registerModes();
    MStartWnd window;
    window.show();
    emit window.modeTile(MStartWnd::FullMode)->clicked();
    ASSERT_EQ(made.size(), 1);
    auto* editor = qobject_cast<AnnouncingWindow*>(made.last().data());
    ASSERT_NE(editor, nullptr);
    // Right after the click the editor exists but has not announced itself, so the start window
    // must still be shown.
    EXPECT_TRUE(window.isVisible());
    emit editor->signalShow();
    EXPECT_FALSE(window.isVisible());
    emit editor->quit();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartWndTest, ModeWithoutWindowKeepsTheStartWindow)
{
    // No factory is registered in this test, so the video tile has no window to make and the start
    // window stays.
    MStartWnd window;
    window.show();
    emit window.modeTile(MStartWnd::VideoMode)->clicked();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartWndTest, HelpOpensTheWebSiteAndCloseEndsTheLoopWithZero)
{
    UrlRecorder browser;
    MStartWnd window;
    window.show();
    window.helpButton()->click();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.at(0), QUrl(g_config.webUrl));

    // A second visible frame shows that closing the start window ends the loop with 0 even while
    // another window is open.
    MBaseFrame other(false);
    other.show();
    // The close click is queued to run inside the loop below; if it did not end the loop, the 60
    // second timer would exit with 7 and the check would fail.
    QTimer::singleShot(50, window.closeButton(), &QPushButton::click);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
