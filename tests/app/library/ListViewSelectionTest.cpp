/*
 * Drives selection, removal, reordering and drag-and-drop on a shown MListView of six picture
 * tiles through real mouse and key events, recording its itemSelected and itemUnSelected signals
 * as "sel:i" and "unsel:i". The fixture classes differ only in members set before the shared SetUp
 * runs: ListViewWithDrops turns drops on, and ListViewWithCatalogueEntries marks tiles 3 and 5 as
 * not downloaded. The drag tests build mime data with createDragMimeData and feed it back through
 * synthetic enter, move, leave and drop events from the helpers in the second anonymous namespace.
 * cellCentre gives points inside the grid cells.
 */
#include <gtest/gtest.h>

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "LibraryFixtures.h"

using namespace LibraryFixtures;

namespace {

// Six shown picture tiles in three columns; the view's selection signals are written down
// as "sel:i" and "unsel:i" in the order they come.
class ListViewSelection : public ::testing::Test
{
protected:
    // Drops are enabled before fillView so the tiles built from the records pick the setting up.
    // The subclasses change dropsEnabled and notDownloaded before calling this, since both are
    // read here.
    void SetUp() override
    {
        view.resize(640, 600);
        view.setDropEnabled(dropsEnabled);
        fillView(view, 6, notDownloaded);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The signals are connected only after filling, so events starts empty for every test.
        connect("sel", &MListView::itemSelected);
        connect("unsel", &MListView::itemUnSelected);
    }

    void connect(const QString& name, void (MListView::*signal)(MListViewItem*))
    {
        // The index comes from getItems(false), the list of all tiles, so a hidden tile keeps its
        // number in the names. A tile no longer in the list would show as -1.
        QObject::connect(&view, signal, &view, [this, name](MListViewItem* tile) {
            events << QStringLiteral("%1:%2").arg(name).arg(view.getItems(false)->indexOf(tile));
        });
    }

    // The modifiers reach the view as a key press before the click and a release after it, while
    // the click itself carries no modifier, because the view keeps its own modifier state from key
    // events. When both modifiers are held, only Shift's release is sent.
    void click(int index, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        if (held & Qt::ShiftModifier)
            QTest::keyPress(&view, Qt::Key_Shift);
        if (held & Qt::ControlModifier)
            QTest::keyPress(&view, Qt::Key_Control);
        QTest::mouseClick(tileAt(view, index), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        if (held != Qt::NoModifier)
            QTest::keyRelease(&view, held & Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Control);
    }

    // Indexes come out in the order the view keeps its selection, which is not sorted; for
    // example, Ctrl+A after A gives 5, 0, 1, 2, 3, 4.
    QList<int> selection() { return indexesOf(view, view.getSelectedItems()); }

    QList<int> notDownloaded;
    bool dropsEnabled = false;
    MListView view{ItemTypeVideo};
    QStringList events;
};

class ListViewWithDrops : public ListViewSelection
{
protected:
    void SetUp() override
    {
        dropsEnabled = true;
        ListViewSelection::SetUp();
    }
};

class ListViewWithCatalogueEntries : public ListViewSelection
{
protected:
    void SetUp() override
    {
        notDownloaded = {3, 5};
        ListViewSelection::SetUp();
    }
};

} // namespace

TEST_F(ListViewSelection, ClicksAndModifiers)
{
    struct Step
    {
        int tile;
        Qt::KeyboardModifiers held;
        QList<int> selection;
        QStringList events;
    };
    struct Case
    {
        const char* name;
        QList<Step> steps;
    };
    // The first click on a tile reports that tile as unselected before selecting it. A later plain
    // click reports the old tile, then the clicked one, then its selection. Shift from anchor 4 to
    // tile 1 fills 1 through 4 but reports only the two ends and the clicked tile.
    const Case cases[] = {
        {"plain clicks replace, reporting the old and the clicked tile first",
         {{1, Qt::NoModifier, {1}, {"unsel:1", "sel:1"}}, {3, Qt::NoModifier, {3}, {"unsel:1", "unsel:3", "sel:3"}}}},
        {"ctrl adds and never deselects",
         {{1, Qt::NoModifier, {1}, {"unsel:1", "sel:1"}},
          {4, Qt::ControlModifier, {1, 4}, {"sel:4"}},
          {1, Qt::ControlModifier, {1, 4}, {}}}},
        {"shift selects the range from the anchor",
         {{4, Qt::NoModifier, {4}, {"unsel:4", "sel:4"}},
          {1, Qt::ShiftModifier, {1, 2, 3, 4},
           {"unsel:1", "unsel:4", "sel:1"}}}},
    };
    for (const Case& c : cases) {
        // All cases share one fixture view, so the selection is cleared between them. Events are
        // cleared per step, so each step compares only its own signals.
        view.clearSelection();
        for (const Step& step : c.steps) {
            events.clear();
            click(step.tile, step.held);
            EXPECT_EQ(selection(), step.selection) << c.name << " tile " << step.tile;
            EXPECT_EQ(events, step.events) << c.name << " tile " << step.tile;
        }
    }
}

TEST_F(ListViewSelection, ShiftClickWithoutAnchorOnlyReports)
{
    // With no anchor, the Shift click marks the tile as selected and reports it, but nothing
    // enters the selection list.
    click(2, Qt::ShiftModifier);
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_TRUE(tileAt(view, 2)->isSelected());
    EXPECT_EQ(events, QStringList{"sel:2"});
}

TEST_F(ListViewSelection, RangeCountsHiddenTiles)
{
    // Hidden tile 2 takes no cell after the relayout, yet it still lies inside the range from 1 to
    // 4 and is selected.
    tileAt(view, 2)->setVisible(false);
    view.reLayoutItems(0);
    click(1);
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(ListViewSelection, Keys)
{
    // A without Ctrl leaves only tile 5 in the selection list.
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(selection(), QList<int>{5});

    // Ctrl is pressed as its own key event first, so the view's Ctrl state is already set when A
    // arrives.
    QTest::keyPress(&view, Qt::Key_Control);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // The release of A ended the Ctrl state, as every key release does.
    EXPECT_EQ(selection(), (QList<int>{5, 0, 1, 2, 3, 4}));

    // U clears both the selection list and each tile's selected flag.
    QTest::keyClick(&view, Qt::Key_U);
    EXPECT_TRUE(selection().isEmpty());
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(tileAt(view, i)->isSelected()) << i;

    click(1);
    click(3, Qt::ControlModifier);
    QSignalSpy removed(&view, &MListView::itemRemoved);
    // Delete removes exactly the two selected tiles, with one itemRemoved each, and leaves an
    // empty selection.
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(titles(view), (QStringList{"T0", "T2", "T4", "T5"}));
    EXPECT_TRUE(view.getSelectedItems().isEmpty());
}

TEST_F(ListViewSelection, MultiSelectOffIgnoresModifierKeys)
{
    // With bMultiSelect off, the Ctrl click on 3 acts as a plain click and replaces 1.
    view.bMultiSelect = false;
    click(1);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(selection(), QList<int>{3});
}

TEST_F(ListViewSelection, PressOnBlankSpaceClearsAndBandSelects)
{
    click(0);
    // (10, 5) lies left of the first column at x 40 and above the first row at y 20, so the press
    // hits no tile.
    const QPoint blank(10, 5);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, blank);
    EXPECT_TRUE(selection().isEmpty());
    // Drag a band over tiles 1 and 4 (second column, two rows).
    QMouseEvent move(QEvent::MouseMove, QPoint(260, 260), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The band runs from (10, 5) to (260, 260), reaching into column 1 (which starts at x 246) and
    // row 1 (which starts at y 230), so tiles 0, 1, 3 and 4 end up selected. The move is sent
    // directly, with the left button in its buttons, to stand for a drag.
    QApplication::sendEvent(&view, &move);
    EXPECT_EQ(selection(), (QList<int>{0, 1, 3, 4}));
    // Releasing after a band emits onEndDrag once.
    QSignalSpy ended(&view, &MListView::onEndDrag);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(260, 260));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(ListViewWithCatalogueEntries, EntriesWithoutTheirFileAreReportedButNeverSelected)
{
    // Tile 3 has no downloaded file in this fixture: the click reports it as selected yet leaves
    // the selection list empty.
    click(3);
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_EQ(events, QStringList{"sel:3"});

    // A deselection of such a tile reports it as a selection too.
    events.clear();
    QSignalSpy unselected(tileAt(view, 3), &MListViewItem::unSelectItem);
    tileAt(view, 3)->setSelected(false, true);
    EXPECT_EQ(events, QStringList{"sel:3"});
    EXPECT_EQ(unselected.count(), 0);

    // With tile 5 also unselectable, A now leaves tile 4 in the selection, where the plain fixture
    // left tile 5.
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(selection(), QList<int>{4});

    // A range leaves them out as well: they cannot be dragged anywhere.
    click(0);
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<int>{0, 1, 2, 4}));
}

TEST_F(ListViewSelection, DisabledTileIgnoresClicks)
{
    // A disabled tile emits no selection signal for a click and refuses setSelected(true, true),
    // so its flag stays off.
    tileAt(view, 2)->setItemEnabled(false);
    click(2);
    EXPECT_TRUE(events.isEmpty());
    tileAt(view, 2)->setSelected(true, true);
    EXPECT_FALSE(tileAt(view, 2)->isSelected());
}

TEST_F(ListViewSelection, DoubleClickAndContextMenuRequests)
{
    QSignalSpy doubleClicks(&view, &MListView::itemDbClick);
    // The double click is sent to the tile, and the view re-emits it as itemDbClick with that tile
    // as its argument.
    QTest::mouseDClick(tileAt(view, 4), Qt::LeftButton);
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks.at(0).at(0).value<MListViewItem*>(), tileAt(view, 4));

    // The download indicator opens the owner's menu by naming the tile.
    emit tileAt(view, 2)->downloadButton()->clicked();
    EXPECT_EQ(view.popupItem, tileAt(view, 2));
}

// --- Removal

TEST_F(ListViewSelection, RemovingTheLastVisibleTileSignalsInOrder)
{
    // Hiding tiles 0 to 4 makes tile 5 the last visible one. Closing it empties the visible list,
    // while the hidden five remain in getItems(false).
    for (int i = 0; i < 5; ++i)
        tileAt(view, i)->setVisible(false);
    QStringList order;
    QObject::connect(&view, &MListView::itemRemoved, [&] { order << "itemRemoved"; });
    QObject::connect(&view, &MListView::itemEmpty, [&] { order << "itemEmpty"; });
    QObject::connect(&view, &MListView::itemCountChangedSignal,
                     [&](int n) { order << QStringLiteral("itemCountChangedSignal(%1)").arg(n); });
    QObject::connect(&view, &MListView::listViewChanged, [&] { order << "listViewChanged"; });
    // Emitting the close button's clicked signal removes tile 5. The expected order is removal,
    // emptiness, the new count of 0, and the change notice last.
    emit tileAt(view, 5)->closeButton()->clicked();
    EXPECT_EQ(order, (QStringList{"itemRemoved", "itemEmpty", "itemCountChangedSignal(0)", "listViewChanged"}));
    EXPECT_EQ(view.getItems(false)->size(), 5);
}

TEST_F(ListViewSelection, RemoveAllAtOnceSendsOnlyTheEndSignals)
{
    QStringList order;
    QObject::connect(&view, &MListView::itemRemoved, [&] { order << "itemRemoved"; });
    QObject::connect(&view, &MListView::itemEmpty, [&] { order << "itemEmpty"; });
    QObject::connect(&view, &MListView::itemCountChangedSignal,
                     [&](int n) { order << QStringLiteral("count(%1)").arg(n); });
    QObject::connect(&view, &MListView::listViewChanged, [&] { order << "listViewChanged"; });
    // bScrollToLast is set only to check that removing all tiles clears it.
    view.bScrollToLast = true;
    // removeAllItems(false) drops every tile without sending itemRemoved or listViewChanged; only
    // itemEmpty and the count of 0 are sent.
    view.removeAllItems(false);
    EXPECT_EQ(order, (QStringList{"itemEmpty", "count(0)"}));
    EXPECT_TRUE(view.getItems(false)->isEmpty());
    EXPECT_FALSE(view.bScrollToLast);
}

TEST_F(ListViewSelection, RemoveVisibleTilesOneByOne)
{
    tileAt(view, 1)->setVisible(false);
    QSignalSpy removed(&view, &MListView::itemRemoved);
    QSignalSpy empty(&view, &MListView::itemEmpty);
    // removeAllItems(true) removes only the visible tiles, emitting itemRemoved for each of the
    // five and itemEmpty once, so the hidden T1 stays.
    view.removeAllItems(true);
    EXPECT_EQ(removed.count(), 5);
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(titles(view), QStringList{"T1"});
}

TEST_F(ListViewSelection, RemoveFromTheMenuTakesTheSelectionAlong)
{
    click(1);
    click(4, Qt::ControlModifier);
    // remove(true) on tile 2 while tiles 1 and 4 are selected removes all three.
    tileAt(view, 2)->remove(true);
    EXPECT_EQ(titles(view), (QStringList{"T0", "T3", "T5"}));
}

// --- Moves

TEST_F(ListViewSelection, MoveAndSwap)
{
    QSignalSpy changed(&view, &MListView::listViewChanged);
    // moveItem(0, 4) puts the tile from index 4 at index 0 and relays the grid, so T4 now sits in
    // the first cell. swapItems then exchanges T4 and T5, and each call emits listViewChanged
    // once.
    view.moveItem(0, 4);
    EXPECT_EQ(titles(view), (QStringList{"T4", "T0", "T1", "T2", "T3", "T5"}));
    EXPECT_EQ(tileAt(view, 0)->pos(), QPoint(40, 20));
    view.swapItems(tileAt(view, 0), tileAt(view, 5));
    EXPECT_EQ(titles(view), (QStringList{"T5", "T0", "T1", "T2", "T3", "T4"}));
    EXPECT_EQ(tileAt(view, 0)->pos(), QPoint(40, 20));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ListViewSelection, MoveItemsUsesTheNamedTiles)
{
    struct Case
    {
        QStringList ids;
        int index;
        QStringList order;
    };
    // In the first case, the result equals T2 and T5, in index order, placed at index 3 of the
    // remaining T0 T1 T3 T4. When all six tiles are named, the order is unchanged.
    const Case cases[] = {
        // Selection order and repeats do not matter.
        {{"5", "2"}, 3, {"T0", "T1", "T3", "T2", "T5", "T4"}},
        {{"2", "5", "2"}, 3, {"T0", "T1", "T3", "T2", "T5", "T4"}},
        {{"4"}, 0, {"T4", "T0", "T1", "T2", "T3", "T5"}},
        // Beyond the visible tiles left: the index is taken from the end.
        {{"0"}, 7, {"T1", "T2", "T0", "T3", "T4", "T5"}},
        // Indexes that name no tile are skipped.
        {{"x", "-1", "99", "1"}, 0, {"T1", "T0", "T2", "T3", "T4", "T5"}},
        {{"x", "99"}, 0, {"T0", "T1", "T2", "T3", "T4", "T5"}},
        {{"0", "1", "2", "3", "4", "5"}, 2, {"T0", "T1", "T2", "T3", "T4", "T5"}},
    };
    for (const Case& c : cases) {
        // Each case uses its own unshown list, so moves from earlier cases do not add up.
        MListView list(ItemTypeVideo);
        fillView(list, 6);
        list.moveItems(c.ids, c.index);
        EXPECT_EQ(titles(list), c.order) << c.ids.join(QLatin1Char(',')).toStdString() << " to " << c.index;
    }
}

// --- Drag format and drops

TEST_F(ListViewSelection, DragFormat)
{
    // An overlay kind on one selected tile shows up as the OverlayElement property of the drag
    // data.
    tileAt(view, 5)->itemData->overlayKind = 2;
    click(2);
    click(5, Qt::ControlModifier);
    std::unique_ptr<QMimeData> mime(view.createDragMimeData());
    ASSERT_TRUE(mime);
    // The text lists the selected indexes in selection order, each followed by a comma, and the
    // html holds the drag key, ItemImage for this list.
    EXPECT_EQ(mime->text(), QStringLiteral("2,5,"));
    EXPECT_EQ(mime->html(), QStringLiteral("ItemImage"));
    EXPECT_EQ(mime->property("OverlayElement").toInt(), 2);

    // Hidden tiles keep their index.
    tileAt(view, 0)->setVisible(false);
    click(4);
    mime.reset(view.createDragMimeData());
    EXPECT_EQ(mime->text(), QStringLiteral("4,"));

    // With nothing selected, no drag data is made at all.
    view.clearSelection();
    EXPECT_EQ(view.createDragMimeData(), nullptr);
}

TEST(ListViewDragKeys, EveryKind)
{
    // Kinds 4 and 8 to 10 have no key of their own and give ItemNone.
    const std::pair<int, const char*> keys[] = {
        {0, "ItemImage"}, {1, "ItemAudio"},   {2, "ItemClip"},     {3, "ItemMerg"},     {5, "ItemCaption"},
        {6, "ItemTrans"}, {7, "ItemFilter"},  {11, "ItemOverlay"}, {12, "ItemElement"}, {4, "ItemNone"},
        {8, "ItemNone"},  {9, "ItemNone"},    {10, "ItemNone"},
    };
    for (const auto& key : keys)
        EXPECT_EQ(MListView::dragKey(key.first), QString::fromLatin1(key.second)) << key.first;

    MListView audio(ItemTypeAudio);
    audio.addItem(pictureRecord(QStringLiteral("SONG")));
    // A single selected tile in an audio list gives ItemAudio, and with no overlay kind the
    // OverlayElement property is not set.
    audio.getItems(false)->first()->setSelected(true, true);
    std::unique_ptr<QMimeData> mime(audio.createDragMimeData());
    EXPECT_EQ(mime->html(), QStringLiteral("ItemAudio"));
    EXPECT_FALSE(mime->property("OverlayElement").isValid());
}

namespace {

QPoint cellCentre(int index)
{
    // Returns the point 80 right and 70 below a cell's top-left corner, inside the 166 x 150 tile.
    // It covers only the three columns of the first two rows; cells 3 to 5 use the row at y 230.
    return QPoint(40 + (index % 3) * 206 + 80, (index < 3 ? 20 : 230) + 70);
}

// Drag events reach widgets the way a real drag delivers them: an enter first, which makes
// the accepting widget the drag's target, then the move or the drop; every sequence ends
// with a leave or a drop, so no target outlives its widget.
bool sendDragEnter(QWidget* target, const QMimeData* mime, QPoint pos)
{
    // The event is set to ignored before sending, so isAccepted reports only what the receiving
    // widget decided.
    QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    return enter.isAccepted();
}

void sendDragLeave(QWidget* target)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
}

bool sendDragMove(QWidget* target, const QMimeData* mime, QPoint pos)
{
    // A refused enter ends the sequence with false and no move, as the widget does not become the
    // drag's target.
    if (!sendDragEnter(target, mime, pos))
        return false;
    QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(target, &move);
    // The leave closes the sequence after every move, accepted or not.
    sendDragLeave(target);
    return move.isAccepted();
}

bool sendDrop(QWidget* target, const QMimeData* mime, QPoint pos)
{
    // No leave follows a drop, since the drop ends the drag by itself.
    if (!sendDragEnter(target, mime, pos))
        return false;
    QDropEvent drop(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

TEST_F(ListViewWithDrops, DragOverCells)
{
    // Tiles 2 and 5 are dragged: the move over cell 0 is refused, while cells 1, 3 and 4 accept
    // it.
    click(2);
    click(5, Qt::ControlModifier);
    std::unique_ptr<QMimeData> mime(view.createDragMimeData());
    EXPECT_FALSE(sendDragMove(view.contentWidget(), mime.get(), cellCentre(0)));
    for (int cell : {1, 3, 4})
        EXPECT_TRUE(sendDragMove(view.contentWidget(), mime.get(), cellCentre(cell))) << cell;

    // Hand-made audio data is refused already at the enter, before any move.
    QMimeData audio;
    audio.setText(QStringLiteral("1,"));
    audio.setHtml(QStringLiteral("ItemAudio"));
    EXPECT_FALSE(sendDragEnter(view.contentWidget(), &audio, cellCentre(1)));
}

TEST_F(ListViewWithDrops, DropsReorderOnlyOwnDrags)
{
    // Tile 5 is selected before 2, so the text lists 5 first. Dropping on cell 3 gives the same
    // order as moveItems with ids 5 and 2 and index 3.
    click(5);
    click(2, Qt::ControlModifier);
    std::unique_ptr<QMimeData> mime(view.createDragMimeData());
    EXPECT_EQ(mime->text(), QStringLiteral("5,2,"));
    EXPECT_TRUE(sendDrop(view.contentWidget(), mime.get(), cellCentre(3)));
    EXPECT_EQ(titles(view), (QStringList{"T0", "T1", "T3", "T2", "T5", "T4"}));

    // Beyond the last visible tile: normal processing, nothing moves.
    const QStringList before = titles(view);
    // (300, 700) lies below the last row of tiles, so the drop is not accepted and no tile moves.
    EXPECT_FALSE(sendDrop(view.contentWidget(), mime.get(), QPoint(300, 700)));
    EXPECT_EQ(titles(view), before);

    // All visible tiles dropped: nothing changes.
    QTest::keyPress(&view, Qt::Key_Control);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    mime.reset(view.createDragMimeData());
    sendDrop(view.contentWidget(), mime.get(), cellCentre(1));
    EXPECT_EQ(titles(view), before);

    // A drag from another picture list names that list's tiles: refused, on the content
    // and on a tile alike.
    MListView other(ItemTypeVideo);
    other.setDropEnabled(true);
    fillView(other, 6);
    // Tile 4 of the other list is selected directly with setSelected, as that list is never shown.
    other.getItems(false)->at(4)->setSelected(true, true);
    std::unique_ptr<QMimeData> foreign(other.createDragMimeData());
    EXPECT_FALSE(sendDrop(view.contentWidget(), foreign.get(), cellCentre(1)));
    EXPECT_FALSE(sendDrop(tileAt(view, 1), foreign.get(), QPoint(10, 10)));
    EXPECT_FALSE(sendDragEnter(tileAt(view, 1), foreign.get(), QPoint(10, 10)));
    EXPECT_FALSE(sendDragMove(view.contentWidget(), foreign.get(), cellCentre(2)));
    EXPECT_EQ(titles(view), before);
}

TEST_F(ListViewWithDrops, DropOnATileMovesBeforeIt)
{
    click(4);
    std::unique_ptr<QMimeData> mime(view.createDragMimeData());
    QSignalSpy inserts(tileAt(view, 1), &MListViewItem::dropInsertSignal);
    // A drop on a tile itself emits that tile's dropInsertSignal once and moves T4 in before T1.
    EXPECT_TRUE(sendDrop(tileAt(view, 1), mime.get(), QPoint(10, 10)));
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(titles(view), (QStringList{"T0", "T4", "T1", "T2", "T3", "T5"}));

    // Only commas: nothing to insert.
    QMimeData commas;
    commas.setText(QStringLiteral(",,,"));
    commas.setHtml(QStringLiteral("ItemImage"));
    // The source property is copied from a real drag of this view, so only the text, which names
    // no index, differs from an accepted drop.
    commas.setProperty("MListViewSource", mime->property("MListViewSource"));
    QSignalSpy none(tileAt(view, 2), &MListViewItem::dropInsertSignal);
    EXPECT_FALSE(sendDrop(tileAt(view, 2), &commas, QPoint(10, 10)));
    EXPECT_EQ(none.count(), 0);
}
