// The sign-in dialog and its web view on pages of the fake service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <memory>

#include "FakeUploadService.h"
#include "export/MLoginDlg.h"
#include "export/WebAxWidget.h"
#include "shell/Logging.h"

namespace {

class MLoginDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isRunning());
        useWebEngineUnderTest();
        // The QPointer goes null once the dialog is deleted. Tests use this to tell whether
        // closing destroyed it, and TearDown closes it only while it still exists.
        dialog = new MLoginDlg(1056, 640);
    }
    void TearDown() override
    {
        if (dialog)
            dialog->close();
    }

    FakeUploadService service;
    QPointer<MLoginDlg> dialog;
};

TEST_F(MLoginDlgTest, ReportsEachCompletedLoadOnceWithItsAddress)
{
    QSignalSpy urls(dialog.data(), &MLoginDlg::urlChanged);
    dialog->show();
    dialog->openUrl(service.base() + QStringLiteral("/links.html"));
    // The first report belongs to the first completed load.
    ASSERT_TRUE(waitFor([&] { return urls.size() == 1; }, 30000));
    EXPECT_EQ(urls.at(0).at(0).toString(), service.base() + QStringLiteral("/links.html"));
    // The link leads through a redirect: one report, with the address the page ended at.
    dialog->webView()->view()->page()->runJavaScript(QStringLiteral("document.getElementById('go').click()"));
    ASSERT_TRUE(waitFor([&] { return urls.size() == 2; }, 30000));
    // A 300 ms pause, so that a late extra report for the redirect hop would arrive before the
    // count is checked.
    waitFor([] { return false; }, 300);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(1).at(0).toString(), service.base() + QStringLiteral("/youtube.html?from=hop"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Authorize page"));
    EXPECT_EQ(dialog->minimumSize(), QSize(1056, 640));
    EXPECT_EQ(dialog->webView()->objectName(), QStringLiteral("WebBrowser"));
}

TEST_F(MLoginDlgTest, TypedTextReachesThePage)
{
    QSignalSpy titles(dialog->webView(), &WebAxWidget::TitleChange);
    QSignalSpy urls(dialog.data(), &MLoginDlg::urlChanged);
    dialog->show();
    dialog->openUrl(service.base() + QStringLiteral("/input.html"));
    ASSERT_TRUE(waitFor([&] { return !urls.isEmpty(); }, 30000));
    // Both window activation and widget focus are needed before key events reach the page.
    dialog->activateWindow();
    dialog->webView()->setFocus();
    // The page runs its script when it gets to it: the keys go out once the field has the focus.
    const auto focused = std::make_shared<bool>(false);
    dialog->webView()->view()->page()->runJavaScript(
        QStringLiteral("document.getElementById('field').focus(); document.activeElement.id"),
        [focused](const QVariant& id) { *focused = id.toString() == QLatin1String("field"); });
    ASSERT_TRUE(waitFor([focused] { return *focused; }, 30000));
    // Keys go to the view's focus proxy, the child widget that actually takes input.
    QWidget* target = dialog->webView()->view()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, QStringLiteral("abc"));
    // The page is expected to put the field's content into its title as "typed:" plus the text.
    ASSERT_TRUE(waitFor([&] { return !titles.isEmpty() && titles.last().at(0).toString() == QStringLiteral("typed:abc"); },
                        30000));
    // Escape belongs to the page too: the dialog stays open.
    QTest::keyClick(target, Qt::Key_Escape);
    // Gives a close, if one were triggered by Escape, time to delete the dialog.
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(dialog.isNull());
}

TEST_F(MLoginDlgTest, AlertsShowNothingAndClosingReportsNothing)
{
    QSignalSpy titles(dialog->webView(), &WebAxWidget::TitleChange);
    QSignalSpy urls(dialog.data(), &MLoginDlg::urlChanged);
    dialog->show();
    // The window count is taken before the load, so an alert shown as a dialog would appear as an
    // extra top-level widget.
    const int windows = QApplication::topLevelWidgets().size();
    dialog->openUrl(service.base() + QStringLiteral("/alert.html"));
    ASSERT_TRUE(waitFor([&] {
        return !titles.isEmpty() && titles.last().at(0).toString() == QStringLiteral("after-alert");
    }, 30000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    // Waits for the load report, if any, before taking the count that closing must not change.
    waitFor([&] { return !urls.isEmpty(); }, 30000);
    const int reported = urls.size();
    dialog->close();
    // Closing deletes the dialog, which nulls the QPointer; no url report may follow.
    ASSERT_TRUE(waitFor([&] { return dialog.isNull(); }, 30000));
    EXPECT_EQ(urls.size(), reported);
}

class MLoginDlgTlsTest : public ::testing::Test
{
protected:
    // The service serves a freshly made self-signed certificate, which the web view has not been
    // told to accept.
    FakeUploadService service{true};
};

TEST_F(MLoginDlgTlsTest, AnUntrustedCertificateFailsTheLoad)
{
    ASSERT_TRUE(service.isRunning());
    useWebEngineUnderTest();
    // Sends Qt messages to the day log, so the refusal line can be read back; the handler is
    // removed at the end.
    logFilePath(QString());
    qInstallMessageHandler(logMessageHandler);
    QPointer<MLoginDlg> dialog = new MLoginDlg(1056, 640);
    QSignalSpy titles(dialog->webView(), &WebAxWidget::TitleChange);
    QSignalSpy urls(dialog.data(), &MLoginDlg::urlChanged);
    dialog->show();
    dialog->openUrl(service.base() + QStringLiteral("/links.html?state=abc"));
    // A url report still comes for the failed load. No title "Links" shows the page itself never
    // rendered.
    ASSERT_TRUE(waitFor([&] { return !urls.isEmpty(); }, 30000));
    for (const QList<QVariant>& title : titles)
        EXPECT_NE(title.at(0).toString(), QStringLiteral("Links"));
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Web:certificate refused for ") + service.base()));
    // The query value "abc" from the address must not reach the log.
    EXPECT_FALSE(log.contains(QStringLiteral("abc")));
    qInstallMessageHandler(nullptr);
    dialog->close();
}

} // namespace
