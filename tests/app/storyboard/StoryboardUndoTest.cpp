/*
 * Checks the undo commands the storyboard pushes: item insertion and removal, transition
 * insertion, removal and swap, a cell's record change, moves, and list commands built directly
 * from MStoryBoardUndoCmd. The cases check the title order after undo and redo, whether the same
 * cell or a fresh copy comes back, what happens to the next slot's transition, and that commands
 * whose cell or view has gone do nothing.
 */
#include <QSignalSpy>

#include "StoryboardFixture.h"
#include "timeline/MStoryBoardUndoCmd.h"

using StoryboardUndoTest = StoryboardFixture;

TEST_F(StoryboardUndoTest, ItemInsertionUndoTakesTheSlotOutAndRedoPutsItBack)
{
    fill(2);
    view->transCells.at(3)->setTrans(transition(QStringLiteral("t3")), false);
    ASSERT_TRUE(view->insertItem(picture(QStringLiteral("X")), true, 2));
    MStoryBoardItem* inserted = view->itemCells.at(2);
    EXPECT_EQ(order(), QStringList({"A", "B", "X"}));
    // The command's id is checked by value; the merge test relies on every command sharing it.
    EXPECT_EQ(stack.command(0)->id(), 790829);

    // Undo takes the whole slot out rather than emptying the cell: a fresh ready slot is appended
    // to keep 20, and transition slot 3, the one after the slot, goes with it.
    stack.undo();
    EXPECT_EQ(order(), QStringList({"A", "B"}));
    EXPECT_EQ(view->itemCells.size(), 20) << "a fresh empty slot replaces the slot taken out";
    EXPECT_EQ(transTitles().at(3), QStringLiteral("-")) << "the next slot's transition left with it";
    EXPECT_TRUE(view->itemCells.at(2)->IsReadyItem());

    stack.redo();
    EXPECT_EQ(order(), QStringList({"A", "B", "X"}));
    EXPECT_EQ(view->itemCells.at(2), inserted) << "the same cell comes back";
    EXPECT_EQ(transTitles().at(3), QStringLiteral("t3"));
    expectConsistent();
}

TEST_F(StoryboardUndoTest, RemovalUndoPutsAFreshCopyBackWithTheNextTransition)
{
    fill(4);
    view->transCells.at(3)->setTrans(transition(QStringLiteral("t3")), false);
    MStoryBoardItem* removed = view->itemCells.at(2);
    const QString oldId = removed->getData()->id;

    // Removal drops transition slot 3, the slot after the removed item, and undo must bring t3
    // back too.
    view->removeItem(removed, true);
    EXPECT_EQ(order(), QStringList({"A", "B", "D"}));
    EXPECT_EQ(transTitles().at(3), QStringLiteral("-"));
    EXPECT_EQ(view->itemCells.size(), 20);

    stack.undo();
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "D"}));
    // Undo rebuilds the cell from a copy of the record, so the id differs from the removed one.
    EXPECT_NE(view->itemCells.at(2)->getData()->id, oldId) << "a fresh-id copy";
    EXPECT_EQ(transTitles().at(3), QStringLiteral("t3"));

    stack.redo();
    EXPECT_EQ(order(), QStringList({"A", "B", "D"}));
    stack.undo();
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "D"}));
    expectConsistent();
}

TEST_F(StoryboardUndoTest, TheLastCellIsNotRemovedThroughUndo)
{
    fill(20);
    // Removing the last of 20 filled slots through undo is refused: no command and still 20
    // filled, unlike the same removal without undo.
    view->removeItem(view->itemCells.at(19), true);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(order().size(), 20);
}

TEST_F(StoryboardUndoTest, TransitionRemovalUndoRefillsTheSameCell)
{
    fill(2);
    MStoryBoardTrans* cell = view->transCells.at(1);
    MItemData* record = transition(QStringLiteral("t1"));
    // Inserts through the stack at slot 1 as a transition, so the cell's record is the very
    // pointer passed in.
    view->insertItem(record, true, 1, true);
    EXPECT_EQ(cell->getData(), record);
    view->removeTrans(cell, true);
    EXPECT_EQ(cell->getData(), nullptr);
    stack.undo();
    EXPECT_EQ(cell->getData(), record);
    stack.redo();
    EXPECT_EQ(cell->getData(), nullptr);
    // The first of these undos undoes the removal again; the second undoes the insertion, leaving
    // the cell empty.
    stack.undo();
    stack.undo();
    EXPECT_EQ(cell->getData(), nullptr) << "the insertion undone";
    stack.redo();
    EXPECT_EQ(cell->getData(), record);
}

TEST_F(StoryboardUndoTest, SwappingTransitionsMakesTwoStepsThatUndoOneByOne)
{
    fill(3);
    view->transCells.at(0)->setTrans(transition(QStringLiteral("t0")), false);
    view->transCells.at(2)->setTrans(transition(QStringLiteral("t2")), false);
    // Dragging transition 0 onto filled slot 2 swaps them with two commands, one per slot.
    ASSERT_TRUE(dropOn(view->transCells.at(2), QStringLiteral("0,"), QStringLiteral("Trans")));
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"t2", "-", "t0"}));
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    // Undoing only the second command restores slot 0 and leaves t0 in both slots.
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"t0", "-", "t0"})) << "only the last command undone";
    stack.undo();
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"t0", "-", "t2"}));
    stack.redo();
    stack.redo();
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"t2", "-", "t0"}));

    // Onto an empty transition slot: it moves there and the source is emptied.
    ASSERT_TRUE(dropOn(view->transCells.at(1), QStringLiteral("0,"), QStringLiteral("Trans")));
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"-", "t2", "t0"}));
}

TEST_F(StoryboardUndoTest, RecordChangeOfAnItemCell)
{
    fill(1);
    MStoryBoardItem* cell = view->itemCells.at(0);
    MItemData* before = cell->getData();
    cell->setMediaItem(picture(QStringLiteral("Z")), true);
    EXPECT_EQ(order(), QStringList({"Z"}));
    stack.undo();
    EXPECT_EQ(cell->getData(), before);
    stack.redo();
    EXPECT_EQ(order(), QStringList({"Z"}));
}

TEST_F(StoryboardUndoTest, CommandsNeverMerge)
{
    fill(1);
    view->insertItem(picture(QStringLiteral("B")), true);
    view->insertItem(picture(QStringLiteral("C")), true);
    // QUndoStack tries to merge commands that share an id, so a count of two shows the storyboard
    // commands refuse the merge.
    EXPECT_EQ(stack.count(), 2);
    for (int i = 0; i < stack.count(); ++i)
        EXPECT_EQ(stack.command(i)->id(), 790829);
}

TEST_F(StoryboardUndoTest, MovesUndoToTheExactOldOrder)
{
    struct Case
    {
        const char* ids;
        int target;
        QStringList after;
    };
    // The ids are taken out first and the target indexes the cells that remain. For "0,1," to 2:
    // C, D, E remain, A and B go in at index 2, giving C, D, A, B, E. The order of the ids does
    // not matter, as the two "3,1," and "1,3," cases give the same result.
    const QList<Case> cases = {
        {"0,", 2, {"B", "C", "A", "D", "E"}},
        {"3,1,", 0, {"B", "D", "A", "C", "E"}},
        {"1,3,", 0, {"B", "D", "A", "C", "E"}},
        {"0,1,", 2, {"C", "D", "A", "B", "E"}},
        {"4,", 0, {"E", "A", "B", "C", "D"}},
        // Dropped on an empty cell beyond the run: the cell goes to the end of the run.
        {"1,", 10, {"A", "C", "D", "E", "B"}},
        // Beyond the cells that remain after the take-out.
        {"0,1,", 19, {"C", "D", "E", "A", "B"}},
    };
    fill(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        const int before = stack.index();
        view->moveItems(QString::fromLatin1(c.ids).split(','), c.target, false, true);
        EXPECT_EQ(order(), c.after);
        expectConsistent();
        EXPECT_EQ(stack.index(), before + 1) << "one Move step";
        EXPECT_EQ(stack.text(before), QStringLiteral("Move"));
        // Undo, redo and undo again check each move both ways before the next case starts from the
        // original order.
        stack.undo();
        EXPECT_EQ(order(), QStringList({"A", "B", "C", "D", "E"}));
        stack.redo();
        EXPECT_EQ(order(), c.after);
        stack.undo();
        expectConsistent();
    }
}

TEST_F(StoryboardUndoTest, MoveByDropAndItsPlaces)
{
    fill(4);
    ASSERT_TRUE(dropOn(view->itemCells.at(2), QStringLiteral("0,"), QStringLiteral("Media")));
    EXPECT_EQ(order(), QStringList({"B", "C", "A", "D"}));
    // Item cells sit 270 pixels apart from x 140, so slot 2 is at 680 in the first row.
    EXPECT_EQ(view->itemCells.at(2)->pos(), QPoint(140 + 540, 10)) << "the moved cell is laid out at slot 2";
    stack.undo();
    EXPECT_EQ(view->itemCells.at(0)->getData()->title, QStringLiteral("A"));
    EXPECT_EQ(view->itemCells.at(0)->pos(), QPoint(140, 10));
    EXPECT_EQ(view->itemCells.at(1)->pos(), QPoint(410, 10));
    EXPECT_EQ(view->itemCells.at(2)->pos(), QPoint(680, 10));

    // Moving every cell changes nothing.
    QStringList all;
    for (int i = 0; i < view->itemCells.size(); ++i)
        all << QString::number(i);
    // Moving every slot, empty ones included, must push nothing.
    view->moveItems(all, 0, false, true);
    EXPECT_EQ(stack.index(), 0);
}

TEST_F(StoryboardUndoTest, CommandsOnCellsTakenOutWithoutUndoDoNothing)
{
    fill(3);
    MStoryBoardItem* cell = view->itemCells.at(1);
    cell->setMediaItem(picture(QStringLiteral("Z")), true);
    view->insertItem(picture(QStringLiteral("D")), true);
    stack.undo();
    view->removeItem(cell, false); // outside the stack
    // After removing the cell outside the stack, this undo targets the record change of a cell no
    // longer in the list and must change nothing.
    stack.undo();                  // the record change of a cell no longer listed
    EXPECT_EQ(order(), QStringList({"A", "C"}));
    stack.redo();
    // Redo of the record change does nothing for the same reason; redo of the insertion of D still
    // works.
    stack.redo();
    EXPECT_EQ(order(), QStringList({"A", "C", "D"}));
    expectConsistent();
}

TEST_F(StoryboardUndoTest, CommandsEndQuietlyWhenTheViewIsGone)
{
    fill(2);
    view->removeItem(view->itemCells.at(0), true);
    view->insertItem(picture(QStringLiteral("X")), true);
    view.reset();
    // The view is gone, yet undo and redo still run and move the stack index as usual.
    stack.undo();
    stack.undo();
    stack.redo();
    EXPECT_EQ(stack.index(), 1);
}

TEST_F(StoryboardUndoTest, ListCommandsActOnRedoOnly)
{
    fill(3);
    // This command form moves id 0 to slot 2 on push, and its undo changes nothing.
    stack.push(new MStoryBoardUndoCmd(2, view.get(), {QStringLiteral("0")}, 2, 0));
    EXPECT_EQ(order(), QStringList({"B", "C", "A"}));
    stack.undo();
    EXPECT_EQ(order(), QStringList({"B", "C", "A"})) << "a list move has no undo";

    // This form inserts tile 2 of the media list, "m2", at slot 0, and its undo also changes
    // nothing.
    stack.push(new MStoryBoardUndoCmd(5, view.get(), {QStringLiteral("2")}, 0, ItemTypeVideo));
    EXPECT_EQ(order(), QStringList({"m2", "B", "C", "A"}));
    stack.undo();
    EXPECT_EQ(order(), QStringList({"m2", "B", "C", "A"}));

    // The re-insertion's command carries no ids and does nothing either way.
    EXPECT_TRUE(view->insertItemAt(picture(QStringLiteral("X")), 1, true));
    EXPECT_EQ(order(), QStringList({"m2", "X", "B", "C", "A"}));
    stack.undo();
    stack.redo();
    EXPECT_EQ(order(), QStringList({"m2", "X", "B", "C", "A"}));
}
