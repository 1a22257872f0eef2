// The storyboard's editing: moves, removals, re-insertion, selection and keys, paste and
// apply-to-all.

#include <QKeyEvent>
#include <QUndoStack>

#include <algorithm>

#include "project/MItemData.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardTrans.h"
#include "timeline/MStoryBoardUndoCmd.h"
#include "timeline/MStoryBoardView.h"

namespace {

// Every valid index once, ascending; parts that are no number or lie outside 0..count-1 are
// dropped (a drag lists its cells in the order they were selected).
QList<int> sortedIndexes(const QStringList& idList, int count)
{
    // Example: "4, 1,4,,9" with count 5 gives [1, 4]; the part is trimmed first, and the empty
    // part and 9 are dropped.
    QList<int> ids;
    for (const QString& part : idList) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id >= 0 && id < count && !ids.contains(id))
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool isFilled(const MStoryBoardItem* cell)
{
    // Null-safe: a destroyed cell counts as empty.
    return cell && cell->getData();
}

} // namespace

// --- Moves

void MStoryBoardView::moveItems(QStringList idList, int index, bool bGetTrans, bool canUndo)
{
    if (bGetTrans) {
        // Transition drags swap records and never reorder cells.
        moveTransition(idList, index, canUndo);
        return;
    }
    const QList<int> ids = sortedIndexes(idList, itemCells.size());
    // Nothing moves when no index is valid, when every cell is named (there is nothing to move
    // them among), or when the target is negative.
    if (ids.isEmpty() || ids.size() == itemCells.size() || index < 0)
        return;

    // The order the move leads to: the named cells leave, go back in their old order at the
    // target, and the filled cells close up into one run from slot 0.
    QList<QPointer<MStoryBoardItem>> rest = itemCells;
    QList<QPointer<MStoryBoardItem>> work;
    for (int i = 0; i < ids.size(); ++i) {
        // Indexes are ascending and each earlier take shifts the later ones down by one. Example:
        // ids 2 and 5 take positions 2 and then 4. takenFrom records the position in the shrunken
        // list.
        const int p = ids.at(i) - i;
        QPointer<MStoryBoardItem> cell = rest.takeAt(p);
        if (cell)
            cell->takenFrom = p;
        work.append(cell);
    }
    int target = index;
    // A target past the remaining cells is pulled back to the end of the filled run.
    if (target > rest.size()) {
        // The drop landed among the last cells: the moved cells go to the end of the filled run.
        target = 0;
        while (target < rest.size() && isFilled(rest.at(target)))
            ++target;
    }
    for (int k = 0; k < work.size(); ++k)
        rest.insert(target + k, work.at(k));
    // A stable partition, filled cells first and then empty ones, so the filled cells form one
    // unbroken run again from slot 0.
    QList<QPointer<MStoryBoardItem>> order;
    for (const QPointer<MStoryBoardItem>& cell : qAsConst(rest)) {
        if (isFilled(cell))
            order.append(cell);
    }
    for (const QPointer<MStoryBoardItem>& cell : qAsConst(rest)) {
        if (!isFilled(cell))
            order.append(cell);
    }

    // The first slot whose cell changes; when no slot changes, no command is pushed.
    int firstChange = 0;
    while (firstChange < order.size() && order.at(firstChange) == itemCells.at(firstChange))
        ++firstChange;
    if (firstChange == order.size())
        return;

    if (canUndo && m_undoStack) {
        // Each step moves one listed cell to its final slot and is undone by moving it back,
        // so undoing the macro restores the old order exactly.
        m_undoStack->beginMacro(QStringLiteral("Move"));
        // Every slot before j is already final, so moving the cell that belongs at j from its
        // current place never disturbs them. Already-placed cells are skipped.
        for (int j = firstChange; j < order.size(); ++j) {
            MStoryBoardItem* cell = order.at(j);
            const int current = itemCells.indexOf(cell);
            if (!cell || current == j)
                continue;
            auto* command = new MStoryBoardUndoCmd(6, this, nullptr, nullptr, nullptr, nullptr);
            command->movedCell = cell;
            command->fromIndex = current;
            command->toIndex = j;
            m_undoStack->push(command);
        }
        m_undoStack->endMacro();
    } else {
        // Without a stack only itemCells is reordered; transCells stays as it was.
        itemCells = order;
    }
    // relayout clamps the -1 that arises when slot 0 changed.
    relayout(firstChange - 1, true);
    if (m_cellPanel)
        m_cellPanel->update();
    emit listViewChanged();
    emit onSetPlayTimeline(true);
}

void MStoryBoardView::moveTransition(const QStringList& idList, int index, bool canUndo)
{
    // Compares the raw part count, before invalid parts and repeats are dropped.
    if (transCells.size() == idList.size())
        return;
    const QList<int> ids = sortedIndexes(idList, transCells.size());
    if (ids.isEmpty() || index < 0 || index >= transCells.size())
        return;
    // Only the lowest valid index is used, even if several transitions were dragged.
    const int src = ids.first();
    if (src == index || !transCells.at(src) || !transCells.at(index) || !transCells.at(src)->getData())
        return;
    // The target's record goes to the source slot; an empty target leaves the source empty.
    MItemData* a = copyRecord(transCells.at(index)->getData());
    MItemData* b = copyRecord(transCells.at(src)->getData());
    transCells.at(index)->setTrans(b, canUndo);
    transCells.at(src)->setTrans(a, canUndo);
    emit listViewChanged();
    emit onSetPlayTimeline(true);
}

int MStoryBoardView::moveItemCell(MStoryBoardItem* cell, int to)
{
    const int from = itemCells.indexOf(cell);
    // Refuses an unlisted, null or detached cell. The old index is returned so that a kind 6
    // command can move the cell back.
    if (from < 0 || !cell || cell->isDetached())
        return -1;
    itemCells.move(from, qBound(0, to, itemCells.size() - 1));
    return from;
}

// --- Removal and re-insertion

void MStoryBoardView::removeItem(QPointer<MStoryBoardItem> selectedItem, bool canUndo)
{
    MStoryBoardItem* cell = selectedItem;
    const int i = cell ? itemCells.indexOf(cell) : -1;
    if (i < 0)
        return;
    // The undoable path pushes a kind 1 command with the cell's record and the next slot's
    // transition record; on this path a cell in the last slot is left in place.
    if (canUndo && m_undoStack) {
        if (i >= transCells.size() - 1)
            return;
        m_undoStack->push(
            new MStoryBoardUndoCmd(1, this, cell, cell->getData(), nullptr, transCells.at(i + 1)->getData()));
        return;
    }
    itemCells.removeAt(i);
    cell->setSelected(false, false);
    // The transition of the next slot leaves with the cell; the last slot has none, so its own
    // goes, keeping both lists the same length.
    const int offset = i + 1 < transCells.size() ? 1 : 0;
    MStoryBoardTrans* trans = transCells.takeAt(i + offset);
    if (trans) {
        selectedTrans.removeAll(trans);
        trans->setSelected(false, false);
        detach(trans);
    }
    // Keyed by the cell, so restoreItemCell can put back the same transition cell at the same
    // offset.
    m_companions.insert(cell, Companion{trans, offset});
    selectedItems.removeAll(cell);
    detach(cell);
    // A fresh empty pair is appended, so the storyboard keeps the same number of slots.
    addCellPair(nullptr, nullptr, -1);
    relayout(i - 1, true);
    updateDuration();
    emit onSetPlayTimeline(true);
}

void MStoryBoardView::restoreItemCell(MStoryBoardItem* cell, int index, MItemData* record, MItemData* transRecord)
{
    if (!cell || !cell->isDetached())
        return;
    // Never behind an empty cell: the filled cells stay one run from slot 0.
    index = qBound(0, index, filledCount());
    // take() removes the entry, so each removal can be restored once.
    const Companion companion = m_companions.take(cell);
    MStoryBoardTrans* trans = companion.cell;
    // The companion is reused only while it is still detached; otherwise a fresh, connected
    // transition cell takes its place.
    if (trans && trans->isDetached()) {
        attach(trans);
    } else {
        trans = new MStoryBoardTrans(m_cellPanel);
        trans->setUndoStack(m_undoStack);
        connectTrans(trans);
    }
    attach(cell);
    itemCells.insert(index, cell);
    // Offset 1 puts the transition cell after the item's slot, offset 0 into the same slot; the
    // result is clamped to the end of the list.
    transCells.insert(qMin(index + companion.offset, transCells.size()), trans);
    // false: the restore records no nested undo steps.
    if (record)
        cell->setMediaItem(record, false);
    if (transRecord)
        trans->setTrans(transRecord, false);
    relayout(index - 1, true);
    updateDuration();
    emit onSetPlayTimeline(true);
}

bool MStoryBoardView::insertItemAt(MItemData* data, int index, bool canUndo)
{
    if (!data)
        return false;
    // The caller keeps `data`; only the fresh copy is used.
    MItemData* copy = copyRecord(data);
    if (canUndo && m_undoStack)
        m_undoStack->push(new MStoryBoardUndoCmd(5, this, nullptr, copy, nullptr, nullptr));
    // A record of any other kind gets no cell and returns true; its copy stays a child of the
    // view.
    if (copy->itemtype != ItemTypeVideo && copy->itemtype != ItemTypeCaption)
        return true;
    auto* cell = new MStoryBoardItem(m_cellPanel);
    // The new item goes at index and a fresh transition at index + 1, or both are appended when
    // index is out of range.
    addCellPair(cell, nullptr, index);
    relayout(index - 1, true);
    cell->setMediaItem(copy, false);
    emit onSetPlayTimeline(true);
    return true;
}

void MStoryBoardView::removeTrans(QPointer<MStoryBoardTrans> selectedItem, bool canUndo)
{
    MStoryBoardTrans* cell = selectedItem;
    if (!cell || !transCells.contains(cell))
        return;
    if (canUndo && m_undoStack) {
        // Kind 1 with only a transition cell and its record; the push runs the removal.
        m_undoStack->push(new MStoryBoardUndoCmd(1, this, nullptr, nullptr, cell, cell->getData()));
        return;
    }
    selectedTrans.removeAll(cell);
    cell->setSelected(false, false);
    // The cell itself stays in its slot; only its record is cleared.
    cell->setTrans(nullptr, false);
    emit onSetPlayTimeline(true);
}

void MStoryBoardView::removeAll()
{
    for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
        if (cell) {
            cell->setSelected(false, false);
            // Detached rather than deleted, so commands still on the stack can find their cells.
            detach(cell);
        }
    }
    for (const QPointer<MStoryBoardTrans>& cell : qAsConst(transCells)) {
        if (cell) {
            cell->setSelected(false, false);
            detach(cell);
        }
    }
    itemCells.clear();
    transCells.clear();
    selectedItems.clear();
    selectedTrans.clear();
    // An empty storyboard would take no insertion at all: start again like a new view.
    for (int i = 0; i < kInitialSlots; ++i)
        addCellPair(nullptr, nullptr, -1);
    relayout(0, true);
    resetReadyItem();
    emit onSetPlayTimeline(true);
}

// --- Selection and keys

void MStoryBoardView::selectItem(QPointer<MStoryBoardItem> selectedItem)
{
    // Selecting an item always drops the transition selection.
    for (const QPointer<MStoryBoardTrans>& cell : qAsConst(selectedTrans)) {
        if (cell)
            cell->setSelected(false, true);
    }
    selectedTrans.clear();
    // A plain click leaves this cell as the only selected one.
    if (!ctrlDown) {
        const QList<QPointer<MStoryBoardItem>> previous = selectedItems;
        for (const QPointer<MStoryBoardItem>& cell : previous) {
            if (cell && cell != selectedItem)
                cell->setSelected(false, true);
        }
        selectedItems = {selectedItem};
    } else if (shiftDown) {
        // Shift with an empty selection only sets the anchor and returns without emitting any
        // signal.
        if (selectedItems.isEmpty()) {
            selectedItems.append(selectedItem);
            return;
        }
        // The range runs from the anchor (the first selected cell) to this cell in slot order,
        // whichever comes first. Clicking the anchor itself changes nothing.
        const int a = itemCells.indexOf(selectedItems.first());
        const int b = itemCells.indexOf(selectedItem);
        if (a != b && a >= 0 && b >= 0) {
            selectedItems.clear();
            for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
                if (cell)
                    cell->setSelected(false, true);
            }
            for (int i = qMin(a, b); i <= qMax(a, b); ++i) {
                selectedItems.append(itemCells.at(i));
                if (itemCells.at(i))
                    itemCells.at(i)->setSelected(true, false);
            }
        }
    } else if (!selectedItems.contains(selectedItem)) {
        // Ctrl alone adds the cell; clicking a cell that is already selected does not remove it.
        selectedItems.append(selectedItem);
    }
    emit itemSelected(selectedItem);
    emit onSelectItemData(selectedItem ? selectedItem->getData() : nullptr);
}

void MStoryBoardView::selectTrans(QPointer<MStoryBoardTrans> selectedItem)
{
    if (!selectedItem)
        return;
    // A transition click always gives a single selection and clears any held Ctrl.
    ctrlDown = false;
    const QList<QPointer<MStoryBoardItem>> items = selectedItems;
    for (const QPointer<MStoryBoardItem>& cell : items) {
        if (cell)
            cell->setSelected(false, true);
    }
    selectedItems.clear();
    const QList<QPointer<MStoryBoardTrans>> transitions = selectedTrans;
    for (const QPointer<MStoryBoardTrans>& cell : transitions) {
        if (cell && cell != selectedItem)
            cell->setSelected(false, true);
    }
    selectedTrans = {selectedItem};
    emit transSelected(selectedItem);
    emit onSelectItemData(selectedItem->getData());
}

void MStoryBoardView::doubleClickItem(QPointer<MStoryBoardItem> selectedItem)
{
    emit onEditItem(selectedItem.data());
}

void MStoryBoardView::doubleClickTrans(QPointer<MStoryBoardTrans> selectedItem)
{
    emit onEditItem(selectedItem.data());
}

void MStoryBoardView::rightClick(QPointer<MStoryBoardItem>) {}

void MStoryBoardView::rightClickTrans(QPointer<MStoryBoardTrans>) {}

void MStoryBoardView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_A:
        // Iterates a copy of the list, so changes made while cells are selected do not disturb the
        // loop.
        for (const QPointer<MStoryBoardItem>& cell : QList<QPointer<MStoryBoardItem>>(itemCells)) {
            if (cell)
                cell->setSelected(true, true);
        }
        break;
    case Qt::Key_U:
        for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
            if (cell)
                cell->setSelected(false, true);
        }
        break;
    case Qt::Key_Delete: {
        // Works on copies, since each removal can take cells out of the selection lists; every
        // removal is a separate undo step.
        const QList<QPointer<MStoryBoardItem>> items = selectedItems;
        for (int i = items.size() - 1; i >= 0; --i)
            removeItem(items.at(i), true);
        const QList<QPointer<MStoryBoardTrans>> transitions = selectedTrans;
        for (int i = transitions.size() - 1; i >= 0; --i)
            removeTrans(transitions.at(i), true);
        break;
    }
    case Qt::Key_Shift:
        // Shift sets Ctrl too, so selectItem treats a shift-click as a range selection.
        shiftDown = true;
        ctrlDown = true;
        break;
    case Qt::Key_Control:
        ctrlDown = true;
        break;
    default:
        break;
    }
    MBaseWidget::keyPressEvent(event);
}

void MStoryBoardView::keyReleaseEvent(QKeyEvent* event)
{
    MBaseWidget::keyReleaseEvent(event);
    // Releasing any key clears both modifiers.
    ctrlDown = false;
    shiftDown = false;
}

// --- Paste and apply-to-all

void MStoryBoardView::pasteItem(QPointer<MStoryBoardItem> oldItem, QPointer<MItemData> copyData)
{
    if (oldItem) {
        // A cut: only a cell still in its slot with its record can move.
        if (oldItem->isDetached() || !itemCells.contains(oldItem) || !oldItem->getData())
            return;
        // The copy is taken before the removal, since the removal is pushed at once. A cut becomes
        // two undo steps, the removal and then an insertion at the ready cell.
        MItemData* copy = copyRecord(oldItem->getData());
        removeItem(oldItem, true);
        if (!insertItem(copy, true, -1, false))
            delete copy;
    } else if (copyData) {
        MItemData* copy = copyRecord(copyData);
        // A copied record goes in as a fresh copy at the ready cell, so one clipboard record can
        // be pasted many times.
        if (!insertItem(copy, true, -1, false))
            delete copy;
    } else {
        return;
    }
    emit onSetPlayTimeline(true);
    resetReadyItem();
}

void MStoryBoardView::pasteTrans(QPointer<MStoryBoardTrans> item, QPointer<MItemData> copyData,
                                 QPointer<MStoryBoardTrans> newItem)
{
    // The paste target must be a listed transition cell.
    const int target = transCells.indexOf(newItem);
    if (target < 0 || !newItem)
        return;
    if (item) {
        if (item->isDetached() || !transCells.contains(item) || !item->getData())
            return;
        MItemData* copy = copyRecord(item->getData());
        removeTrans(item, true);
        // exactIndex makes the record land in the target slot itself rather than in a searched
        // one.
        if (!insertItem(copy, true, target, true))
            delete copy;
    } else if (copyData) {
        MItemData* copy = copyRecord(copyData);
        if (!insertItem(copy, true, target, true))
            delete copy;
    } else {
        return;
    }
    emit onSetPlayTimeline(true);
    resetReadyItem();
}

void MStoryBoardView::applyToAll(qint64 duration, bool isTrans)
{
    if (isTrans) {
        for (const QPointer<MStoryBoardTrans>& cell : qAsConst(transCells)) {
            // Stops at the first empty transition slot, so an empty slot 0 changes nothing.
            if (!cell || !cell->getData())
                break;
            cell->applyDuration(duration);
        }
    } else {
        for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
            if (!isFilled(cell))
                break;
            const MItemData* record = cell->getData();
            // Only video records with neither a video file nor an audio file get the duration; any
            // other record in the run is left as it is.
            if (record->itemtype == ItemTypeVideo && record->videoFile.isEmpty() && record->audioFile.isEmpty())
                cell->applyDuration(duration);
        }
    }
    emit onSetPlayTimeline(true);
}
