// The pages of the library panel filled from the catalogues: category lists and their
// counts, filtering, the empty-state pages, the music catalogue rewrite and the tile menus.

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QStackedLayout>

#include "LogCapture.h"
#include "PanelFixture.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/CatalogueLists.h"
#include "project/MMusic.h"
#include "project/MSample.h"
#include "shell/AppFolders.h"

namespace {

class LibraryPagesTest : public PanelTest
{
protected:
    // The texts of a tile's menu down to the tile's own entries, a separator as "-".
    static QStringList menuTop(MListViewItem* tile)
    {
        // Menu actions are walked in order until the first one that belongs to the tile's own
        // menuActions, so only the page's shared entries in front of them are collected;
        // separators become "-" so their positions are compared too.
        QStringList texts;
        for (QAction* action : tile->contextMenu()->actions()) {
            if (tile->menuActions().contains(action))
                break;
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }
    // True when the page's empty state, not its list, is on show.
    bool showsEmptyPage(ResType type)
    {
        // isVisibleTo asks whether the list would show if the page were shown, so this works even
        // when the page itself is not on screen.
        return !list(type)->isVisibleTo(panel->page(type));
    }
};

TEST_F(LibraryPagesTest, CategoryListsShowTheirKeysWithCounts)
{
    // seedContent comes first; the writes below then replace its caption and transition
    // catalogues.
    seedContent();
    // Captions of kinds the editor does not know, and a transition without its picture.
    writeAppData(QStringLiteral("caption_new.ini"),
                 "[one]\nCategory=Greeting\nName=Hello\nFolder=hello\nVideo=v.mp4\nAssFile=a.ass\nNoVideo=1\n");
    // T2 and T3 name picture files that don't exist, so those two get no tiles.
    writeAppData(QStringLiteral("transition.ini"),
                 "[T1]\nEnable=1\nName=Cube\nCategory=3D\nThumImage=cube.jpg\nTransID=Trans001\n"
                 "[T2]\nEnable=1\nName=Gone\nCategory=3D\nThumImage=missing.jpg\nTransID=Trans002\n"
                 "[T3]\nEnable=1\nName=Other\nCategory=Basic\nThumImage=missing.jpg\nTransID=Trans003\n");
    makePanel();

    // The caption of the unknown Greeting category is counted nowhere, not even under All, which
    // shows 0.
    EXPECT_EQ(categoryTexts(ResTypeCaption),
              (QStringList{"All (0)", "Opener (0)", "End (0)", "Credit (0)", "Subtitle (0)", "Title (0)",
                           "Caption (0)"}));
    // The counts include all three catalogue entries, while only Cube gets a tile, so counts come
    // from the catalogue rather than from the tiles.
    EXPECT_EQ(categoryTexts(ResTypeTransition), (QStringList{"All (3)", "3D (2)", "Basic (1)"}));
    EXPECT_EQ(tiles(ResTypeTransition).size(), 1);
    EXPECT_EQ(categoryTexts(ResTypeMedia).mid(0, 3), (QStringList{"My Album (0)", "Image (0)", "Video (0)"}));
    EXPECT_EQ(categoryTexts(ResTypeMusic).mid(0, 2).last(), QStringLiteral("My Music (0)"));
    EXPECT_TRUE(categoryTexts(ResTypeMusic).first().startsWith(QStringLiteral("All (")));
    // The overlay page may have no category list at all, or only an empty All.
    EXPECT_TRUE(categoryTexts(ResTypeOverlay).isEmpty() || categoryTexts(ResTypeOverlay) == QStringList{"All (0)"});
    QListWidget* media = panel->categoryList(ResTypeMedia);
    // The row reads "My Album (0)" but carries the key "Album" under Qt::UserRole; clickCategory
    // is given keys like this one.
    EXPECT_EQ(media->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Album"));
}

TEST_F(LibraryPagesTest, ASampleShowsOnlyUnderItsOwnCategory)
{
    seedContent({QStringLiteral("sample")});
    makePanel();
    panel->setResType(ResTypeMedia);
    ASSERT_FALSE(sampleList.isEmpty());
    ASSERT_EQ(tiles(ResTypeMedia).size(), sampleList.size());
    MListViewItem* sample = tiles(ResTypeMedia).first();
    // The sample starts hidden, because the page does not open on its category.
    EXPECT_FALSE(sample->isItemVisible());

    clickCategory(ResTypeMedia, sampleList.first()->category);
    EXPECT_TRUE(sample->isItemVisible());
    EXPECT_FALSE(showsEmptyPage(ResTypeMedia));
    clickCategory(ResTypeMedia, QStringLiteral("Album"));
    // Moving to the Album hides the sample again.
    EXPECT_FALSE(sample->isItemVisible());
}

TEST_F(LibraryPagesTest, FilteringTheAlbumWithoutImportsKeepsThePageAndImageShowsTheList)
{
    makePanel();
    panel->setResType(ResTypeMedia);
    ASSERT_TRUE(showsEmptyPage(ResTypeMedia) || tiles(ResTypeMedia).isEmpty());
    // itemEmpty is called by name through the meta-object, so it must stay a slot or an invokable
    // method.
    QMetaObject::invokeMethod(list(ResTypeMedia), "itemEmpty");
    ASSERT_TRUE(showsEmptyPage(ResTypeMedia));
    clickCategory(ResTypeMedia, QStringLiteral("Album"));
    // Filtering the empty Album keeps the empty page; Image brings the list back.
    EXPECT_TRUE(showsEmptyPage(ResTypeMedia));
    clickCategory(ResTypeMedia, QStringLiteral("Image"));
    EXPECT_FALSE(showsEmptyPage(ResTypeMedia));
}

TEST_F(LibraryPagesTest, AMusicCategoryWithoutTilesShowsTheEmptyPage)
{
    seedContent({QStringLiteral("music_ex.ini"), QStringLiteral("music_ex")});
    makePanel();
    panel->setResType(ResTypeMusic);
    clickCategory(ResTypeMusic, QStringLiteral("All"));
    EXPECT_FALSE(showsEmptyPage(ResTypeMusic));
    // MyMusic is the key of the "My Music" row; with no imported music that category has no tiles.
    clickCategory(ResTypeMusic, QStringLiteral("MyMusic"));
    EXPECT_TRUE(showsEmptyPage(ResTypeMusic));
    EXPECT_TRUE(categoryTexts(ResTypeMusic).contains(QStringLiteral("My Music (0)")));
    clickCategory(ResTypeMusic, musicList.first()->category);
    EXPECT_FALSE(showsEmptyPage(ResTypeMusic));
}

TEST_F(LibraryPagesTest, UnknownMusicLengthsAreProbedAndTheCatalogueRewrittenOnce)
{
    seedContent({QStringLiteral("music_ex.ini"), QStringLiteral("music_ex")});
    const QString catalogue = appDataDir(QString()) + QStringLiteral("music_ex.ini");
    {
        QSettings ini(catalogue, QSettings::IniFormat);
        const QString group = ini.childGroups().first();
        ini.setValue(group + QStringLiteral("/Duration"), 0);
    }
    LogCapture log;
    makePanel();
    QSettings ini(catalogue, QSettings::IniFormat);
    const QString group = ini.childGroups().first();
    // A duration above 1000 ms was probed from the music file and written back over the 0.
    EXPECT_GT(ini.value(group + QStringLiteral("/Duration")).toLongLong(), 1000);
    EXPECT_TRUE(log.contains(QStringLiteral("MResourcePanel: loadMusicSlot start.")));
    EXPECT_TRUE(log.contains(QStringLiteral("MResourcePanel: loadMusicSlot finished.")));
}

TEST_F(LibraryPagesTest, KnownMusicLengthsLeaveTheCatalogueAlone)
{
    seedContent({QStringLiteral("music_ex.ini"), QStringLiteral("music_ex")});
    const QString catalogue = appDataDir(QString()) + QStringLiteral("music_ex.ini");
    // The catalogue is read byte for byte before and after the panel is made, so any rewrite would
    // show even if the values stayed the same.
    QFile file(catalogue);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    makePanel();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(LibraryPagesTest, EachPagePutsItsSharedActionsAtTheTopOfTheTileMenus)
{
    seedContent();
    LogCapture log;
    makePanel();
    const QString addTo = QStringLiteral("Add to Timeline");
    struct Case
    {
        ResType type;
        QStringList top;
    };
    // Media and filter pages put Preview before the add action; the transition page adds a second
    // block, Random to All and Apply to All, between separators.
    const Case cases[] = {
        {ResTypeMedia, {"Preview", addTo, "-"}},
        {ResTypeMusic, {addTo, "Preview", "Download", "-"}},
        {ResTypeCaption, {addTo, "Preview", "Download", "-"}},
        {ResTypeTransition, {addTo, "Preview", "-", "Random to All", "Apply to All", "-"}},
        {ResTypeFilter, {"Preview", addTo, "-"}},
        {ResTypeOverlay, {addTo, "-"}},
        {ResTypeElement, {addTo, "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ASSERT_FALSE(tiles(c.type).isEmpty());
        EXPECT_EQ(menuTop(tiles(c.type).first()), c.top);
    }
    // The panels for text, transitions, filters, overlays and elements each log that their
    // creation finished.
    for (const char* page : {"createTextPanel", "createTransitionPanel", "createFilterPanel", "createOverlayPanel",
                             "createElementPanel"})
        EXPECT_TRUE(log.contains(QStringLiteral("MResourcePanel::%1 finished.").arg(page))) << page;
    EXPECT_TRUE(log.contains(QStringLiteral("MResourcePanel: loadSampleSlot finished.")));
}

TEST_F(LibraryPagesTest, TilesCarryTheirPagesHints)
{
    seedContent();
    makePanel();
    const QString drag = QStringLiteral("Drag to timeline to apply");
    EXPECT_EQ(tiles(ResTypeTransition).first()->toolTip(), drag);
    EXPECT_EQ(tiles(ResTypeFilter).first()->toolTip(), drag);
    // The overlay hint follows whatever text comes before it, after a CR LF line break.
    EXPECT_TRUE(tiles(ResTypeOverlay).first()->toolTip().endsWith(QStringLiteral("\r\n") + drag));
    EXPECT_TRUE(tiles(ResTypeMusic).first()->toolTip().contains(drag));
    MListViewItem* caption = tiles(ResTypeCaption).first();
    // Caption tooltips are HTML: the title, a non-breaking space and an opening bracket, with the
    // hint after a <br/>.
    EXPECT_TRUE(caption->toolTip().startsWith(caption->itemData->title + QStringLiteral(" &nbsp;(")));
    EXPECT_TRUE(caption->toolTip().endsWith(QStringLiteral("<br/>") + drag));
}

TEST_F(LibraryPagesTest, CatalogueRecordsCarryTheirKindsAndLengths)
{
    seedContent();
    makePanel();
    struct Case
    {
        ResType type;
        int kind;
        qint64 length;
        int overlayKind;
    };
    // Transitions carry 3000 ms and the other kinds 5000 ms; overlayKind separates filters (0),
    // overlays (1) and elements (2).
    const Case cases[] = {{ResTypeTransition, ItemTypeTransition, 3000, 0},
                          {ResTypeFilter, ItemTypeFilter, 5000, 0},
                          {ResTypeOverlay, ItemTypeOverlay, 5000, 1},
                          {ResTypeElement, ItemTypeElement, 5000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const MItemData* record = tiles(c.type).first()->itemData;
        EXPECT_EQ(record->itemtype, c.kind);
        EXPECT_EQ(record->getDuration(), c.length);
        EXPECT_EQ(record->overlayKind, c.overlayKind);
        EXPECT_EQ(record->objectName(), QStringLiteral("ThemeItem"));
        EXPECT_NE(record->tag, nullptr);
    }
    const MItemData* caption = tiles(ResTypeCaption).first()->itemData;
    EXPECT_EQ(caption->itemtype, ItemTypeCaption);
    EXPECT_FALSE(caption->assContent.isEmpty());
    // The seeded caption has its video present, so it starts as downloaded.
    EXPECT_TRUE(caption->downloaded);
}

} // namespace
