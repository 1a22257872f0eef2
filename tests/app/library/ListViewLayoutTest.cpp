/*
 * Lays MListView out in real windows and checks the geometry it produces: the default sizes, where
 * each tile lands in the grid, which index a content point maps to, how tall the content widget
 * grows, where the add button sits, and how resizing and scroll-to-last behave. Most tests build a
 * ShownView, fill it through fillView and call reLayoutItems(0), so the positions read back come
 * from a finished layout. The expected coordinates follow from the default 166 x 150 tiles with
 * spaceX and spaceY of 40.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "LibraryFixtures.h"

using namespace LibraryFixtures;

namespace {

// A shown view of the given size, so layouts and scroll-area sizes are real.
struct ShownView
{
    // Showing the view and waiting until it is exposed gives the scroll area its real size, so the
    // layout has a true width to count columns from.
    explicit ShownView(int width, int height, ItemType kind = ItemTypeVideo)
        : view(kind)
    {
        view.resize(width, height);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    MListView view;
};

} // namespace

// The grid tests in this file compute their coordinates from these defaults, so changing one moves
// their expected values.
TEST(ListViewLayout, DefaultConfiguration)
{
    MListView view(ItemTypeVideo);
    EXPECT_EQ(view.itemWidth, 166);
    EXPECT_EQ(view.itemHeight, 150);
    EXPECT_EQ(view.spaceX, 40);
    EXPECT_EQ(view.spaceY, 40);
    EXPECT_EQ(view.imageMarginTop, 2);
    EXPECT_EQ(view.imageMarginSide, 4);
    EXPECT_EQ(view.itemObjectName, QStringLiteral("MListViewItem"));
    EXPECT_TRUE(view.bItemClosable && view.bShowTitle && view.bShowDuration && view.bAutoRelayout && view.bMultiSelect);
    EXPECT_FALSE(view.bApplyOnHover || view.bShowTypeIcon || view.bSelectNewItem || view.bScrollToLast);
    EXPECT_EQ(view.popupItem, nullptr);
    EXPECT_EQ(view.scrollArea()->objectName(), QStringLiteral("centerPanel"));
    EXPECT_EQ(view.contentWidget()->objectName(), QStringLiteral("centerPanel"));
    EXPECT_EQ(view.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ListViewLayout, CellsOfTheGrid)
{
    struct Case
    {
        int width;
        int tile;
        QPoint position;
        int columns;
    };
    // Columns start 206 apart (itemWidth 166 plus spaceX 40) from x 40, and rows start at y 20,
    // 230 and 420. At width 640 three columns fit, the third ending at 452 + 166 = 618. At 1000 a
    // fourth column at 658 ends at 824, so tile 4 wraps to the second row. At 100 not even one
    // tile fits (40 + 166 = 206), yet one column remains, so each tile goes below the previous
    // one.
    const Case cases[] = {
        {640, 0, {40, 20}, 3},   {640, 2, {452, 20}, 3},  {640, 3, {40, 230}, 3},
        {640, 4, {246, 230}, 3}, {640, 6, {40, 420}, 3},  {100, 0, {40, 20}, 1},
        {100, 1, {40, 230}, 1},  {100, 2, {40, 420}, 1},  {1000, 4, {40, 230}, 4},
    };
    // Each case builds a fresh view, so column counts never carry over between widths.
    for (const Case& c : cases) {
        ShownView shown(c.width, 400);
        fillView(shown.view, 7);
        shown.view.reLayoutItems(0);
        EXPECT_EQ(shown.view.getColumnCount(), c.columns) << c.width;
        EXPECT_EQ(tileAt(shown.view, c.tile)->pos(), c.position) << c.width << " tile " << c.tile;
        EXPECT_EQ(tileAt(shown.view, c.tile)->size(), QSize(166, 150));
    }
}

TEST(ListViewLayout, IndexAtContentPoints)
{
    ShownView shown(640, 400);
    fillView(shown.view, 7);
    struct Case
    {
        QPoint point;
        int index;
    };
    // The first band of height spaceY maps to the first row; right of the last column
    // counts as the first cell of the next row.
    const Case cases[] = {{{50, 5}, 0},   {{50, 100}, 0},  {{250, 100}, 1},  {{250, 250}, 4},
                          {{500, 250}, 5}, {{630, 100}, 3}, {{630, 250}, 6}, {{10, 420}, 6}};
    // Points are content coordinates on a 640-wide, three-column view: (250, 250) lies in column 1
    // of row 1, giving index 4, and (10, 420) lies left of the first column on the third row,
    // which holds only tile 6.
    for (const Case& c : cases)
        EXPECT_EQ(shown.view.indexAt(c.point), c.index) << c.point.x() << "," << c.point.y();
}

TEST(ListViewLayout, ContentHeightOfEmptyAndFullLists)
{
    {
        // With one column and the scroll area pinned to 20 px, an empty list gives a 40 px content
        // widget.
        ShownView oneColumn(100, 100);
        oneColumn.view.scrollArea()->setFixedHeight(20);
        oneColumn.view.reLayoutItems(0);
        EXPECT_EQ(oneColumn.view.contentWidget()->height(), 40);
    }
    {
        // An empty list at 640 wide is expected at the first row's top of 20, plus one tile height
        // of 150, plus spaceY of 40.
        ShownView columns(640, 100);
        columns.view.scrollArea()->setFixedHeight(20);
        columns.view.reLayoutItems(0);
        EXPECT_EQ(columns.view.contentWidget()->height(), 20 + 150 + 40);
    }
    {
        // Never lower than the scroll area.
        ShownView tall(640, 600);
        tall.view.reLayoutItems(0);
        EXPECT_EQ(tall.view.contentWidget()->height(), tall.view.scrollArea()->height());
    }
    {
        ShownView rows(640, 100);
        fillView(rows.view, 7);
        // No reLayoutItems call here: fillView's additions alone lay the list out. Seven tiles in
        // three columns put the last row at 420, so the height is 420 + 150 + 40.
        EXPECT_EQ(rows.view.contentWidget()->height(), 420 + 150 + 40);
    }
}

TEST(ListViewLayout, AddTileTakesTheCellAfterTheLastVisibleTile)
{
    ShownView shown(640, 400);
    // Six tiles with tile 1 hidden leave five visible ones in cells 0 to 4. The add button
    // therefore lands in cell 5, column 2 of row 1, at (452, 230), with the tile size.
    fillView(shown.view, 6);
    tileAt(shown.view, 1)->setVisible(false);
    shown.view.setShowAddItem(true);
    shown.view.reLayoutItems(0);
    QPushButton* add = shown.view.addItemButton();
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(add->geometry(), QRect(452, 230, 166, 150));
    // Hidden tiles take no cell: tile 2 moves into cell 1.
    EXPECT_EQ(tileAt(shown.view, 2)->pos(), QPoint(246, 20));

    // A left click on the button is re-emitted once as the view's addItemClickedSignal, and
    // turning the add item off hides the same button again.
    QSignalSpy clicks(&shown.view, &MListView::addItemClickedSignal);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    shown.view.setShowAddItem(false);
    EXPECT_FALSE(add->isVisible());
}

TEST(ListViewLayout, ResizeLaysOutWhenTheColumnCountChanges)
{
    ShownView shown(640, 400);
    fillView(shown.view, 4);
    // Three columns put tile 3 at the start of row 1. At 1000 wide four columns fit, and it moves
    // up to column 3 at x 40 + 3 * 206 = 658.
    EXPECT_EQ(tileAt(shown.view, 3)->pos(), QPoint(40, 230));
    shown.view.resize(1000, 400);
    // The resize reaches the view as an event, so the new layout is only seen once events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(tileAt(shown.view, 3)->pos(), QPoint(658, 20));

    // With bAutoRelayout off, a resize to 300, which fits a single column, leaves tile 3 where it
    // was.
    shown.view.bAutoRelayout = false;
    shown.view.resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(tileAt(shown.view, 3)->pos(), QPoint(658, 20));
}

TEST(ListViewLayout, AddCopiesTheConfigurationIntoNewTiles)
{
    // Every setting is changed before addItem, so the test can see each one copied into the tile
    // built for the record.
    MListView view(ItemTypeTransition);
    view.itemWidth = 120;
    view.itemHeight = 90;
    view.itemObjectName = QStringLiteral("FormatListViewItem");
    view.itemStyle = QStringLiteral("MListViewItem{border:none;}");
    view.bShowTypeIcon = true;
    view.bItemClosable = false;
    view.setDropEnabled(true);
    QSignalSpy added(&view, &MListView::itemAdded);
    QSignalSpy counts(&view, &MListView::itemCountChangedSignal);

    auto* record = pictureRecord(QStringLiteral("FADE"));
    view.addItem(record);
    // A null record adds nothing: itemAdded fires only once and the first count signal reports 1.
    view.addItem(nullptr);
    MListViewItem* tile = tileAt(view, 0);
    EXPECT_EQ(tile->objectName(), QStringLiteral("FormatListViewItem"));
    EXPECT_EQ(tile->size(), QSize(120, 90));
    EXPECT_EQ(tile->styleSheet(), view.itemStyle);
    EXPECT_TRUE(tile->isTypeIconShown());
    EXPECT_FALSE(tile->isClosable());
    EXPECT_TRUE(tile->acceptDrops());
    // A record without a kind takes the list's.
    EXPECT_EQ(record->itemtype, ItemTypeTransition);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(counts.takeFirst().at(0).toInt(), 1);

    // Later changes reach later tiles only.
    view.itemWidth = 200;
    view.addItem(pictureRecord(QStringLiteral("WIPE")));
    EXPECT_EQ(tile->width(), 120);
    EXPECT_EQ(tileAt(view, 1)->width(), 200);
}

TEST(ListViewLayout, QueriesCountVisibleTilesOnly)
{
    MListView view(ItemTypeVideo);
    fillView(view, 4);
    // A record with visible cleared still gets a tile, which getItems(false) counts and the
    // visible-only queries skip.
    auto* hidden = pictureRecord(QStringLiteral("HIDDEN"));
    hidden->visible = false;
    view.addItem(hidden);
    EXPECT_EQ(view.getItems(false)->size(), 5);
    EXPECT_EQ(view.getVisiableItemCount(), 4);
    // getItems(true) hands back a list the caller must delete, unlike getItems(false), which these
    // tests never free.
    QList<MListViewItem*>* visible = view.getItems(true);
    EXPECT_EQ(visible->size(), 4);
    EXPECT_FALSE(visible->contains(tileAt(view, 4)));
    delete visible;
    EXPECT_EQ(view.getVisibleItems().size(), 4);
    int x = -1;
    int y = -1;
    // A negative index gives position (0, 0) instead of leaving x and y at -1.
    view.getItemPos(-3, x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 0));
}

TEST(ListViewLayout, ViewSizeAndScrollBars)
{
    MListView view(ItemTypeVideo);
    // For a 500 x 300 view, the content widget's minimum height is 10 less than the height and its
    // maximum width is 40 less than the width. The scroll area is capped at that width and the
    // full height.
    view.setViewSize(500, 300);
    EXPECT_EQ(view.size(), QSize(500, 300));
    EXPECT_EQ(view.contentWidget()->minimumHeight(), 290);
    EXPECT_EQ(view.contentWidget()->maximumWidth(), 460);
    EXPECT_EQ(view.scrollArea()->maximumSize(), QSize(460, 300));
    view.setScrollBarPolicies(Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(view.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ListViewLayout, ScrollToLastFollowsEveryLayoutUntilRemoval)
{
    MListView view(ItemTypeVideo);
    // Twelve tiles make four rows, more than 300 px can show, so the vertical scroll bar gets a
    // nonzero range.
    view.resize(640, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.bScrollToLast = true;
    fillView(view, 12);
    // Pending events from the additions run first, and after the explicit relayout the bar must
    // sit at its maximum.
    QCoreApplication::processEvents();
    view.reLayoutItems(0);
    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // scrollToEdge(true) goes to the top, moving the bar to 0 even though bScrollToLast is still
    // set.
    view.scrollToEdge(true);
    EXPECT_EQ(bar->value(), 0);
    view.removeAllItems(true);
    EXPECT_FALSE(view.bScrollToLast);
}
