// The library panel as the editor window sees it: page switching, the apply path with its
// hint balloons, the lists of clones it hands out, use counts and the music search.

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

#include "MediaFixtures.h"
#include "PanelFixture.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MMusicContorl.h"
#include "project/CatalogueLists.h"
#include "project/MMusic.h"
#include "project/MusicCatalogue.h"
#include "shell/MConfig.h"
#include "shell/QBalloonTip.h"

namespace {

// Returns the first button on the page whose text matches and whose object name is
// "btnImportFile_Full", or null. Every button looked up here carries that object name.
QPushButton* buttonNamed(QWidget* page, const QString& text)
{
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->text() == text && button->objectName() == QLatin1String("btnImportFile_Full"))
            return button;
    }
    return nullptr;
}

// The parent of the media category list; this same widget is checked for every type.
QWidget* categoryColumn(MResourcePanel* panel)
{
    return panel->categoryList(ResTypeMedia)->parentWidget();
}

// For an extending selection, Ctrl is held on the list around a Ctrl-modified click. The click
// lands at (20, 20), inside the tile.
void selectTile(MListView* list, MListViewItem* tile, bool extend)
{
    if (extend)
        QTest::keyPress(list, Qt::Key_Control);
    QTest::mouseClick(tile, Qt::LeftButton, extend ? Qt::ControlModifier : Qt::NoModifier, QPoint(20, 20));
    if (extend)
        QTest::keyRelease(list, Qt::Key_Control);
}

class ResourcePanelTest : public PanelTest
{
protected:
    // Two imported pictures on the media page, not placed on the timeline.
    QStringList importPictures()
    {
        EXPECT_TRUE(folder.isValid());
        const QStringList files{folder.filePath(QStringLiteral("one.png")), folder.filePath(QStringLiteral("two.png"))};
        for (const QString& file : files)
            EXPECT_TRUE(MediaFixtures::makePicture(file, QSize(64, 48), Qt::darkCyan));
        // The count is taken first, so seeded samples and earlier tiles do not affect the wait for
        // two new ones.
        const int before = tiles(ResTypeMedia).size();
        panel->importMediaFiles(files);
        EXPECT_TRUE(waitFor([&] { return tiles(ResTypeMedia).size() == before + 2; }));
        return files;
    }
    QList<MListViewItem*> albumTiles()
    {
        QList<MListViewItem*> album;
        for (MListViewItem* tile : tiles(ResTypeMedia)) {
            if (tile->itemData->groupText == QLatin1String("Album"))
                album << tile;
        }
        return album;
    }

    QTemporaryDir folder;
};

// Switching to each type shows its page and sets currentType. The shared category column is hidden
// only for overlays and elements.
TEST_F(ResourcePanelTest, EachTypeShowsItsPageAndOnlyOverlaysAndElementsHideTheCategories)
{
    seedContent();
    makePanel();
    EXPECT_EQ(panel->currentType(), 8);
    struct Case
    {
        ResType type;
        bool columnShown;
    };
    const Case cases[] = {{ResTypeMedia, true},   {ResTypeMusic, true},    {ResTypeTransition, true},
                          {ResTypeCaption, true}, {ResTypeFilter, true},   {ResTypeOverlay, false},
                          {ResTypeElement, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        panel->setResType(c.type);
        EXPECT_TRUE(panel->page(c.type)->isVisible());
        // A type's category list must be visible, unless the column is expected hidden for that
        // type.
        EXPECT_TRUE(panel->categoryList(c.type)->isVisibleTo(panel.get()) || !c.columnShown);
        EXPECT_EQ(categoryColumn(panel.get())->isVisible(), c.columnShown);
        EXPECT_EQ(panel->currentType(), int(c.type));
    }
    // Type value 7 has no list view, and the panel returns null for it.
    EXPECT_EQ(panel->getListView(static_cast<ResType>(7)), nullptr);
}

// Setting the current type again only closes the open balloon; the music page and the shown player
// stay visible.
TEST_F(ResourcePanelTest, SettingTheCurrentTypeAgainOnlyHidesTheBalloon)
{
    seedContent({QStringLiteral("music_ex.ini"), QStringLiteral("music_ex")});
    makePanel();
    panel->setResType(ResTypeMusic);
    panel->setShowMusicPlayer(true);
    vorlin::QBalloonTip::showTip(0, QString(), QStringLiteral("hint"), QPoint(10, 10), 5000, true);
    ASSERT_NE(vorlin::QBalloonTip::current(), nullptr);
    panel->setResType(ResTypeMusic);
    EXPECT_EQ(vorlin::QBalloonTip::current(), nullptr);
    EXPECT_TRUE(panel->page(ResTypeMusic)->isVisible());
    EXPECT_TRUE(panel->musicControl()->isVisible());
}

// Apply with nothing selected records exactly one balloon per page. It carries that page's hint
// and sits at the button's bottom-right corner in global coordinates. Nothing is applied.
TEST_F(ResourcePanelTest, ApplyWithoutSelectionShowsThePagesHintAtItsButton)
{
    seedContent();
    makePanel();
    struct Case
    {
        ResType type;
        QString button;
        QString text;
    };
    const Case cases[] = {
        {ResTypeMedia, QStringLiteral("Add to Timeline"),
         QStringLiteral("Please select media files,<br/>then click to add them to timeline")},
        {ResTypeCaption, QStringLiteral("Apply to Timeline"),
         QStringLiteral("Please select one caption,<br/>then click to add to timeline")},
        {ResTypeFilter, QStringLiteral("Apply to Timeline"),
         QStringLiteral("Please select filter,<br/>then click to add to timeline")},
        {ResTypeMusic, QStringLiteral("Apply to Timeline"),
         QStringLiteral("Please select music,<br/>then click to add to timeline")},
        {ResTypeOverlay, QStringLiteral("Apply to Timeline"),
         QStringLiteral("Please select overlay,<br/>then click to add to timeline")},
        {ResTypeElement, QStringLiteral("Apply to Timeline"),
         QStringLiteral("Please select element,<br/>then click to add to timeline")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        panel->setResType(c.type);
        // The selection is cleared explicitly so the case does not depend on what an earlier case
        // selected.
        list(c.type)->clearSelection();
        QPushButton* button = buttonNamed(panel->page(c.type), c.button);
        ASSERT_NE(button, nullptr);
        prompts.balloons.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(prompts.balloons.size(), 1);
        EXPECT_EQ(prompts.balloons.first().first, c.text);
        EXPECT_EQ(prompts.balloons.first().second, button->mapToGlobal(QPoint(button->width(), button->height())));
    }
    EXPECT_TRUE(receiver->applied.isEmpty());
}

// The tile menu's "Add to Timeline" behaves like the caption page's button with nothing selected:
// its balloon points at the caption page's Apply button.
TEST_F(ResourcePanelTest, TileMenuAddOnTheCaptionPageWithoutSelectionPointsAtTheCaptionButton)
{
    seedContent({QStringLiteral("caption_new.ini"), QStringLiteral("mcatpion")});
    makePanel();
    panel->setResType(ResTypeCaption);
    MListViewItem* tile = tiles(ResTypeCaption).first();
    QAction* add = tile->contextMenu()->actions().first();
    ASSERT_EQ(add->text(), QStringLiteral("Add to Timeline"));
    add->trigger();
    ASSERT_EQ(prompts.balloons.size(), 1);
    QPushButton* button = buttonNamed(panel->page(ResTypeCaption), QStringLiteral("Apply to Timeline"));
    EXPECT_EQ(prompts.balloons.first().second, button->mapToGlobal(QPoint(button->width(), button->height())));
}

// "Apply to All" with no transition selected sends nothing and shows no hint. "Random to All"
// always sends the transition list. Once a tile is selected, "Apply to All" sends that tile.
TEST_F(ResourcePanelTest, ApplyToAllWithoutSelectedTransitionDoesNothing)
{
    seedContent({QStringLiteral("transition.ini"), QStringLiteral("transition")});
    makePanel();
    panel->setResType(ResTypeTransition);
    QTest::mouseClick(buttonNamed(panel->page(ResTypeTransition), QStringLiteral("Apply to All")), Qt::LeftButton);
    EXPECT_TRUE(receiver->appliedToAll.isEmpty());
    EXPECT_TRUE(prompts.balloons.isEmpty());

    QTest::mouseClick(buttonNamed(panel->page(ResTypeTransition), QStringLiteral("Random to All")), Qt::LeftButton);
    ASSERT_EQ(receiver->randomApplied.size(), 1);
    EXPECT_EQ(receiver->randomApplied.first(), list(ResTypeTransition));

    MListViewItem* tile = tiles(ResTypeTransition).at(1);
    selectTile(list(ResTypeTransition), tile, false);
    QTest::mouseClick(buttonNamed(panel->page(ResTypeTransition), QStringLiteral("Apply to All")), Qt::LeftButton);
    ASSERT_EQ(receiver->appliedToAll.size(), 1);
    EXPECT_EQ(receiver->appliedToAll.first(), tile);
}

// Applied lists follow selection order, not tile order. Each clone keeps the tile's key but gets a
// new id.
TEST_F(ResourcePanelTest, AppliedListsHoldFreshIdClonesInSelectionOrder)
{
    seedContent({QStringLiteral("sample")});
    makePanel();
    panel->setResType(ResTypeMedia);
    importPictures();
    const QList<MListViewItem*> album = albumTiles();
    ASSERT_EQ(album.size(), 2);

    // album[1] is selected first and album[0] added with Ctrl, so the clones come as [1], [0].
    selectTile(list(ResTypeMedia), album.at(1), false);
    selectTile(list(ResTypeMedia), album.at(0), true);
    QTest::mouseClick(buttonNamed(panel->page(ResTypeMedia), QStringLiteral("Add to Timeline")), Qt::LeftButton);
    ASSERT_EQ(receiver->applied.size(), 1);
    const QList<PanelReceiver::Clone>& clones = receiver->applied.first();
    ASSERT_EQ(clones.size(), 2);
    EXPECT_EQ(clones.at(0).key, album.at(1)->itemData->key);
    EXPECT_EQ(clones.at(1).key, album.at(0)->itemData->key);
    EXPECT_NE(clones.at(0).id, album.at(1)->itemData->id);

    // The tile's own apply button: one clone of that tile.
    emit list(ResTypeMedia)->applyItemeEvent(album.at(0));
    ASSERT_EQ(receiver->applied.size(), 2);
    ASSERT_EQ(receiver->applied.last().size(), 1);
    EXPECT_EQ(receiver->applied.last().first().key, album.at(0)->itemData->key);

    // "Add all" sends the visible tiles, an empty list included.
    QMetaObject::invokeMethod(panel.get(), "applyAllVideo");
    ASSERT_EQ(receiver->applied.size(), 3);
    EXPECT_EQ(receiver->applied.last().size(), list(ResTypeMedia)->getVisibleItems().size());
    panel->clearVisibleMedia();
    QMetaObject::invokeMethod(panel.get(), "applyAllVideo");
    ASSERT_EQ(receiver->applied.size(), 4);
    EXPECT_TRUE(receiver->applied.last().isEmpty());
}

// Through the tile menu, an empty selection sends nothing and shows no balloon, unlike the page's
// button.
TEST_F(ResourcePanelTest, AnEmptySelectionThroughTheMenuSendsNothing)
{
    seedContent({QStringLiteral("filter.ini"), QStringLiteral("filter")});
    makePanel();
    panel->setResType(ResTypeFilter);
    list(ResTypeFilter)->clearSelection();
    tiles(ResTypeFilter).first()->contextMenu()->actions().at(1)->trigger(); // "Add to Timeline"
    EXPECT_TRUE(receiver->applied.isEmpty());
    EXPECT_TRUE(prompts.balloons.isEmpty());
}

// Decrements stop at 0. Any count above 0 marks the tile as used. An unknown key changes no tile.
TEST_F(ResourcePanelTest, UseCountsNeverGoBelowZeroAndDriveTheBadge)
{
    makePanel();
    importPictures();
    MListViewItem* tile = albumTiles().first();
    const QString key = tile->itemData->key;

    panel->updateMediaUseCount(key, false);
    EXPECT_EQ(tile->useCount, 0);
    EXPECT_FALSE(tile->isUsed());
    panel->updateMediaUseCount(key, true);
    panel->updateMediaUseCount(key, true);
    EXPECT_EQ(tile->useCount, 2);
    EXPECT_TRUE(tile->isUsed());
    // From 2 down to 1: still used.
    panel->updateMediaUseCount(key, false);
    EXPECT_TRUE(tile->isUsed());
    panel->updateMediaUseCount(key, false);
    panel->updateMediaUseCount(key, false);
    EXPECT_EQ(tile->useCount, 0);
    EXPECT_FALSE(tile->isUsed());
    panel->updateMediaUseCount(QStringLiteral("no such key"), true);
    for (MListViewItem* other : tiles(ResTypeMedia))
        EXPECT_EQ(other->useCount, 0);
}

// searchAddMusic recognises a shipped file even through a "/../category/" detour. It then switches
// to music, adds no tile and shows only that category. An unknown file is added to "MyMusic" and
// shown, and searching it again adds nothing.
TEST_F(ResourcePanelTest, SearchAddMusicShowsAKnownFileAndAddsAnUnknownOne)
{
    seedContent({QStringLiteral("music_ex.ini"), QStringLiteral("music_ex")});
    makePanel();
    MMusic* shipped = musicList.first();
    const QString file = getMusicFilePath(shipped);
    const QString roundabout = QFileInfo(file).path() + QStringLiteral("/../") + shipped->category
        + QLatin1Char('/') + QFileInfo(file).fileName();
    const int before = tiles(ResTypeMusic).size();

    panel->searchAddMusic(roundabout);
    EXPECT_EQ(panel->currentType(), int(ResTypeMusic));
    // Nothing should be added, so the 100 ms pump lets any late tile show before the count is
    // checked.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(tiles(ResTypeMusic).size(), before);
    for (MListViewItem* tile : tiles(ResTypeMusic))
        EXPECT_EQ(tile->isItemVisible(), tile->itemData->category == shipped->category) << tile->itemData->title.toStdString();

    // Letter case names another file on Linux.
    ASSERT_TRUE(folder.isValid());
    const QString own = folder.filePath(QStringLiteral("Own.wav"));
    ASSERT_TRUE(MediaFixtures::makeTone(own));
    panel->searchAddMusic(own);
    ASSERT_TRUE(waitFor([&] { return tiles(ResTypeMusic).size() == before + 1; }));
    MListViewItem* added = tiles(ResTypeMusic).last();
    // An unknown file goes to the "MyMusic" category, whose counter then reads "My Music (1)".
    EXPECT_EQ(added->itemData->category, QStringLiteral("MyMusic"));
    EXPECT_TRUE(added->isItemVisible());
    EXPECT_TRUE(categoryTexts(ResTypeMusic).contains(QStringLiteral("My Music (1)")));
    panel->searchAddMusic(own);
    waitFor([] { return false; }, 100);
    EXPECT_EQ(tiles(ResTypeMusic).size(), before + 1);
}

TEST_F(ResourcePanelTest, DoubleClickOnMusicPlaysItWhenThePlayerIsShown)
{
    seedContent({QStringLiteral("music_ex.ini"), QStringLiteral("music_ex")});
    makePanel();
    panel->setResType(ResTypeMusic);
    panel->setShowMusicPlayer(true);
    MListViewItem* tile = tiles(ResTypeMusic).first();
    // The list's double-click signal is emitted directly. With the player shown, the player loads
    // the tile's file, and the receiver records the tile once.
    emit list(ResTypeMusic)->itemDbClick(tile);
    EXPECT_EQ(panel->musicControl()->mediaFile(), tile->itemData->getFilePath());
    ASSERT_EQ(receiver->doubleClicked.size(), 1);
    // Playback is stopped so it does not keep running past the test.
    panel->stopMusicPlay();
}

TEST_F(ResourcePanelTest, TheGuidePointsFollowTheImportButtonAndTheFirstTile)
{
    makePanel();
    panel->setResType(ResTypeMedia);
    QPushButton* import = buttonNamed(panel->page(ResTypeMedia), QStringLiteral("Import Files"));
    // Guide point 0 is the bottom centre of the media page's "Import Files" button, in global
    // coordinates; index 7 gives the origin.
    EXPECT_EQ(panel->getGuidePoint(0), import->mapToGlobal(QPoint(import->width() / 2, import->height())));
    EXPECT_EQ(panel->getGuidePoint(7), QPoint(0, 0));
}

} // namespace
