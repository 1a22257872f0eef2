/*
 * Implements one undo command type for timeline edits, whose kind picks the action: 0 or 1 adds a
 * clip or transition (append or insert), 2 removes, 3 moves, 4 resizes, 6 applies a pending
 * duration and 7 an overlay rectangle. The constructors set the kind, and redo and undo dispatch
 * on it to paired helpers. Redo records what undo reads (removed index, old index or key,
 * displaced transition, old geometry and times). Both work directly on the track's itemList,
 * transMap and selectedItems, and removed widgets are only hidden.
 */
#include "timeline/MTimelineUndoCmd.h"

#include "project/MItemData.h"
#include "shell/SharedUtils.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

constexpr int kMoveMode = 3;

// Looks the transition up by value, in key order; it gives -1 for a null map or a transition that
// is not in it.
int transitionKey(const QMap<int, MTimelineItem*>* map, const MTimelineItem* transition)
{
    if (!map)
        return -1;
    for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
        if (it.value() == transition)
            return it.key();
    }
    return -1;
}

} // namespace

MTimelineUndoCmd::MTimelineUndoCmd(MTimelineTrace* trace_, MTimelineItem* item_, int kind_, QUndoCommand* parent)
    : QUndoCommand(parent)
    , trace(trace_)
    , kind(kind_)
    , item(item_)
{
}

// A non-negative index makes an insert (kind 1) at that index; otherwise the command appends (kind
// 0). Move mode, or an item flagged innerMove, turns it into a move (kind 3) whose target is the
// same index.
MTimelineUndoCmd::MTimelineUndoCmd(MTimelineTrace* trace_, MTimelineItem* item_, int index, int mode,
                                   QUndoCommand* parent)
    : QUndoCommand(parent)
    , trace(trace_)
    , kind(index >= 0 ? 1 : 0)
    , insertIndex(index)
    , item(item_)
{
    if (mode == kMoveMode || (item_ && item_->innerMove)) {
        kind = 3;
        newIndex = index;
    }
}

// newX and newWidth are the proposed pixel values that redoResize hands to procCheckSize.
MTimelineUndoCmd::MTimelineUndoCmd(MTimelineItem* item_, int newX_, int newWidth_, int kind_, QUndoCommand* parent)
    : QUndoCommand(parent)
    , kind(kind_)
    , item(item_)
    , newX(newX_)
    , newWidth(newWidth_)
{
    // Builders prepare the record before pushing: the times are taken as they are now.
    if (kind == 4 && item_ && item_->trace)
        saveTrackTimes();
}

// value is not kept, and kind 5 has no branch in redo.
MTimelineUndoCmd::MTimelineUndoCmd(MTimelineItem* item_, MItemData* record, qint64 value, QUndoCommand* parent)
    : QUndoCommand(parent)
    , kind(5)
    , item(item_)
    , recordRef(record)
{
    Q_UNUSED(value)
}

MTimelineUndoCmd::MTimelineUndoCmd(MTimelineItem* item_, int kind_, QUndoCommand* parent)
    : QUndoCommand(parent)
    , kind(kind_)
    , item(item_)
{
}

MTimelineUndoCmd::MTimelineUndoCmd(MTimelineItem* item_, const QRect& newRect_, QUndoCommand* parent)
    : QUndoCommand(parent)
    , kind(7)
    , item(item_)
    , newRect(newRect_)
{
}

MTimelineUndoCmd::MTimelineUndoCmd(qint64 value, QUndoCommand* parent)
    : QUndoCommand(parent)
    , contextValue(value)
{
}

int MTimelineUndoCmd::id() const
{
    return 0x7101;
}

bool MTimelineUndoCmd::isTransition() const
{
    return item && item->isTransition();
}

bool MTimelineUndoCmd::onMainTrack() const
{
    return trace && trace->traceType == TraceTypeMain;
}

bool MTimelineUndoCmd::onTextTrack() const
{
    return trace && trace->traceType == TraceTypeText;
}

// Captions are anchored through the view of the item's own trace, which need not be the command's
// trace.
void MTimelineUndoCmd::anchorCaption()
{
    MTimelineTrace* own = item ? item->trace : nullptr;
    if (own && own->view)
        own->view->anchorCaption(item);
}

// Recomputes the track's layout and duration and asks for a preview rebuild; without a trace it
// does nothing.
void MTimelineUndoCmd::refresh()
{
    if (!trace)
        return;
    trace->refreshAndCalDur();
    emit trace->onSetPlayTimeline(true);
}

// Works on the main track only. It restarts one item before index, so the clip before the changed
// place is laid out again too. The first item goes to 0, and each later one goes to the end of the
// one before. Example: index 3 re-lays items 2 onward.
void MTimelineUndoCmd::relayoutFrom(int index)
{
    if (!onMainTrack())
        return;
    QList<MTimelineItem*>& list = *trace->itemList;
    const int first = index - 1 > 0 ? index - 1 : 0;
    for (int i = first; i < list.size(); ++i) {
        const qint64 start = i == 0 ? 0 : list.at(i - 1)->itemData->getTimelineEnd();
        list.at(i)->itemData->setTimelinePosition(start);
    }
}

void MTimelineUndoCmd::placeTransition(int key, MTimelineItem* transition)
{
    QMap<int, MTimelineItem*>& map = *trace->transMap;
    // The append form names the key after the last item; it displaces like any other key.
    if (key < 0)
        key = trace->itemList->size();
    // Cleared on every placement, so an undo only brings back a transition that this placement
    // pushed out; the pushed-out one is hidden, not deleted.
    displacedTrans = nullptr;
    MTimelineItem* standing = map.value(key);
    if (standing && standing != transition) {
        displacedTrans = standing;
        map.remove(key);
        standing->hide();
    }
    map.insert(key, transition);
}

// --- redo

void MTimelineUndoCmd::redo()
{
    switch (kind) {
    case 0:
    case 1:
        redoAdd();
        break;
    case 2:
        redoRemove();
        break;
    case 3:
        redoMove();
        break;
    case 4:
        redoResize();
        break;
    case 6:
        redoDuration();
        break;
    case 7:
        redoOverlay();
        break;
    default:
        break;
    }
}

// Kind 1 inserts at insertIndex (appending when that index is past the end) and relays the main
// track from there; kind 0 appends without a relayout. A transition goes under insertIndex for
// kind 1, or after the last clip for kind 0.
void MTimelineUndoCmd::redoAdd()
{
    if (!trace || !item)
        return;
    if (isTransition()) {
        if (!trace->transMap)
            return;
        placeTransition(kind == 1 ? insertIndex : -1, item);
    } else {
        QList<MTimelineItem*>& list = *trace->itemList;
        if (kind == 0 || insertIndex >= list.size()) {
            list.append(item);
        } else {
            list.insert(insertIndex, item);
        }
        if (kind == 1)
            relayoutFrom(insertIndex);
        if (onTextTrack())
            anchorCaption();
    }
    item->show();
    emit trace->signalAddItem(item);
}

void MTimelineUndoCmd::redoRemove()
{
    if (!trace || !item)
        return;
    if (isTransition()) {
        // The key or list index is kept for undoRemove; an item that is not present leaves the
        // command doing nothing.
        removedIndex = transitionKey(trace->transMap, item);
        if (removedIndex < 0)
            return;
        trace->transMap->remove(removedIndex);
    } else {
        removedIndex = trace->itemList->indexOf(item);
        if (removedIndex < 0)
            return;
        trace->itemList->removeAt(removedIndex);
    }
    trace->selectedItems.removeAll(item);
    item->hide();
    emit trace->signalRemoveItem(item);
}

void MTimelineUndoCmd::redoMove()
{
    if (!trace || !item)
        return;
    if (!onMainTrack()) {
        // The drop has already placed the record; a later redo puts it back there.
        MItemData* record = item->itemData;
        if (!dropPlaceKnown) {
            dropPlaceKnown = true;
            dropPosition = record->timelinePostion;
            dropDuration = record->getDuration();
        } else {
            record->setTimelinePosition(dropPosition);
            record->setDuration(dropDuration);
            item->move(MTimelineTrace::pixelsFor(dropPosition, trace->frameWidth), item->y());
        }
        if (onTextTrack())
            anchorCaption();
        return;
    }

    const int type = item->itemData->itemtype;
    if (type == ItemTypeVideo || type == ItemTypeCaption) {
        QList<MTimelineItem*>& list = *trace->itemList;
        oldIndex = list.indexOf(item);
        if (oldIndex < 0 || oldIndex == newIndex)
            return;
        const int last = list.size() - 1;
        // A negative target means the last place, and the target is clamped: with 5 clips a target
        // of 9 becomes 4.
        newIndex = qBound(0, newIndex < 0 ? last : newIndex, last);
        if (newIndex == oldIndex)
            return;
        list.move(oldIndex, newIndex);
        relayoutFrom(newIndex);
    } else if (type == ItemTypeTransition) {
        oldIndex = transitionKey(trace->transMap, item);
        if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0)
            return;
        // The new key is filled before the old one is removed; the two keys differ here, so the
        // removal cannot drop the new entry.
        placeTransition(newIndex, item);
        trace->transMap->remove(oldIndex);
    }
}

// With layoutTransition false, a main-track transition keeps this geometry because the track
// relayout is skipped for it; other main-track items always get the relayout.
void MTimelineUndoCmd::placeWidget(int x, int width, bool layoutTransition)
{
    MTimelineTrace* own = item->trace;
    item->setFixedWidth(width);
    item->move(x, item->y());
    own->recalDuration();
    if (own->traceType == TraceTypeMain && (layoutTransition || !item->isTransition()))
        own->refreshUI(false);
}

// Snapshots the times of every clip and transition on the item's track, plus the item itself,
// because a trim can repack the neighbours too. restoreTrackTimes writes them all back.
void MTimelineUndoCmd::saveTrackTimes()
{
    MTimelineTrace* own = item->trace;
    QList<MTimelineItem*> owners = *own->itemList;
    if (own->transMap)
        owners += own->transMap->values();
    if (!owners.contains(item))
        owners.append(item);
    trackTimes.clear();
    for (MTimelineItem* owner : qAsConst(owners)) {
        if (!owner)
            continue;
        const MItemData* r = owner->itemData;
        trackTimes.append({owner, r->timelinePostion, r->starttime, r->endtime, r->max_duration});
    }
}

void MTimelineUndoCmd::restoreTrackTimes()
{
    for (const RecordTimes& times : qAsConst(trackTimes)) {
        if (!times.owner)
            continue;
        MItemData* r = times.owner->itemData;
        r->timelinePostion = times.position;
        r->starttime = times.start;
        r->endtime = times.end;
        r->max_duration = times.maxDuration;
    }
}

// Runs the track's own trim check on copies of the target geometry, since procCheckSize rewrites
// them. The old widget geometry is kept only when the check accepts, and resizeApplied lets
// undoResize act only after that.
void MTimelineUndoCmd::redoResize()
{
    if (!item || !item->trace)
        return;
    MTimelineTrace* own = item->trace;
    const int xBefore = item->x();
    const int widthBefore = item->width();
    if (trackTimes.isEmpty())
        saveTrackTimes();
    // The check runs as during an edge drag; the flag goes back to what it was, so a finished
    // undo or redo leaves the selection draggable.
    int x = newX;
    int width = newWidth;
    const bool wasResizing = own->resizeFlag;
    own->resizeFlag = true;
    const bool accepted = own->procCheckSize(item, x, width);
    own->resizeFlag = wasResizing;
    if (!accepted)
        return;
    resizeApplied = true;
    oldX = xBefore;
    oldWidth = widthBefore;
    placeWidget(x, width, true);
    if (own->traceType == TraceTypeText)
        anchorCaption();
}

// trace is taken from the item so that refresh in undo reaches its track. A negative pending
// position means only the duration changes.
void MTimelineUndoCmd::redoDuration()
{
    if (!item)
        return;
    trace = item->trace;
    MItemData* record = item->itemData;
    // The record's pending values belong to the latest change; this command keeps its own.
    if (!pendingKnown) {
        pendingKnown = true;
        pendingDuration = record->newDuration;
        pendingPosition = record->newTimelinePosition;
    }
    oldDuration = record->getDuration();
    oldPosition = record->timelinePostion;
    record->setDuration(pendingDuration);
    if (pendingPosition >= 0)
        record->timelinePostion = pendingPosition;
}

// The old rectangle is read from the record on each redo; an invalid new rectangle changes
// nothing.
void MTimelineUndoCmd::redoOverlay()
{
    if (!item || !newRect.isValid())
        return;
    MItemData* record = item->itemData;
    oldRect = QRect(record->overlayPosX, record->overlayPosY, record->overlayMaxW, record->overlayMaxH);
    record->setOverlayRect(newRect.width(), newRect.height(), newRect.x(), newRect.y(), true);
}

// --- undo

void MTimelineUndoCmd::undo()
{
    switch (kind) {
    case 0:
    case 1:
        undoAdd();
        break;
    case 2:
        undoRemove();
        break;
    case 3:
        undoMove();
        break;
    case 4:
        undoResize();
        break;
    case 6:
        undoDuration();
        break;
    case 7:
        undoOverlay();
        break;
    default:
        refresh();
        break;
    }
}

// Reverses redoAdd. A transition's key is found by value, and a transition that it displaced goes
// back under that key. A clip is simply taken out of the list.
void MTimelineUndoCmd::undoAdd()
{
    if (!trace || !item)
        return;
    if (isTransition()) {
        const int key = transitionKey(trace->transMap, item);
        if (key < 0)
            return;
        trace->transMap->remove(key);
        if (displacedTrans) {
            trace->transMap->insert(key, displacedTrans);
            displacedTrans->show();
        }
    } else {
        const int index = trace->itemList->indexOf(item);
        if (index < 0)
            return;
        trace->itemList->removeAt(index);
    }
    trace->selectedItems.removeAll(item);
    item->hide();
    emit trace->signalRemoveItem(item);
    refresh();
}

// The clip goes back at its old index, clamped to the list's size, and the main track is relaid
// from there.
void MTimelineUndoCmd::undoRemove()
{
    if (!trace || !item || removedIndex < 0)
        return;
    if (isTransition()) {
        trace->transMap->insert(removedIndex, item);
    } else {
        QList<MTimelineItem*>& list = *trace->itemList;
        list.insert(qMin(removedIndex, list.size()), item);
        relayoutFrom(removedIndex);
    }
    item->show();
    emit trace->signalAddItem(item);
    refresh();
}

void MTimelineUndoCmd::undoMove()
{
    if (!trace || !item)
        return;
    const int type = item->itemData->itemtype;
    // For main-track clips the list move is reversed and relaid from the old index. Indexes that
    // no longer fit the current list size stop it.
    if (onMainTrack() && (type == ItemTypeVideo || type == ItemTypeCaption)) {
        QList<MTimelineItem*>& list = *trace->itemList;
        if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0 || newIndex >= list.size() ||
            oldIndex >= list.size())
            return;
        list.move(newIndex, oldIndex);
        relayoutFrom(oldIndex);
        refresh();
    } else if (onMainTrack() && type == ItemTypeTransition) {
        // The displaced transition, if any, returns to the target key; otherwise that key is
        // emptied. Then the item returns to its old key.
        if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0)
            return;
        if (displacedTrans) {
            trace->transMap->insert(newIndex, displacedTrans);
            displacedTrans->show();
        } else {
            trace->transMap->remove(newIndex);
        }
        trace->transMap->insert(oldIndex, item);
        refresh();
    } else {
        // Off the main track, the old place comes from the record's oldTimelinePosition and
        // oldDuration, not from values that this command saved.
        MItemData* record = item->itemData;
        record->setTimelinePosition(record->oldTimelinePosition);
        record->setDuration(record->oldDuration);
        refresh();
    }
}

void MTimelineUndoCmd::undoResize()
{
    if (!item || !item->trace || !resizeApplied)
        return;
    MTimelineTrace* own = item->trace;
    restoreTrackTimes();
    // A widget laid out by its track is one gap narrower than its duration.
    const int gap = int(uiScale());
    // Example: if the gap is 2, a width within 3 px of the duration's pixels already matches, so
    // only the widget moves back.
    if (qAbs(own->msToPixels(item->itemData->getDuration()) - oldWidth) <= gap + 1) {
        placeWidget(oldX, oldWidth, false);
        return;
    }
    // The record was changed before this command was built (a split shortens it first): only
    // the old geometry still tells the old length, so the track's check applies it again.
    int x = oldX;
    int width = oldWidth + gap;
    const bool wasResizing = own->resizeFlag;
    own->resizeFlag = true;
    const bool accepted = own->procCheckSize(item, x, width);
    own->resizeFlag = wasResizing;
    if (accepted)
        placeWidget(x, width, false);
}

void MTimelineUndoCmd::undoDuration()
{
    // A zero oldDuration means redo has recorded nothing to restore. The position is put back only
    // when redo changed it.
    if (!item || oldDuration == 0)
        return;
    MItemData* record = item->itemData;
    if (pendingPosition >= 0)
        record->timelinePostion = oldPosition;
    record->setDuration(oldDuration);
    refresh();
}

void MTimelineUndoCmd::undoOverlay()
{
    // oldRect is valid only once redoOverlay has read it.
    if (!item || !oldRect.isValid())
        return;
    item->itemData->setOverlayRect(oldRect.width(), oldRect.height(), oldRect.x(), oldRect.y(), true);
}
