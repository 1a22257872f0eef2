/*
 * Exercises editing on the storyboard view through the shared fixture: deleting, cutting, copying
 * and pasting item and transition cells, keyboard and mouse selection, double-click editing,
 * applying one length to every cell, clearing and inserting at a slot. The small helpers send bare
 * key events to the view and read back which item slots report themselves selected. Each test
 * fills cells with fill(), acts through view calls or cell menu actions, then checks the title
 * order, the undo stack and expectConsistent(). The last test runs a seeded random mix of edits,
 * undos and redos.
 */
#include <QAction>
#include <QSignalSpy>

#include <random>

#include "StoryboardFixture.h"

using StoryboardEditTest = StoryboardFixture;

namespace {

// Sends only a KeyPress with no modifiers. The view keeps Ctrl and Shift state from such events,
// so each press of a modifier must be paired with release() or later clicks still see it held.
void press(QWidget* target, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

void release(QWidget* target, Qt::Key key)
{
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Collects indexes in slot order, not selection order. It reads each cell's own flag, which can
// differ from view.selectedItems (see the U key case below).
QList<int> selectedSlots(const MStoryBoardView& view)
{
    QList<int> chosen;
    for (int i = 0; i < view.itemCells.size(); ++i) {
        if (view.itemCells.at(i)->isSelected())
            chosen << i;
    }
    return chosen;
}

} // namespace

// Expects three undo steps for three selected cells, and the item list to stay at 20 slots: 5
// filled minus 3 leaves 2, and three fresh empty cells are appended at slots 17 to 19.
TEST_F(StoryboardEditTest, DeleteMakesOneStepPerCellAndFreshSlots)
{
    fill(5);
    // Setting ctrlDown by hand makes each setSelected add to the selection instead of replacing
    // it; it is cleared again before the Delete key so no modifier stays set.
    view->ctrlDown = true;
    for (int slot : {3, 0, 1})
        view->itemCells.at(slot)->setSelected(true, true);
    view->ctrlDown = false;
    // Transition slot 2 sits in front of C; after three undos it must be back at slot 2 with its
    // title.
    view->transCells.at(2)->setTrans(transition(QStringLiteral("t")), false);
    press(view.get(), Qt::Key_Delete);
    EXPECT_EQ(order(), QStringList({"C", "E"}));
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(view->itemCells.size(), 20);
    for (int i = 17; i < 20; ++i)
        EXPECT_EQ(view->itemCells.at(i)->getData(), nullptr);
    EXPECT_TRUE(view->selectedItems.isEmpty());
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(transTitles().at(2), QStringLiteral("t"));
    expectConsistent();
}

TEST_F(StoryboardEditTest, RemovingCellThreeWithoutUndoTakesTheNextSlotsTransition)
{
    fill(5);
    view->transCells.at(3)->setTrans(transition(QStringLiteral("t3")), false);
    view->transCells.at(4)->setTrans(transition(QStringLiteral("t4")), false);
    // Removing item slot 3 without undo drops transition slot 4 rather than slot 3, so t3 stays at
    // index 3 and now stands before E, while t4 is gone and no command is pushed.
    view->removeItem(view->itemCells.at(3), false);
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "E"}));
    EXPECT_EQ(transTitles().at(3), QStringLiteral("t3")) << "now in front of the former item 4";
    EXPECT_FALSE(transTitles().contains(QStringLiteral("t4")));
    EXPECT_EQ(stack.count(), 0);
    expectConsistent();
}

TEST_F(StoryboardEditTest, RemovingTheLastSlotKeepsBothListsTheSameLength)
{
    fill(20);
    // With all 20 slots filled, a removal outside the stack still works and leaves 19 filled; the
    // undo test shows that the same removal through undo is refused.
    view->removeItem(view->itemCells.at(19), false);
    EXPECT_EQ(order().size(), 19);
    expectConsistent();
}

TEST_F(StoryboardEditTest, CutAndPasteIsOneStep)
{
    fill(4);
    MStoryBoardItem* cutCell = view->itemCells.at(1);
    cutCell->menuAction(QStringLiteral("Cut"))->trigger();
    // Whatever cell's menu is used, the record goes to the ready cell.
    view->itemCells.at(0)->menuAction(QStringLiteral("Paste"))->trigger();
    // A, C and D close up after the cut, so slot 3 is the first empty slot, and B lands there
    // rather than next to cell 0. The cut and the paste together make a single step named "Cut".
    EXPECT_EQ(order(), QStringList({"A", "C", "D", "B"}));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Cut"));
    stack.undo();
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "D"}));
    stack.redo();
    EXPECT_EQ(order(), QStringList({"A", "C", "D", "B"}));
}

TEST_F(StoryboardEditTest, PasteWhoseSourceIsGoneDoesNothing)
{
    fill(3);
    view->itemCells.at(1)->menuAction(QStringLiteral("Cut"))->trigger();
    // The cut cell is removed outside the stack before the paste, so the paste finds no source and
    // leaves cutItems empty.
    view->removeItem(view->itemCells.at(1), false);
    view->itemCells.at(0)->menuAction(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(order(), QStringList({"A", "C"}));
    EXPECT_TRUE(cutItems.isEmpty());

    // A copied record deleted before the paste.
    MItemData* doomed = picture(QStringLiteral("gone"));
    // The copied pointer stays in copiedItems after the record is deleted; the paste must leave
    // the order alone and push nothing but empty macros.
    copiedItems.append(doomed);
    delete doomed;
    view->itemCells.at(0)->menuAction(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(order(), QStringList({"A", "C"}));
    EXPECT_EQ(stack.index(), 0) << "only empty macros";

    // A transition cut from a cell that has been emptied meanwhile.
    view->transCells.at(1)->setTrans(transition(QStringLiteral("t")), false);
    view->transCells.at(1)->menuAction(QStringLiteral("Cut"))->trigger();
    // The cut transition's cell is emptied before the paste, so slot 0 must stay empty and slot 1
    // stay empty.
    view->removeTrans(view->transCells.at(1), false);
    view->transCells.at(0)->menuAction(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(transTitles().mid(0, 2), QStringList({"-", "-"}));
}

TEST_F(StoryboardEditTest, TransitionPasteGoesToItsOwnSlot)
{
    fill(3);
    view->transCells.at(1)->setTrans(transition(QStringLiteral("t")), false);
    view->transCells.at(1)->menuAction(QStringLiteral("Copy"))->trigger();
    // Unlike an item, a pasted transition goes to the slot of the cell whose menu was used: copy
    // from slot 1 and paste on slot 2 gives "-", "t", "t".
    view->transCells.at(2)->menuAction(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"-", "t", "t"}));
    view->transCells.at(1)->menuAction(QStringLiteral("Cut"))->trigger();
    // Cut from slot 1 and paste on slot 0 moves the transition, and a single undo puts it back in
    // slot 1.
    view->transCells.at(0)->menuAction(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"t", "-", "t"}));
    stack.undo();
    EXPECT_EQ(transTitles().mid(0, 3), QStringList({"-", "t", "t"}));
}

TEST_F(StoryboardEditTest, ShiftSelectsARangeAndCtrlAddsCells)
{
    fill(8);
    QSignalSpy selected(view.get(), &MStoryBoardView::itemSelected);
    press(view.get(), Qt::Key_Shift);
    // Clicks at (50, 50) fall inside a 130 by 120 item cell. Shift with nothing selected still
    // selects slot 4, but without emitting itemSelected.
    QTest::mouseClick(view->itemCells.at(4), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(selected.isEmpty()) << "Shift with nothing selected selects silently";
    release(view.get(), Qt::Key_Shift);

    QTest::mouseClick(view->itemCells.at(2), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(selectedSlots(*view), QList<int>({2}));
    press(view.get(), Qt::Key_Shift);
    // After a plain click on slot 2, a Shift click on slot 5 selects the range 2 to 5: four cells,
    // both in the cells' flags and in selectedItems.
    QTest::mouseClick(view->itemCells.at(5), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    release(view.get(), Qt::Key_Shift);
    EXPECT_EQ(selectedSlots(*view), QList<int>({2, 3, 4, 5}));
    EXPECT_EQ(view->selectedItems.size(), 4);

    QTest::mouseClick(view->itemCells.at(0), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    press(view.get(), Qt::Key_Control);
    // The plain click on slot 0 replaces the range; the Ctrl click adds slot 6, giving {0, 6}.
    QTest::mouseClick(view->itemCells.at(6), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    release(view.get(), Qt::Key_Control);
    EXPECT_EQ(selectedSlots(*view), QList<int>({0, 6}));
    EXPECT_FALSE(view->ctrlDown);
    EXPECT_FALSE(view->shiftDown);
}

TEST_F(StoryboardEditTest, KeyAWithAndWithoutCtrl)
{
    fill(3);
    // A without Ctrl selects the filled cells one after another, each replacing the last, so only
    // slot 2 is left in selectedItems.
    press(view.get(), Qt::Key_A);
    EXPECT_EQ(view->selectedItems.size(), 1);
    EXPECT_EQ(view->selectedItems.first(), view->itemCells.at(2)) << "each cell replaced the selection";
    press(view.get(), Qt::Key_U);
    EXPECT_TRUE(selectedSlots(*view).isEmpty());
    EXPECT_EQ(view->selectedItems.size(), 1) << "U leaves the list";

    press(view.get(), Qt::Key_Control);
    // With Ctrl held, A adds all three filled cells to the selection.
    press(view.get(), Qt::Key_A);
    EXPECT_EQ(view->selectedItems.size(), 3);
    release(view.get(), Qt::Key_Control);
}

TEST_F(StoryboardEditTest, DoubleClicksEditBothKinds)
{
    fill(2);
    view->transCells.at(1)->setTrans(transition(QStringLiteral("t")), false);
    QSignalSpy edits(view.get(), &MStoryBoardView::onEditItem);
    QSignalSpy transEdits(view.get(), &MStoryBoardView::onEditTrans);
    // A double-click on a transition cell emits onEditItem with the cell itself as an
    // MStoryBoardItem, not onEditTrans; only the transition's Edit menu action emits onEditTrans.
    QTest::mouseDClick(view->itemCells.at(0), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseDClick(view->transCells.at(1), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits.at(0).at(0).value<MStoryBoardItem*>(), view->itemCells.at(0).data());
    EXPECT_EQ(edits.at(1).at(0).value<MStoryBoardItem*>(), static_cast<MStoryBoardItem*>(view->transCells.at(1)));
    EXPECT_TRUE(transEdits.isEmpty());
    view->transCells.at(1)->menuAction(QStringLiteral("Edit"))->trigger();
    EXPECT_EQ(transEdits.size(), 1);
}

TEST_F(StoryboardEditTest, ApplyToAll)
{
    MItemData* video = picture(QStringLiteral("V"), 4000);
    video->videoFile = QStringLiteral("/nowhere/clip.mp4");
    video->max_duration = 60000;
    MItemData* caption = makeRecord(&records, ItemTypeCaption, QStringLiteral("C"), 3000);
    view->insertItem(picture(QStringLiteral("P"), 2000), false);
    view->insertItem(video, false);
    view->insertItem(caption, false);
    view->insertItem(picture(QStringLiteral("Q"), 2500), false);
    // With false, only the item cells are changed. The two pictures get 7000, while the cell with
    // a video file keeps 4000 and the caption keeps 3000, so the expected lengths are 7000, 4000,
    // 3000, 7000.
    view->applyToAll(7000, false);
    QList<qint64> lengths;
    for (int i = 0; i < 4; ++i)
        lengths << view->itemCells.at(i)->getData()->getClipDuration();
    EXPECT_EQ(lengths, QList<qint64>({7000, 4000, 3000, 7000}));
    // The cell's title shows the new length as hours, minutes, seconds and milliseconds.
    EXPECT_EQ(view->itemCells.at(0)->titleLabel()->text(), QStringLiteral("00:00:07.000"));

    // Transition slot 0 empty: nothing changes.
    MItemData* t = transition(QStringLiteral("t"), 1000);
    view->transCells.at(1)->setTrans(t, false);
    // With true the transitions are changed, but only when transition slot 0 holds one: here t
    // keeps 1000.
    view->applyToAll(2000, true);
    EXPECT_EQ(t->getClipDuration(), 1000);
    MItemData* first = transition(QStringLiteral("t0"), 1000);
    view->transCells.at(0)->setTrans(first, false);
    // Once slot 0 has a transition, both t0 and t take the new 2000.
    view->applyToAll(2000, true);
    EXPECT_EQ(first->getClipDuration(), 2000);
    EXPECT_EQ(t->getClipDuration(), 2000);
}

TEST_F(StoryboardEditTest, RemoveAllStartsAgainWithEmptySlots)
{
    fill(6);
    // Removing every item must still leave 20 empty slots with slot 0 as the ready cell, so an
    // insertion through undo works straight away.
    view->removeAll();
    EXPECT_TRUE(order().isEmpty());
    EXPECT_EQ(view->itemCells.size(), 20);
    EXPECT_TRUE(view->itemCells.at(0)->IsReadyItem());
    EXPECT_TRUE(view->insertItem(picture(QStringLiteral("N")), true));
    EXPECT_EQ(order(), QStringList({"N"}));
}

TEST_F(StoryboardEditTest, InsertItemAtOpensASlot)
{
    fill(3);
    MItemData* source = picture(QStringLiteral("X"));
    // The record is copied into the new cell, so the cell's data pointer differs from source. B
    // and C shift right and the list grows from 20 to 21 slots.
    EXPECT_TRUE(view->insertItemAt(source, 1, false));
    EXPECT_EQ(order(), QStringList({"A", "X", "B", "C"}));
    EXPECT_NE(view->itemCells.at(1)->getData(), source);
    EXPECT_EQ(view->itemCells.size(), 21);
    EXPECT_FALSE(view->insertItemAt(nullptr, 0, false));
    expectConsistent();
}

// Several hundred edits, undos and redos in a seeded order keep the lists sound (run under
// ASan for freed cells).
TEST_F(StoryboardEditTest, SeededRandomEditsUndosAndRedos)
{
    // A fixed seed makes each run follow the same sequence of 600 steps, so a failing step can be
    // replayed.
    std::mt19937 random(20261214);
    // Returns a value from 0 to n minus 1, and 0 for n of zero or less so the modulo never divides
    // by zero.
    auto pick = [&](int n) { return n > 0 ? int(random() % unsigned(n)) : 0; };
    int serial = 0;
    for (int step = 0; step < 600; ++step) {
        const int filled = order().size();
        switch (pick(10)) {
        case 0:
        case 1:
            // The position ranges from -1 to filled, covering both ends of the run as well as a
            // value below it.
            view->insertItem(picture(QStringLiteral("p%1").arg(serial++)), true, pick(filled + 2) - 1);
            break;
        case 2:
            if (filled > 0)
                view->removeItem(view->itemCells.at(pick(filled)), true);
            break;
        case 3:
            if (filled > 1) {
                // The two random ids may be equal, so moves of a repeated id are covered.
                const QStringList ids = {QString::number(pick(filled)), QString::number(pick(filled))};
                // The target can run up to filled plus 2, past the end of the filled run.
                view->moveItems(ids, pick(filled + 3), false, true);
            }
            break;
        case 4:
            if (filled > 0)
                view->insertItem(transition(QStringLiteral("t%1").arg(serial++)), true, pick(filled + 1), false);
            break;
        case 5:
            view->removeTrans(view->transCells.at(pick(view->transCells.size())), true);
            break;
        case 6:
        case 7:
            stack.undo();
            break;
        case 8:
            stack.redo();
            break;
        case 9:
            if (filled > 0) {
                view->itemCells.at(pick(filled))->menuAction(QString::fromLatin1(pick(2) ? "Cut" : "Copy"))->trigger();
                // Pasting through cell 0's menu sends the record to the ready cell, as in the cut
                // and paste test.
                view->itemCells.at(0)->menuAction(QStringLiteral("Paste"))->trigger();
            }
            break;
        }
        SCOPED_TRACE(step);
        expectConsistent();
        // Stops at the first step that breaks an invariant so later steps do not pile up follow-on
        // failures.
        if (HasFailure())
            return;
    }
    // fill() is never called here, so every filled cell came from an undoable command and undoing
    // all of them must leave the run empty.
    while (stack.canUndo())
        stack.undo();
    expectConsistent();
    EXPECT_TRUE(order().isEmpty());
    // Redoing everything must rebuild lists that still satisfy the invariants.
    while (stack.canRedo())
        stack.redo();
    expectConsistent();
}
