/*
 * Tests the About box and the start guide dialog. Each About case sets the name and links in
 * g_config, then checks the title, sizes and label texts, and checks that Close deletes the box.
 * GuideTest saves showStartHint as 0 before each test and runs the guide modally. A timer callback
 * acts on the guide once it is shown, and the stored hint is read back by reloading the settings
 * file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "DialogTestSupport.h"
#include "shell/MAbout.h"
#include "shell/MConfig.h"
#include "shell/MHintDlg.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

namespace {

// Collects the text of every QLabel below the dialog, so a check can find a text without knowing
// which label shows it.
QStringList labelTexts(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST(About, ShowsTheConfiguredNamesAndLinks)
{
    struct Case {
        QString web;
        QString support;
        QString webLink;
        QString supportLink;
    };
    // The second case, with an empty web address and email, expects the links to be built anyway:
    // an empty href, and a bare "mailto:".
    for (const Case& c : {Case{QStringLiteral("https://vorlin.example"), QStringLiteral("help@vorlin.example"),
                               QStringLiteral("<a href='https://vorlin.example' style='color:#00209f;'>https://vorlin.example</a>"),
                               QStringLiteral("<a href='mailto:help@vorlin.example' style='color:#00209f;'>help@vorlin.example</a>")},
                          Case{QString(), QString(), QStringLiteral("<a href='' style='color:#00209f;'></a>"),
                               QStringLiteral("<a href='mailto:' style='color:#00209f;'></a>")}}) {
        g_config.appName = QStringLiteral("Harnoft");
        g_config.webUrl = c.web;
        g_config.supportEmail = c.support;
        QPointer<MAbout> about = new MAbout();
        about->show();
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Harnoft"));
        EXPECT_EQ(about->size(), QSize(600, 350));
        auto* banner = about->findChild<QLabel*>(QStringLiteral("aboutImage"));
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->text(), QStringLiteral("Harnoft"));
        EXPECT_EQ(banner->size(), QSize(540, 50));
        const QStringList texts = labelTexts(about);
        EXPECT_TRUE(texts.contains(c.webLink));
        EXPECT_TRUE(texts.contains(c.supportLink));
        // The text must match exactly, including its two trailing spaces.
        EXPECT_TRUE(texts.contains(QStringLiteral("Version:  ")));
        EXPECT_TRUE(texts.contains(fileVersionString(QCoreApplication::applicationFilePath())));
        // At least one label must contain the current year, as read when the test runs.
        EXPECT_FALSE(texts.filter(QString::number(QDate::currentDate().year())).isEmpty());
        EXPECT_TRUE(about->okButton()->isVisible());
        EXPECT_EQ(about->okButton()->text(), QStringLiteral("&Close"));
        // Close must schedule deletion. Flushing deferred deletes then nulls the QPointer, which
        // shows that the box deletes itself when closed.
        about->okButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(about.isNull());
    }
}

class GuideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading first keeps the other stored fields. Saving showStartHint as 0 gives each test
        // the same starting value in the file.
        loadConfig();
        g_config.showStartHint = 0;
        ASSERT_TRUE(saveConfig());
    }

    // Runs the guide modally; `act` runs once it is shown. Returns exec's result.
    int run(std::function<void(MHintDlg*)> act)
    {
        QPointer<MHintDlg> guide = new MHintDlg();
        // The action runs 100 ms later, inside exec's event loop. The QPointer check skips it if
        // the guide is already gone.
        QTimer::singleShot(100, [guide, act] {
            if (guide)
                act(guide);
        });
        // exec blocks until the action closes the guide, so every action must end with a close or
        // a reject.
        return guide->exec();
    }

    int storedHint()
    {
        // Setting 99 before loading proves that the returned value came from the file and not from
        // memory.
        g_config.showStartHint = 99;
        loadConfig();
        return g_config.showStartHint;
    }
};

TEST_F(GuideTest, ClosePlacesTheSettingOnlyWhenAsked)
{
    struct Case {
        bool checked;
        bool escape;
        int result;
        int stored;
    };
    // Unchecked Close gives result 1 and keeps 0. Checked but rejected gives 0 and keeps 0.
    // Checked Close gives 1 and stores -1. So only Close with the box ticked stores the setting.
    for (const Case& c : {Case{false, false, 1, 0}, Case{true, true, 0, 0}, Case{true, false, 1, -1}}) {
        const int result = run([c](MHintDlg* guide) {
            guide->dontShowBox()->setChecked(c.checked);
            if (c.escape)
                guide->reject();
            else
                guide->closeButton()->click();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(storedHint(), c.stored);
    }
}

TEST_F(GuideTest, IsLaidOutInPlainPixels)
{
    run([](MHintDlg* guide) {
        EXPECT_EQ(guide->size(), QSize(566, 450));
        EXPECT_FALSE(guide->windowFlags() & Qt::WindowStaysOnTopHint);
        // The message panel is centred: x is (566 - width) / 2 at a fixed top of 155.
        EXPECT_EQ(guide->messagePanel()->pos(), QPoint((566 - guide->messagePanel()->width()) / 2, 155));
        EXPECT_EQ(guide->messagePanel()->height(), 200);
        EXPECT_EQ(guide->buttonPanel()->geometry(), QRect(0, 355, 566, 50));
        EXPECT_EQ(guide->dontShowBox()->pos(), QPoint(30, 405));
        EXPECT_EQ(guide->closeButton()->objectName(), QStringLiteral("HintClose"));
        EXPECT_EQ(guide->guideButton()->objectName(), QStringLiteral("HintNav"));
        EXPECT_EQ(guide->guideButton()->text(), QStringLiteral("READ SETP-BY-STEP GUIDE"));
        EXPECT_TRUE(labelTexts(guide).contains(QStringLiteral("4. Add Transitions & Effects ")));
        guide->reject();
    });
}

TEST_F(GuideTest, GuideButtonOpensTheTutorialEveryTime)
{
    // While it lives, the recorder takes http, https and mailto opens in place of the browser.
    UrlRecorder browser;
    const int result = run([](MHintDlg* guide) {
        guide->dontShowBox()->setChecked(true);
        // Two clicks must give two recorded URLs, and the guide must stay open after them.
        guide->guideButton()->click();
        guide->guideButton()->click();
        EXPECT_TRUE(guide->isVisible());
        guide->reject();
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(browser.urls.size(), 2);
    EXPECT_TRUE(browser.urls.at(0).toString().endsWith(QStringLiteral("tutorials-quick-start.html")));
    // The box was ticked, but the guide was rejected, so the stored hint stays 0.
    EXPECT_EQ(storedHint(), 0);
}

} // namespace
