/*
 * Checks layout, insertion and drops on the storyboard view. A fresh view has 20 item slots and 20
 * transition slots of fixed sizes; a resize picks the column count and margin, and cell positions
 * follow from them. Drops carry comma-separated indexes in the mime text and a kind word in the
 * html, and they insert copies from the library lists, move storyboard cells or set transitions.
 * getItemDataList gives the play order and positions used for the timeline.
 */
#include <QSignalSpy>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "StoryboardFixture.h"

using StoryboardViewTest = StoryboardFixture;

// The view is never shown or resized here, so no layout has run: every cell is at (0, 0),
// lastColumns is 0 and the margins keep their starting values.
TEST(StoryboardViewFresh, TwentyEmptySlotsWithSlotZeroReadyAndNothingPlaced)
{
    QUndoStack stack;
    MStoryBoardView view(&stack);
    ASSERT_EQ(view.itemCells.size(), 20);
    ASSERT_EQ(view.transCells.size(), 20);
    EXPECT_EQ(view.lastColumns, 0);
    EXPECT_EQ(view.hMargin, 10);
    EXPECT_EQ(view.vSpacing, 10);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(view.itemCells.at(i)->getData(), nullptr);
        EXPECT_EQ(view.itemCells.at(i)->IsReadyItem(), i == 0) << i;
        EXPECT_EQ(view.itemCells.at(i)->pos(), QPoint(0, 0)) << i;
        EXPECT_EQ(view.transCells.at(i)->pos(), QPoint(0, 0)) << i;
        EXPECT_EQ(view.itemCells.at(i)->size(), QSize(130, 120));
        EXPECT_EQ(view.transCells.at(i)->size(), QSize(68, 40));
    }
    EXPECT_EQ(view.cellPanel()->objectName(), QStringLiteral("ItemPanelStoryBoard"));
    EXPECT_EQ(view.scrollArea()->objectName(), QStringLiteral("ItemPanelStoryBoard"));
    EXPECT_EQ(view.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// At 1000 pixels three columns fit with a margin of 36. Item cells are 270 apart from x 140, each
// transition sits 104 to the left and 20 lower, and rows are 130 apart. The 20 slots need 7 rows,
// so the panel is 10 plus 7 times 130, which is 920.
TEST_F(StoryboardViewTest, LayoutAtAThousandPixels)
{
    EXPECT_EQ(view->hMargin, 36);
    EXPECT_EQ(view->lastColumns, 3);
    EXPECT_EQ(view->cellPanel()->height(), 920);
    EXPECT_EQ(view->itemCells.at(0)->pos(), QPoint(140, 10));
    EXPECT_EQ(view->itemCells.at(1)->pos(), QPoint(410, 10));
    EXPECT_EQ(view->transCells.at(1)->pos(), QPoint(306, 30));
    // Slot 3 starts the second row.
    EXPECT_EQ(view->itemCells.at(3)->pos(), QPoint(140, 140));
    EXPECT_EQ(view->transCells.at(3)->pos(), QPoint(36, 160));
}

TEST(StoryboardViewNarrow, NarrowViewsKeepOneColumn)
{
    QUndoStack stack;
    MStoryBoardView view(&stack);
    // Widths up to 436 all keep one column, so 20 rows give a panel of 10 plus 20 times 130; 700
    // gives two columns.
    for (int width : {0, 100, 217, 218, 435, 436}) {
        SCOPED_TRACE(width);
        view.resize(width, 600);
        QResizeEvent resize(QSize(width, 600), QSize());
        QApplication::sendEvent(&view, &resize);
        EXPECT_EQ(view.lastColumns, 1);
        EXPECT_GE(view.hMargin, 20);
        EXPECT_EQ(view.cellPanel()->height(), 10 + 20 * 130);
    }
    view.resize(700, 600);
    QResizeEvent resize(QSize(700, 600), QSize());
    QApplication::sendEvent(&view, &resize);
    EXPECT_EQ(view.lastColumns, 2);
}

TEST_F(StoryboardViewTest, InsertionWithEveryCellFilledGoesBeforeTheLast)
{
    fill(20);
    // With all 20 slots filled, the new picture goes in at slot 19 and T, the 20th letter, moves
    // to slot 20.
    ASSERT_TRUE(view->insertItem(picture(QStringLiteral("new")), false));
    ASSERT_EQ(view->itemCells.size(), 21);
    EXPECT_EQ(order().at(19), QStringLiteral("new"));
    EXPECT_EQ(order().at(20), QStringLiteral("T"));
    expectConsistent();
}

TEST_F(StoryboardViewTest, InsertionRefusesNullAndOtherKinds)
{
    EXPECT_FALSE(view->insertItem(nullptr, true));
    EXPECT_FALSE(view->insertItem(makeRecord(&records, ItemTypeAudio, QStringLiteral("a"), 1000), true));
    EXPECT_FALSE(view->insertItem(makeRecord(&records, ItemTypeFilter, QStringLiteral("f"), 1000), true));
    EXPECT_EQ(stack.count(), 0);
    // A transition needs an item next to its slot.
    EXPECT_FALSE(view->insertItem(transition(QStringLiteral("x")), true));
    EXPECT_TRUE(order().isEmpty());
}

TEST_F(StoryboardViewTest, PicturesDroppedTogetherOnAFilledCellEndReversedInFrontOfIt)
{
    fill(3);
    QSignalSpy changed(view.get(), &MStoryBoardView::onSetPlayTimeline);
    // Selection order in the text; the storyboard sorts the indexes.
    ASSERT_TRUE(dropOn(view->itemCells.at(1), QStringLiteral("1,0,1,"), QStringLiteral("ItemImage")));
    EXPECT_EQ(order(), QStringList({"A", "m1", "m0", "B", "C"}));
    EXPECT_EQ(stack.count(), 1) << "one Drag macro";
    EXPECT_EQ(stack.text(0), QStringLiteral("Drag"));
    EXPECT_FALSE(changed.isEmpty());
    // The copies are fresh records owned by the view.
    MItemData* copy = view->itemCells.at(1)->getData();
    EXPECT_NE(copy->id, media->getItems(false)->at(1)->itemData->id);
    EXPECT_EQ(copy->parent(), view.get());
    stack.undo();
    EXPECT_EQ(order(), QStringList({"A", "B", "C"}));
    expectConsistent();
}

TEST_F(StoryboardViewTest, DragsFromTheRealLibraryLists)
{
    fill(1);
    std::unique_ptr<QMimeData> pictures = libraryDrag(media.get(), {3, 1});
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->text(), QStringLiteral("3,1,"));
    // The library list's mime text keeps the selection order "3,1,", and the drop inserts m3 and
    // m1 in that order in front of slot 1.
    ASSERT_TRUE(dropOn(view->itemCells.at(1), pictures.get()));
    EXPECT_EQ(order(), QStringList({"A", "m3", "m1"}));

    std::unique_ptr<QMimeData> caption = libraryDrag(captions.get(), {0});
    ASSERT_TRUE(dropOn(view->itemCells.at(0), caption.get()));
    EXPECT_EQ(order(), QStringList({"c0", "A", "m3", "m1"}));

    std::unique_ptr<QMimeData> fade = libraryDrag(transitions.get(), {1});
    ASSERT_TRUE(dropOn(view->transCells.at(2), fade.get()));
    EXPECT_EQ(transTitles().at(2), QStringLiteral("t1"));
    // A list of another kind: its word is no storyboard word.
    MListView music(ItemTypeAudio);
    music.addItem(makeRecord(nullptr, ItemTypeAudio, QStringLiteral("song"), 1000));
    std::unique_ptr<QMimeData> song = libraryDrag(&music, {0});
    // An audio list's drag is refused, so the drop returns false and the order keeps its four
    // titles.
    EXPECT_FALSE(dropOn(view->itemCells.at(0), song.get()));
    EXPECT_EQ(order().size(), 4);
}

TEST_F(StoryboardViewTest, ADropWithFewEmptyCellsTopsThemUpToFive)
{
    fill(18);
    // The kind word is given in lower case and is still accepted. After filling 18 slots the drop
    // leaves 19 filled and the list grows to 23 slots.
    ASSERT_TRUE(dropOn(view->itemCells.at(18), QStringLiteral("0,"), QStringLiteral("itemimage")));
    EXPECT_EQ(view->itemCells.size(), 23);
    EXPECT_EQ(order().size(), 19);
    EXPECT_EQ(order().last(), QStringLiteral("m0"));
    expectConsistent();
}

TEST_F(StoryboardViewTest, CaptionsComeFromTheCaptionList)
{
    ASSERT_TRUE(dropOn(view->itemCells.at(0), QStringLiteral("1,"), QStringLiteral("ItemCaption")));
    EXPECT_EQ(order(), QStringList({"c1"}));
}

TEST_F(StoryboardViewTest, LibraryTransitionDropsOnSlotZero)
{
    // No item in slot 0: ignored.
    EXPECT_TRUE(dropOn(view->transCells.at(0), QStringLiteral("0,"), QStringLiteral("ItemTrans")));
    EXPECT_EQ(view->transCells.at(0)->getData(), nullptr);
    EXPECT_EQ(stack.count(), 0);

    fill(2);
    dropOn(view->transCells.at(0), QStringLiteral("0,"), QStringLiteral("ItemTrans"));
    ASSERT_NE(view->transCells.at(0)->getData(), nullptr);
    EXPECT_EQ(view->transCells.at(0)->getData()->title, QStringLiteral("t0"));
    EXPECT_TRUE(view->transCells.at(0)->getTrans());

    // A slot that already holds one: replaced.
    dropOn(view->transCells.at(0), QStringLiteral("1,"), QStringLiteral("ItemTrans"));
    EXPECT_EQ(view->transCells.at(0)->getData()->title, QStringLiteral("t1"));
    // The replacement is a second command, and undoing it empties the cell instead of bringing t0
    // back.
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    // Undoing a transition insertion empties the cell, also when it had replaced another.
    EXPECT_EQ(view->transCells.at(0)->getData(), nullptr);
}

TEST_F(StoryboardViewTest, DropsThatNameNothingValidChangeNothing)
{
    fill(2);
    const QStringList before = order();
    struct Case
    {
        const char* text;
        const char* html;
        bool onTransition;
    };
    // The cases cover text that is not a number, negative indexes, indexes past the end of the
    // list, kind words that do not belong to the storyboard, and transition indexes out of range.
    const Case cases[] = {
        {"x,", "ItemImage", false},   {"-1,", "ItemImage", false}, {"99,", "ItemImage", false},
        {"7,", "ItemCaption", false}, {"abc", "Media", false},     {"-3,", "Media", false},
        {"40,", "Media", false},      {"0,", "ItemAudio", false},  {"0,", "ItemOverlay", false},
        {"9,", "ItemTrans", true},    {"-1,", "Trans", true},      {"z,", "Trans", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.html);
        QWidget* target = c.onTransition ? static_cast<QWidget*>(view->transCells.at(1))
                                         : static_cast<QWidget*>(view->itemCells.at(0));
        dropOn(target, QString::fromLatin1(c.text), QString::fromLatin1(c.html));
        EXPECT_EQ(order(), before);
        EXPECT_EQ(stack.count(), 0);
        EXPECT_EQ(view->transCells.at(1)->getData(), nullptr);
    }
    expectConsistent();
}

TEST_F(StoryboardViewTest, PlayOrderPositionsAndTheTransitionRule)
{
    view->insertItem(picture(QStringLiteral("A"), 2000), false);
    view->insertItem(picture(QStringLiteral("B"), 3000), false);
    // The layer set here is reset to 0 in the built list.
    view->itemCells.at(0)->getData()->timelineLayer = 30;
    // Slot 0: before item 0's end, centred (item 0 is not the last); slot 1: item 1 is the last
    // one, so it ends with the video; slot 3 has no item: its position stays.
    MItemData* first = transition(QStringLiteral("t-first"), 999);
    MItemData* last = transition(QStringLiteral("t-last"), 1000);
    MItemData* stray = transition(QStringLiteral("t-stray"), 500);
    view->transCells.at(0)->setTrans(first, false);
    view->transCells.at(1)->setTrans(last, false);
    view->transCells.at(3)->setTrans(stray, false);
    stray->setTimelinePosition(777);

    QSignalSpy duration(view.get(), &MStoryBoardView::onTLDurationChangedSignal);
    std::unique_ptr<QList<MItemData*>> list(view->getItemDataList());
    ASSERT_EQ(list->size(), 5);
    EXPECT_EQ(list->at(0)->title, QStringLiteral("A"));
    EXPECT_EQ(list->at(0)->getTimelinePosition(), 0);
    EXPECT_EQ(list->at(1)->getTimelinePosition(), 2000);
    EXPECT_EQ(list->at(0)->timelineLayer, 0);
    EXPECT_EQ(list->at(2), first);
    // Slot 0's transition is centred on the end of item 0: 2000 minus 999 divided by 2, with
    // integer division, gives 1500.
    EXPECT_EQ(first->getTimelinePosition(), 1500) << "2000 - 999 / 2, truncated";
    EXPECT_EQ(list->at(3), last);
    // Slot 1's transition follows the last item, so it ends with the video at 2000 plus 3000: it
    // starts at 5000 minus 1000, which is 4000.
    EXPECT_EQ(last->getTimelinePosition(), 4000) << "5000 - 1000";
    // Transitions come after the items in slot order. Slot 3 has no item, so stray keeps the
    // position set by hand.
    EXPECT_EQ(list->at(4), stray);
    EXPECT_EQ(stray->getTimelinePosition(), 777);
    EXPECT_EQ(stray->timelineLayer, 0);

    view->updateDuration();
    ASSERT_EQ(duration.size(), 1);
    // The emitted length is the sum of the item lengths, 2000 plus 3000.
    EXPECT_EQ(duration.at(0).at(0).toLongLong(), 5000);
}

TEST_F(StoryboardViewTest, DragTextListsSelectedCellsInSelectionOrder)
{
    fill(4);
    // With nothing selected there is no drag data.
    EXPECT_EQ(view->createDragMimeData(), nullptr);
    view->ctrlDown = true;
    view->itemCells.at(2)->setSelected(true, true);
    view->itemCells.at(0)->setSelected(true, true);
    std::unique_ptr<QMimeData> mime(view->createDragMimeData());
    ASSERT_TRUE(mime);
    // The text lists slots in selection order, 2 then 0, each followed by a comma, with "Media" as
    // the kind word.
    EXPECT_EQ(mime->text(), QStringLiteral("2,0,"));
    EXPECT_EQ(mime->html(), QStringLiteral("Media"));

    // A press on a cell reaches the view, which starts drags from there.
    QTest::mousePress(view->itemCells.at(1), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 30));
    // The press position is kept in view coordinates, mapped from the cell.
    EXPECT_EQ(QPoint(view->pressPosX, view->pressPosY), view->itemCells.at(1)->mapTo(view.get(), QPoint(20, 30)));
    QTest::mouseRelease(view->itemCells.at(1), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 30));

    view->transCells.at(1)->setTrans(transition(QStringLiteral("t")), false);
    view->transCells.at(1)->setSelected(true, true);
    mime.reset(view->createDragMimeData());
    // Once the transition cell is selected, the drag lists only its slot with the kind word
    // "Trans".
    EXPECT_EQ(mime->text(), QStringLiteral("1,"));
    EXPECT_EQ(mime->html(), QStringLiteral("Trans"));
}

TEST_F(StoryboardViewTest, DragMoveOverThePanelScrollsToThePointer)
{
    fill(20);
    QMimeData mime;
    mime.setHtml(QStringLiteral("Media"));
    mime.setText(QStringLiteral("0,"));
    QDragMoveEvent move(QPoint(50, 700), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drag move is passed to the view's event filter directly, as if it came from the panel.
    static_cast<QObject*>(view.get())->eventFilter(view->cellPanel(), &move);
    // The view must scroll just far enough for the pointer plus one 120-pixel cell height to be
    // visible, capped at the scroll bar's maximum.
    const int expected = qMin(700 + 120 - view->scrollArea()->height(),
                              view->scrollArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), expected);
}
