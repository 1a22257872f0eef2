/*
 * Checks the wizard's music step page. It tests that the page shows the library's music list with
 * its player and add tile. It also tests that addThemeMusic puts the current theme's own music
 * file into that list exactly once, and does nothing when there is no theme or the theme has no
 * music. The musicFiles helper turns the list into file paths so each test can compare the list
 * before and after a call.
 */
#include <QDir>

#include "WizardFixture.h"
#include "easymode/MMusicPanel.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MMusicContorl.h"
#include "library/MResourcePanel.h"

namespace {

class MusicStep : public WizardTest {
protected:
    // Reads getItems(false) from the music list view of the page's resource panel and keeps each
    // tile's file path in list order, so a newly added tile can be checked with last().
    QStringList musicFiles(MMusicPanel& page)
    {
        QStringList files;
        for (MListViewItem* tile : *page.resourcePanel()->getListView(ResTypeMusic)->getItems(false))
            files << tile->itemData->getFilePath();
        return files;
    }
};

} // namespace

TEST_F(MusicStep, ShowsTheLibrarysMusicPageWithItsPlayerAndAddTile)
{
    MMusicPanel page;
    page.show();
    EXPECT_EQ(page.objectName(), "mmusicpanel");
    MResourcePanel* library = page.resourcePanel();
    EXPECT_EQ(library->objectName(), "MusicResoucePanel");
    EXPECT_TRUE(page.isAncestorOf(library));
    EXPECT_EQ(library->currentType(), ResTypeMusic);
    EXPECT_FALSE(library->musicControl()->isHidden());
    EXPECT_FALSE(library->getListView(ResTypeMusic)->addItemButton()->isHidden());
}

TEST_F(MusicStep, PutsTheThemesOwnMusicIntoTheLibraryOnce)
{
    MediaFixtures::ToneSpec tone;
    MThemeTemplate* theme = installedTheme(QStringLiteral("m"), QStringLiteral("music/theme.wav"));
    // The tone is written at the theme folder plus audioFile, which is music/theme.wav, so the
    // music subfolder has to exist before makeTone writes into it.
    QDir().mkpath(theme->folder + QStringLiteral("music"));
    ASSERT_TRUE(MediaFixtures::makeTone(theme->folder + theme->audioFile, tone));
    easyModeXml->theme = theme;

    MMusicPanel page;
    page.show();
    const QStringList before = musicFiles(page);
    page.addThemeMusic();
    // The new tile is awaited by polling until the count grows by exactly one. The path is
    // compared in native separator form, the form the tile's file path is checked against.
    ASSERT_TRUE(waitUntil([&] { return musicFiles(page).size() == before.size() + 1; }));
    EXPECT_EQ(musicFiles(page).last(), QDir::toNativeSeparators(theme->folder + theme->audioFile));

    // A second call for the same theme must not add a duplicate. The fixed wait gives any late
    // addition time to show up before the count is checked.
    page.addThemeMusic();
    QTest::qWait(100);
    EXPECT_EQ(musicFiles(page).size(), before.size() + 1);
    page.stopMusic();
}

TEST_F(MusicStep, AThemeWithoutMusicOrNoThemeLeavesTheLibraryAlone)
{
    MMusicPanel page;
    page.show();
    const QStringList before = musicFiles(page);
    // The first call runs with no theme set, and the second with a theme made without an audio
    // file. Neither may change the list.
    page.addThemeMusic();
    easyModeXml->theme = installedTheme(QStringLiteral("quiet"));
    page.addThemeMusic();
    QTest::qWait(100);
    EXPECT_EQ(musicFiles(page), before);
}
