/*
 * Tests the theme step panel over two themes: A installed with a picture and a sample page, B
 * listed but not downloaded and pointing at an http address that the download refuses. The tests
 * cover choosing the remembered theme once tiles have loaded, offering the download menu for a
 * remembered theme that is missing, double-clicks that show a sample page or start a quiet
 * download, declining to replace an installed theme, and the notice shown when no theme is
 * installed. Tiles load after the panel is shown, so each test waits with waitUntil for the tile
 * count or the chosen theme before acting.
 */
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebEngineView>

#include "LogCapture.h"
#include "WizardFixture.h"
#include "easymode/MThemePanel.h"
#include "export/WebAxWidget.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/SharedConstants.h"

namespace {

// The theme step over two themes: "A" installed, with its picture in the app data folder and
// a sample page; "B" not downloaded yet.
class ThemePage : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        a = installedTheme(QStringLiteral("A"));
        // A relative thumbnail, resolved against the app data folder where the picture is made
        // below.
        a->thumbnail = QStringLiteral("thumbs/a.png");
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(appData + QStringLiteral("/thumbs"));
        ASSERT_TRUE(MediaFixtures::makePicture(appData + QLatin1Char('/') + a->thumbnail, QSize(60, 40), Qt::red));
        const QString page = folder.filePath(QStringLiteral("sample.html"));
        QFile html(page);
        ASSERT_TRUE(html.open(QIODevice::WriteOnly));
        html.write("<html><body>sample</body></html>");
        html.close();
        a->sampleUrl = QUrl::fromLocalFile(page).toString();

        b = installedTheme(QStringLiteral("B"));
        // Removing the main file and clearing the flag makes B a listed theme that is not
        // downloaded.
        QFile::remove(b->filePath);
        b->installed = false;
        b->thumbnail = QStringLiteral("thumbs/missing.png");
        // An http address, which the download refuses before connecting, so a download of B always
        // fails.
        b->downloadUrl = QStringLiteral("http://127.0.0.1:9/b.zip");
    }

    MListViewItem* tileOf(MThemePanel& panel, const MThemeTemplate* theme)
    {
        // Null when no tile carries the theme.
        for (MListViewItem* tile : *panel.listView()->getItems(false)) {
            if (MThemePanel::themeOf(tile) == theme)
                return tile;
        }
        return nullptr;
    }
    bool waitForTiles(MThemePanel& panel)
    {
        // Two tiles, one per theme, mean loading is done.
        return waitUntil([&] { return panel.listView()->getItems(false)->size() == 2; });
    }

    MThemeTemplate* a = nullptr;
    MThemeTemplate* b = nullptr;
};

} // namespace

TEST_F(ThemePage, ChoosesTheRememberedInstalledThemeOnceItsTilesHaveLoaded)
{
    g_config.lastTemplateId = QStringLiteral("A");
    MThemePanel panel;
    panel.show();
    QSignalSpy chosen(&panel, &MThemePanel::themeSelectedSign);
    ASSERT_TRUE(waitUntil([] { return easyModeXml->theme != nullptr; }));
    EXPECT_EQ(easyModeXml->theme, a);
    // The theme folder is the main file's folder with a trailing slash.
    EXPECT_EQ(easyModeXml->themeFolder, QFileInfo(a->filePath).path() + "/");
    EXPECT_EQ(chosen.count(), 1);

    // Tiles: the installed theme's picture, the placeholder for the one without a picture.
    MListViewItem* tileA = tileOf(panel, a);
    MListViewItem* tileB = tileOf(panel, b);
    ASSERT_TRUE(tileA && tileB);
    EXPECT_EQ(tileA->itemData->objectName(), "ThemeItem");
    EXPECT_EQ(QFileInfo(tileA->itemData->getThumbnailPath(0)).fileName(), "a.png");
    // B's picture does not exist, so its tile shows the default download image.
    EXPECT_EQ(tileB->itemData->getThumbnailPath(0), DEFAULT_DOWNLOAD_IMAGE);

    // The chosen theme selected again changes nothing.
    panel.themeSelect(tileA);
    QApplication::processEvents();
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(ThemePage, ARememberedThemeThatIsNotInstalledOffersItsDownloadInstead)
{
    g_config.lastTemplateId = QStringLiteral("B");
    MThemePanel panel;
    panel.show();
    // Instead of choosing B, the panel opens its menu on B's tile.
    ASSERT_TRUE(waitUntil([&] { return panel.menu()->isVisible(); }));
    MListViewItem* tileB = tileOf(panel, b);
    EXPECT_EQ(panel.menuItem(), tileB);
    EXPECT_FALSE(tileB->isSelected());
    EXPECT_EQ(easyModeXml->theme, nullptr);
    EXPECT_EQ(panel.downloadAction()->text(), "Download & Install Theme");
    panel.menu()->hide();
}

TEST_F(ThemePage, ADoubleClickShowsTheSamplePageOfAnInstalledTheme)
{
    MThemePanel panel;
    panel.show();
    ASSERT_TRUE(waitForTiles(panel));
    QSignalSpy loaded(panel.webView(), &WebAxWidget::NavigateComplete);
    panel.itemDbClick(tileOf(panel, a));
    // Up to 20 s, since the web engine loads the page on its own.
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }, 20000));
    EXPECT_EQ(panel.webView()->view()->url().toString(), a->sampleUrl);
}

TEST_F(ThemePage, ADoubleClickDownloadsAMissingThemeWithoutAskingAndAFailureStaysQuiet)
{
    MThemePanel panel;
    panel.show();
    ASSERT_TRUE(waitForTiles(panel));
    MListViewItem* tileB = tileOf(panel, b);
    LogCapture log;
    panel.itemDbClick(tileB);
    // The tile is disabled while its download runs and enabled again when it ends.
    EXPECT_FALSE(tileB->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return tileB->isEnabled(); }));
    // Failure after a double-click raises no box; only the log shows the refused address.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(b->installed);
    EXPECT_EQ(easyModeXml->theme, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("not an https address")));
}

TEST_F(ThemePage, NoToReplacingAnInstalledThemeChangesNothing)
{
    g_config.lastTemplateId = QStringLiteral("A");
    MThemePanel panel;
    panel.show();
    ASSERT_TRUE(waitUntil([] { return easyModeXml->theme != nullptr; }));
    MListViewItem* tileA = tileOf(panel, a);
    // The question box gets the answer -1, which must act as a refusal.
    boxAnswer = -1;
    panel.downloadTheme(tileA);
    // Exactly one box, recorded as title and text joined by " / ".
    EXPECT_EQ(boxes, QStringList{"Download theme / The theme is installed in your system,do you want to download "
                                 "and replace it?"});
    EXPECT_TRUE(tileA->isEnabled());
    EXPECT_TRUE(tileA->isSelected());
    EXPECT_EQ(easyModeXml->theme, a);
    EXPECT_TRUE(QFile::exists(a->filePath));
}

// While no theme is installed the step says so and how to get one, in place of an empty web
// view (a blank white box); an installed theme takes the notice away.
TEST_F(WizardTest, TheThemeStepSaysWhenNoThemeIsInstalledAndHowToGetOne)
{
    const struct {
        const char* what;
        int listed;
        bool installed;
        const char* says; // empty: no notice
    } cases[] = {
        {"a fresh data folder: no catalogue", 0, false, "template.ini"},
        {"themes listed, none downloaded", 2, false, "Download & Install Theme"},
        {"one theme installed", 2, true, ""},
    };
    for (const auto& row : cases) {
        for (int n = 0; n < row.listed; ++n) {
            MThemeTemplate* theme = installedTheme(QStringLiteral("T%1").arg(n));
            // Only T0 keeps its main file, and only in the installed row.
            const bool keep = row.installed && n == 0;
            if (!keep) {
                QFile::remove(theme->filePath);
                theme->installed = false;
            }
        }
        MThemePanel panel;
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel)) << row.what;
        EXPECT_TRUE(waitUntil([&] { return panel.listView()->getItems(false)->size() == row.listed; })) << row.what;
        const QString says = QString::fromLatin1(row.says);
        EXPECT_EQ(panel.noThemeNotice()->isVisible(), !says.isEmpty()) << row.what;
        if (!says.isEmpty()) {
            EXPECT_TRUE(panel.noThemeNotice()->text().startsWith(QStringLiteral("No theme is installed")))
                << row.what;
            EXPECT_TRUE(panel.noThemeNotice()->text().contains(says)) << row.what;
        }
        // Expected hidden in every row, including the installed one, where no theme has been
        // chosen yet.
        EXPECT_FALSE(panel.webView()->isVisible()) << row.what << ": an empty web view is a blank white box";
        // Clearing the list lets the next row start from its own themes; names T0 and T1 are
        // reused.
        themeTemplateList.clear();
    }
}
