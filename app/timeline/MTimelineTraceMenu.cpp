// The track's context menu, its keys and the selection of its clip widgets.
#include "timeline/MTimelineTrace.h"

#include <QDebug>
#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QUndoCommand>
#include <QUndoStack>

#include "timeline/HistoryKeys.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineView.h"
#include "timeline/TimelineStateCmd.h"

// Builds the menu once and keeps every entry's action in a member. enableMenuEntries switches
// these actions on and off, and menuItemClickForItem tells them apart by comparing sender()
// against them.
void MTimelineTrace::buildContextMenu()
{
    contextMenu = new QMenu(this);
    actUndo = undoStack->createUndoAction(contextMenu, QString());
    actUndo->setShortcuts(historyKeys(QKeySequence::Undo));
    actRedo = undoStack->createRedoAction(contextMenu, QString());
    actRedo->setShortcuts(historyKeys(QKeySequence::Redo));
    // The stack's actions keep their texts and enabling; the step itself runs through the
    // view, which holds back the rebuilds asked for halfway through it.
    disconnect(actUndo, nullptr, undoStack, nullptr);
    disconnect(actRedo, nullptr, undoStack, nullptr);
    connect(actUndo, &QAction::triggered, this, [this] { stepHistory(false); });
    connect(actRedo, &QAction::triggered, this, [this] { stepHistory(true); });
    contextMenu->addAction(actUndo);
    contextMenu->addAction(actRedo);
    contextMenu->addSeparator();

    // All content entries share one slot, which tells them apart by the sending action, so a new
    // entry also needs a branch in menuItemClickForItem.
    const auto addEntry = [this](const QString& text) {
        QAction* action = contextMenu->addAction(text);
        connect(action, &QAction::triggered, this, &MTimelineTrace::menuItemClickForItem);
        return action;
    };
    actEdit = addEntry(tr("&Edit"));
    actMotion = addEntry(tr("&Motion"));
    actMatchLength = addEntry(tr("&Match the video length"));
    actSplit = addEntry(tr("&Split"));
    actRemove = addEntry(tr("Remove"));
    contextMenu->addSeparator();
    actRemoveTrack = addEntry(tr("&Remove Track"));
}

// The position argument is ignored, and the menu opens at the current cursor. Nothing happens
// until buildContextMenu has created the menu. Entry states are recomputed on every opening,
// because the selection, the history and removability change between popups.
void MTimelineTrace::popupMenuShow(QPoint)
{
    if (!contextMenu)
        return;
    enableMenuEntries();
    contextMenu->exec(QCursor::pos());
}

// Only the first selected item's type decides the type-specific entries. Example: if the first
// item is a caption, Edit and Remove are enabled, while Motion, Split and Match length are
// disabled.
void MTimelineTrace::enableMenuEntries()
{
    actUndo->setEnabled(undoStack->canUndo());
    actRedo->setEnabled(undoStack->canRedo());
    const bool any = !selectedItems.isEmpty();
    MTimelineItem* first = any ? selectedItems.first() : nullptr;
    actEdit->setEnabled(any);
    actMotion->setEnabled(any);
    actRemove->setEnabled(any);
    actSplit->setEnabled(any);
    actMatchLength->setEnabled(false);
    if (first) {
        const int kind = first->itemData->itemtype;
        actMotion->setEnabled(kind == ItemTypeVideo || kind == ItemTypeElement);
        actSplit->setEnabled(kind != ItemTypeCaption && kind != ItemTypeTransition);
        actMatchLength->setEnabled(kind == ItemTypeAudio);
    }
    actRemoveTrack->setEnabled(canBeRemoved);
}

// Edit, Motion and Match length all go through editItem, with flags 0, 1 and 2. Before an edit or
// a split, the item's timelineLayer is set to ten times the track index, so on track 3 it becomes
// 30. A branch whose precondition fails, such as an empty selection, does nothing.
void MTimelineTrace::menuItemClickForItem()
{
    QObject* action = sender();
    MTimelineItem* first = selectedItems.isEmpty() ? nullptr : selectedItems.first();
    const auto edit = [this, first](int flag) {
        if (!first)
            return;
        first->itemData->timelineLayer = traceIndex * 10;
        emit editItem(first, flag);
    };
    if (action == actEdit) {
        edit(0);
    } else if (action == actMotion) {
        edit(1);
    } else if (action == actMatchLength) {
        edit(2);
    } else if (action == actSplit) {
        if (first) {
            first->itemData->timelineLayer = traceIndex * 10;
            emit splitItem(first);
        }
    } else if (action == actRemove) {
        if (!selectedItems.isEmpty())
            removeItemCmd(selectedItems);
    } else if (action == actRemoveTrack) {
        // The track only announces its removal through removeTrace; it does not remove itself
        // here.
        if (canBeRemoved)
            emit removeTrace(this);
    }
}

// forward selects redo. With a view, the step goes through applyHistoryStep; without one, the
// stack's undo or redo runs directly.
void MTimelineTrace::stepHistory(bool forward)
{
    if (view)
        view->applyHistoryStep(forward);
    else if (forward)
        undoStack->redo();
    else
        undoStack->undo();
    // An undo changes what the preview must show, as a redo does.
    emit onSetPlayTimeline(true);
}

// Builds one parent command so the whole removal is one history step: a Before snapshot, the
// removal of transitions left past the end (main track only), the removal of the items, and an
// After snapshot, in that order. Pushing it runs the children in that order, and undo runs them
// backwards. The list is taken by value, so changes to selectedItems during the removal leave this
// loop's list unchanged.
void MTimelineTrace::removeItemCmd(QList<MTimelineItem*> items)
{
    if (items.isEmpty())
        return;
    emit onBeforeDrop(nullptr);
    auto* parent = new QUndoCommand;
    if (view)
        new TimelineStateCmd(view, TimelineStateCmd::Before, parent);
    emit signalBefroRemoveItem(items.first());
    if (traceType == TraceTypeMain) {
        const int n = itemList->size();
        dropTransitionsBeyond(n, 20);
        // Transitions this removal leaves beyond the new last clip go with it, in the same
        // command. Their children come first, so an Undo (which runs the children backwards)
        // puts the clips back before them and the layout keeps them.
        int remaining = n;
        // Each item that is listed exactly once and belongs to this track lowers remaining.
        // Example: with 5 clips and 2 of them removed, remaining is 3, so transitions under keys 4
        // and 5 go and keys 0 to 3 stay.
        for (MTimelineItem* item : items) {
            if (itemList->contains(item) && items.indexOf(item) == items.lastIndexOf(item))
                --remaining;
        }
        const QList<int> keys = transMap->keys();
        for (int key : keys) {
            MTimelineItem* t = transMap->value(key);
            if (t && key > remaining && !items.contains(t) && view)
                view->pushRemoveItemCmd(t, parent);
        }
    }
    for (MTimelineItem* item : items) {
        // An item from another track is removed through that track's view, and an item with no
        // owner is treated as this track's.
        MTimelineTrace* own = item->trace ? item->trace : this;
        if (own->view)
            own->view->pushRemoveItemCmd(item, parent);
        emit selectItem(nullptr);
    }
    if (view)
        new TimelineStateCmd(view, TimelineStateCmd::After, parent);
    undoStack->push(parent);
    // Layout, duration and preview are refreshed after the push, once the children have run.
    refreshUI(false);
    recalDuration();
    emit onSetPlayTimeline(true);
}

// Transitions other than the clicked item are always deselected. Without Ctrl, the item becomes
// the only selection. With Ctrl and Shift, the clips from the first selected one to the clicked
// one are selected in list order (first at 4, click at 1 gives clips 1 to 4); if either clip is
// not in itemList, or both are the same, nothing changes. With Ctrl alone, the item is added once.
void MTimelineTrace::selectItemMethod(MTimelineItem* item)
{
    for (MTimelineItem* t : *transMap) {
        if (t && t != item)
            t->setSelected(false, true);
    }
    if (!ctrlDown) {
        for (MTimelineItem* other : *itemList) {
            if (other != item)
                other->setSelected(false, true);
        }
        selectedItems = {item};
    } else if (shiftDown) {
        int a = selectedItems.isEmpty() ? -1 : itemList->indexOf(selectedItems.first());
        int b = itemList->indexOf(item);
        if (a != b && a >= 0 && b >= 0) {
            if (a > b)
                std::swap(a, b);
            selectedItems.clear();
            for (MTimelineItem* other : *itemList) {
                if (other != item)
                    other->setSelected(false, false);
            }
            for (int k = a; k <= b; ++k) {
                selectedItems.append(itemList->at(k));
                itemList->at(k)->setSelected(true, false);
            }
        }
    } else if (!selectedItems.contains(item)) {
        selectedItems.append(item);
    }
    emit selectItem(item);
}

// Shift also sets ctrlDown, so holding Shift alone already gives range selection. Right always,
// and Left off the main track, nudge and return without reaching the base class. Every other key,
// including Left on the main track, is passed on.
void MTimelineTrace::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Control:
        ctrlDown = true;
        break;
    case Qt::Key_Shift:
        shiftDown = true;
        ctrlDown = true;
        break;
    case Qt::Key_A: {
        const QList<MTimelineItem*> items = *itemList;
        for (MTimelineItem* item : items)
            item->setSelected(true, true);
        break;
    }
    case Qt::Key_U: {
        const QList<MTimelineItem*> items = *itemList;
        for (MTimelineItem* item : items)
            item->setSelected(false, true);
        break;
    }
    case Qt::Key_Delete:
        removeItemCmd(selectedItems);
        break;
    case Qt::Key_Right:
        nudgeSelected(true);
        return;
    case Qt::Key_Left:
        if (traceType != TraceTypeMain) {
            nudgeSelected(false);
            return;
        }
        break;
    default:
        break;
    }
    MBaseWidget::keyPressEvent(event);
}

// Any key release clears both modifier flags. Nudges made while a key was held changed only the
// item data, so layout, duration and preview are rebuilt once here.
void MTimelineTrace::keyReleaseEvent(QKeyEvent* event)
{
    ctrlDown = false;
    shiftDown = false;
    if (nudged) {
        nudged = false;
        refreshUI(false);
        recalDuration();
        emit onSetPlayTimeline(true);
    }
    MBaseWidget::keyReleaseEvent(event);
}

// Moves only the first selected item, by 100 ms per press. Moving later is refused on the main
// track. Moving earlier clamps at zero, so a position of 60 becomes 0.
void MTimelineTrace::nudgeSelected(bool later)
{
    if (selectedItems.isEmpty() || !selectedItems.first())
        return;
    MItemData* record = selectedItems.first()->itemData;
    if (later) {
        if (traceType == TraceTypeMain)
            return;
        record->timelinePostion += 100;
    } else {
        record->timelinePostion = qMax<qint64>(0, record->timelinePostion - 100);
    }
    nudged = true;
}
