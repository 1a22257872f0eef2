/*
 * Implements one undoable storyboard step whose behaviour is chosen by kind: 0 inserts, 1 removes,
 * 2 and 5 pass an id list to the view's moveItems and insertMedia, 3 and 4 swap the record of a
 * transition or item cell, and 6 moves an item cell. Commands hold raw cell pointers and test them
 * with usable() before touching them. m_done records that redo has run once, which lets later
 * redos tell a first run from a repeat, and removedIndex carries a slot index from one step to the
 * next.
 */
#include "timeline/MStoryBoardUndoCmd.h"

#include "project/MItemData.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardTrans.h"
#include "timeline/MStoryBoardView.h"

namespace {

constexpr int kStoryBoardCommandId = 790829;

// A cell counts as usable when it exists and the view has not taken it out of its slot lists.
bool usable(const MStoryBoardItem* cell)
{
    return cell && !cell->isDetached();
}

} // namespace

MStoryBoardUndoCmd::MStoryBoardUndoCmd(int kind_, QPointer<MStoryBoardView> view_, MStoryBoardItem* itemCell_,
                                       MItemData* itemData_, MStoryBoardTrans* transCell_, MItemData* transData_,
                                       QUndoCommand* parent)
    : QUndoCommand(parent)
    , kind(kind_)
    , transCell(transCell_)
    , itemCell(itemCell_)
    , itemData(itemData_)
    , transData(transData_)
    , view(view_)
{
}

// Used for commands a cell pushes on itself (kinds 3 and 4), which need no view.
MStoryBoardUndoCmd::MStoryBoardUndoCmd(int kind_, MStoryBoardItem* itemCell_, MItemData* itemData_,
                                       MStoryBoardTrans* transCell_, MItemData* transData_, QUndoCommand* parent)
    : MStoryBoardUndoCmd(kind_, nullptr, itemCell_, itemData_, transCell_, transData_, parent)
{
}

// For id-list commands: kind 5 casts flag to ItemType, and index is the target position in the
// view.
MStoryBoardUndoCmd::MStoryBoardUndoCmd(int kind_, QPointer<MStoryBoardView> view_, QStringList idList_, int index,
                                       int flag)
    : kind(kind_)
    , view(view_)
    , idList(idList_)
    , listIndex(index)
    , listFlag(flag)
{
}

// QUndoStack offers a new command to mergeWith of the previous one only when their ids match;
// every command here shares this one id.
int MStoryBoardUndoCmd::id() const
{
    return kStoryBoardCommandId;
}

void MStoryBoardUndoCmd::redo()
{
    switch (kind) {
    case 0:
        redoInsert();
        break;
    case 1:
        redoRemove();
        break;
    case 2:
        if (view)
            view->moveItems(idList, listIndex, false, false);
        break;
    case 3:
        if (usable(transCell))
            transCell->setTrans(newTransData, false);
        break;
    case 4:
        if (usable(itemCell))
            itemCell->setMediaItem(newData, false);
        break;
    case 5:
        if (view)
            view->insertMedia(idList, listIndex, ItemType(listFlag), false);
        break;
    case 6:
        redoMove();
        break;
    default:
        break;
    }
    // Set even when the step found nothing to do, so later redos act as repeats.
    m_done = true;
}

void MStoryBoardUndoCmd::undo()
{
    switch (kind) {
    case 0:
        undoInsert();
        break;
    case 1:
        undoRemove();
        break;
    case 3:
        if (usable(transCell))
            transCell->setTrans(oldTransData, false);
        break;
    case 4:
        if (usable(itemCell))
            itemCell->setMediaItem(oldData, false);
        break;
    case 6:
        undoMove();
        break;
    default:
        break;
    }
}

// Kind 0. After its undo took the slot out, the cell is detached: a redo puts that very cell
// back where it was.
void MStoryBoardUndoCmd::redoInsert()
{
    if (!view)
        return;
    // A live cell still in the view is given its record again and the ready marker is reset; a
    // detached cell is restored only after an undo saved its index.
    if (itemCell) {
        if (!itemCell->isDetached()) {
            if (!view->itemCells.contains(itemCell))
                return;
            itemCell->setMediaItem(itemData, false);
            view->resetReadyItem();
        } else if (m_done && removedIndex >= 0) {
            view->restoreItemCell(itemCell, removedIndex, itemData, nullptr);
            // Resetting the index keeps a second redo from restoring the same cell twice.
            removedIndex = -1;
        }
    } else if (usable(transCell) && view->transCells.contains(transCell)) {
        transCell->setTrans(transData, false);
    }
}

void MStoryBoardUndoCmd::undoInsert()
{
    if (!view)
        return;
    if (usable(itemCell)) {
        // The index is saved before removal so the next redo can put the cell back in the same
        // slot.
        removedIndex = view->itemCells.indexOf(itemCell);
        view->removeItem(itemCell, false);
    }
    if (usable(transCell))
        view->removeTrans(transCell, false);
}

void MStoryBoardUndoCmd::redoRemove()
{
    // Cleared first so a redo that removes nothing leaves undoRemove nothing to restore.
    removedIndex = -1;
    if (!view)
        return;
    if (itemCell) {
        if (!usable(itemCell))
            return;
        // The record is captured at redo time, so undoRemove restores whatever the cell held when
        // it was removed.
        itemData = itemCell->getData();
        removedIndex = view->itemCells.indexOf(itemCell);
        view->removeItem(itemCell, false);
    } else if (usable(transCell)) {
        transData = transCell->getData();
        removedIndex = view->transCells.indexOf(transCell);
        view->removeTrans(transCell, false);
    }
}

// An undone removal puts the removed cell itself back, holding a fresh-id copy of its record,
// so that commands made before the removal still find their cell.
void MStoryBoardUndoCmd::undoRemove()
{
    if (!view || removedIndex < 0)
        return;
    if (itemCell) {
        if (!itemCell->isDetached() || !itemData)
            return;
        view->restoreItemCell(itemCell, removedIndex, view->copyRecord(itemData), transData);
    } else if (usable(transCell)) {
        transCell->setTrans(transData, false);
    }
}

void MStoryBoardUndoCmd::redoMove()
{
    if (!view)
        return;
    int from = -1;
    if (movedCell) {
        // A negative result means the cell could not be moved; otherwise the old index is kept so
        // undoMove can return the cell there.
        from = view->moveItemCell(movedCell, toIndex);
        if (from < 0)
            return;
        fromIndex = from;
    } else {
        // Both indices must lie inside the list: with 5 cells, a move to 5 is refused.
        if (fromIndex < 0 || fromIndex >= view->itemCells.size() || toIndex < 0 ||
            toIndex >= view->itemCells.size())
            return;
        view->itemCells.move(fromIndex, toIndex);
        from = fromIndex;
    }
    // The first redo runs inside the move, which lays the cells out once at its end.
    if (m_done)
        view->relayout(qMin(from, toIndex) - 1, true);
}

void MStoryBoardUndoCmd::undoMove()
{
    if (!view)
        return;
    if (movedCell) {
        if (view->moveItemCell(movedCell, fromIndex) < 0)
            return;
    } else {
        if (fromIndex < 0 || fromIndex >= view->itemCells.size() || toIndex < 0 ||
            toIndex >= view->itemCells.size())
            return;
        view->itemCells.move(toIndex, fromIndex);
    }
    // Same start as redoMove, so the cells between the two positions are placed again.
    view->relayout(qMin(fromIndex, toIndex) - 1, true);
}
