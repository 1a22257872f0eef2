// Edits of the timeline view that reach across tracks or build compound undo steps.
#include "timeline/MTimelineView.h"

#include <QDebug>
#include <QPointer>
#include <QScopedValueRollback>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtMath>

#include "project/MCaption.h"
#include "timeline/MShadeItem.h"
#include "shell/MPanel.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineUndoCmd.h"
#include "timeline/TimelineStateCmd.h"

namespace {

// A command with a parent runs when its parent is pushed; one without runs now.
void pushOrAdopt(MTimelineView* view, QUndoCommand* cmd, QUndoCommand* parent)
{
    // The command was already built with `parent`, so only a parentless one needs a push here;
    // pushStep gives it its own undo step with the timeline states around it.
    if (!parent)
        view->pushStep(cmd);
}

// Puts a record's trim end back exactly, on redo only or on undo only. A split brackets its
// resize command with two of these: the resize works in pixels, which at a coarse zoom cannot
// hold the times that one Undo of a split must restore.
class TrimEndCmd : public QUndoCommand
{
public:
    // `end` is the trim end to write back; `onRedo` picks the one direction in which it acts. The
    // QPointer turns the command into a no-op once the item is deleted.
    TrimEndCmd(MTimelineItem* item, qint64 end, bool onRedo, QUndoCommand* parent)
        : QUndoCommand(parent), m_item(item), m_end(end), m_onRedo(onRedo)
    {
    }

    // QUndoStack::push calls redo, so an on-redo command writes its end as soon as the step is
    // pushed, while an on-undo one does nothing then.
    void redo() override
    {
        if (m_onRedo)
            apply();
    }

    // A parent command undoes its children in reverse order, so an on-undo command placed first
    // runs last and overwrites whatever the later children restored.
    void undo() override
    {
        if (!m_onRedo)
            apply();
    }

private:
    void apply()
    {
        if (!m_item)
            return;
        m_item->itemData->endtime = m_end;
        if (m_item->trace)
            m_item->trace->refreshAndCalDur();
    }

    QPointer<MTimelineItem> m_item;
    qint64 m_end;
    bool m_onRedo;
};

} // namespace

// Outside any open step, the command is wrapped in a macro between a Before and an After state, so
// it undoes and redoes as one exact step.
void MTimelineView::pushStep(QUndoCommand* cmd)
{
    // Inside an open step (an edge drag, a batch insert) the step's own states bracket it.
    if (m_openSteps > 0) {
        m_undoStack->push(cmd);
        return;
    }
    beginStepMacro();
    m_undoStack->push(cmd);
    endStepMacro();
}

void MTimelineView::beginStepMacro()
{
    m_undoStack->beginMacro(QString());
    // Before is the macro's first piece, so an undo, which runs the pieces in reverse, reaches it
    // last.
    m_undoStack->push(new TimelineStateCmd(this, TimelineStateCmd::Before));
    ++m_openSteps;
}

void MTimelineView::endStepMacro()
{
    // The count never goes below zero, even if this is called with no step open.
    if (m_openSteps > 0)
        --m_openSteps;
    m_undoStack->push(new TimelineStateCmd(this, TimelineStateCmd::After));
    m_undoStack->endMacro();
}

void MTimelineView::restoreSelection()
{
    // An item counts as on a track if the track lists it as a clip or holds it as a transition;
    // `key(item, -1)` yields -1 when it is absent.
    const auto onTrack = [](MTimelineTrace* trace, MTimelineItem* item) {
        return item && (trace->itemList->contains(item) || trace->transMap->key(item, -1) >= 0);
    };
    MTimelineItem* chosen = nullptr;
    for (MTimelineTrace* trace : qAsConst(*m_traces)) {
        // findChildren also returns widgets that an undo took off the lists but left parented to
        // the track; those are unselected here. Widgets belonging to another track are skipped.
        const QList<MTimelineItem*> widgets = trace->findChildren<MTimelineItem*>();
        for (MTimelineItem* widget : widgets) {
            if (widget->trace != trace)
                continue;
            if (!onTrack(trace, widget)) {
                widget->setSelected(false, false);
                trace->selectedItems.removeAll(widget);
            } else if (widget->isSelected() && !chosen) {
                chosen = widget;
            }
        }
        // The loop works on a copy because removeAll changes the list it would iterate.
        const QList<MTimelineItem*> selected = trace->selectedItems;
        for (MTimelineItem* item : selected) {
            if (!onTrack(trace, item) || !item->isSelected())
                trace->selectedItems.removeAll(item);
        }
    }
    // The previous selection beats the fallback only while it is still selected and still listed
    // on one of this view's tracks.
    if (m_selectedItem && m_selectedItem->isSelected() && m_selectedItem->trace &&
        m_traces->contains(m_selectedItem->trace) && onTrack(m_selectedItem->trace, m_selectedItem))
        chosen = m_selectedItem;
    // Prepending makes the chosen item the first entry of its track's selection.
    if (chosen && !chosen->trace->selectedItems.contains(chosen))
        chosen->trace->selectedItems.prepend(chosen);
    m_selectedItem = chosen;
    emit selectionRestored(chosen);
}

void MTimelineView::applyHistoryStep(bool forward)
{
    // An undo puts a step's pieces back one by one and each asks for a rebuild: the first
    // would show the preview a timeline that is half put back (the clips after a split's
    // second half early by its length), and each costs as much as the one that counts.
    const QScopedValueRollback<bool> applying(m_applyingHistoryStep, true);
    if (forward)
        m_undoStack->redo();
    else
        m_undoStack->undo();
    // The flag is still set here; the rollback restores its earlier value when the function
    // returns.
    restoreSelection();
}

void MTimelineView::pushInsertItemCmd(MTimelineTrace* trace, MTimelineItem* item, int index, QUndoCommand* parent)
{
    pushOrAdopt(this, new MTimelineUndoCmd(trace, item, index, 0, parent), parent);
}

void MTimelineView::pushRemoveItemCmd(MTimelineItem* item, QUndoCommand* parent)
{
    if (!item || !item->trace)
        return;
    auto* cmd = new MTimelineUndoCmd(item->trace, item, 2, parent);
    // Captions anchored to a main-track clip go with it. Their commands come before the clip's, so
    // under a parent they run first on redo and last on undo.
    if (item->trace->traceType == TraceTypeMain && !item->isTransition()) {
        for (MTimelineItem* caption : anchoredCaptions(item)) {
            auto* captionCmd = new MTimelineUndoCmd(caption->trace, caption, 2, parent);
            pushOrAdopt(this, captionCmd, parent);
        }
    }
    pushOrAdopt(this, cmd, parent);
}

void MTimelineView::pushResizeItemCmd(MTimelineItem* item, int x, int width, QUndoCommand* parent)
{
    pushOrAdopt(this, new MTimelineUndoCmd(item, x, width, 4, parent), parent);
}

void MTimelineView::pushItemWidthCmd(MTimelineItem* item, int x, QUndoCommand* parent)
{
    // Only x changes; the width stays as it is.
    pushResizeItemCmd(item, x, item->width(), parent);
}

void MTimelineView::splitItem(MTimelineItem* item, qint64 sourceFrame, QUndoCommand* parent)
{
    // A zero source frame, a null item or an item without a track splits nothing.
    if (!item || !sourceFrame || !item->trace)
        return;
    MTimelineTrace* trace = item->trace;
    MItemData* record = item->itemData;
    // The index is taken before any change; the second half goes at index + 1.
    const int index = trace->itemList->indexOf(item);
    auto* step = new QUndoCommand(parent);
    // Under a parent, the caller's step brackets the split; otherwise this step carries its own
    // states and is pushed below.
    if (!parent)
        new TimelineStateCmd(this, TimelineStateCmd::Before, step);

    const qint64 keptEnd = record->endtime;
    // This on-undo command is the step's first piece, so it restores the exact original end after
    // the resize's pixel-based undo.
    new TrimEndCmd(item, keptEnd, false, step);
    record->setEndFrame(sourceFrame);
    // Width is duration / 1000 × 20 × frameWidth, rounded half up: a duration of 2500 at a frame
    // width of 1.5 gives 75 pixels.
    const int width = qFloor(record->getDuration() / 1000.0 * 20 * m_frameWidth + 0.5);
    pushResizeItemCmd(item, item->x(), width, step);
    // The on-redo command comes after the resize, so on redo the exact split end replaces what the
    // resize computed from pixels.
    new TrimEndCmd(item, record->endtime, true, step);

    MItemData* second = record->clone(true);
    // The second half covers sourceFrame up to the old end and begins on the timeline where the
    // first half now ends.
    second->setStartFrame(sourceFrame);
    second->endtime = keptEnd;
    second->timelinePostion = record->getTimelineEnd();
    MTimelineItem* secondItem = trace->createItem(second, item->height(), false, item->parentWidget());
    qInfo() << "Split:" << record->getTimelinePositionFrame() << record->getTimelineEndFrame();
    pushInsertItemCmd(trace, secondItem, index + 1, step);
    if (!parent) {
        new TimelineStateCmd(this, TimelineStateCmd::After, step);
        m_undoStack->push(step);
    }
    // Hides the snap line through showClipLine's bShow = false path.
    trace->resizeFlag = false;
    emit trace->signalshowClipLine(nullptr, 0, 0, false);
}

void MTimelineView::showClipLine(MShadeItem* item, qlonglong startX, int layerIndex, bool bShow)
{
    if (!bShow) {
        m_snapLine->hide();
        return;
    }
    // For a layer below 1, the line keeps its current state.
    if (layerIndex < 1)
        return;
    if (item)
        startX = item->startTime;
    if (startX < 2000) {
        m_snapLine->hide();
        return;
    }
    if (m_traces->isEmpty())
        return;
    MTimelineItem* nearest = nullptr;
    qint64 best = 9999999;
    // Only the first track's clips are searched; an end farther than 9999999 from startX is never
    // picked.
    for (MTimelineItem* candidate : *m_traces->first()->itemList) {
        const qint64 distance = qAbs(candidate->itemData->getTimelineEnd() - startX);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    if (!nearest)
        return;
    // The item's right edge in the right column, where the snap line lives.
    const QPoint edge = nearest->mapTo(m_rightColumn, QPoint(nearest->width(), 0));
    m_snapLine->move(edge.x(), m_snapLine->y());
    m_snapLine->show();
    m_snapLine->raise();
    if (item) {
        const int itemX = item->mapTo(m_rightColumn, QPoint(0, 0)).x();
        // The item snaps when it is within 10 × frameWidth pixels of the line. At frame width 2,
        // an item at x 105 with the line at 100 moves left by 5.
        if (qAbs(itemX - m_snapLine->x()) < 10 * m_frameWidth)
            item->move(item->x() + m_snapLine->x() - itemX, item->y());
    }
}

void MTimelineView::applyToAllSlot(qlonglong duration, bool isTrans)
{
    if (m_traces->isEmpty())
        return;
    MTimelineTrace* main = m_traces->first();
    if (isTrans) {
        // Every transition on the first track gets the duration; otherwise only video records with
        // neither a video nor an audio file do.
        for (MTimelineItem* t : *main->transMap) {
            if (t)
                t->itemData->setDuration(duration);
        }
    } else {
        for (MTimelineItem* item : *main->itemList) {
            MItemData* record = item->itemData;
            if (record->itemtype == ItemTypeVideo && record->videoFile.isEmpty() && record->audioFile.isEmpty())
                record->setDuration(duration);
        }
    }
    emit onSetPlayTimeline(true);
    main->refreshUI(false);
    main->recalDuration();
}

void MTimelineView::anchorCaption(MTimelineItem* item)
{
    if (!item || item->itemData->itemtype != ItemTypeCaption || m_traces->isEmpty())
        return;
    const auto* caption = qobject_cast<const MCaption*>(item->itemData->tag);
    // Only captions whose inMainTrack is negative get anchored.
    if (!caption || caption->inMainTrack >= 0)
        return;
    const qint64 c = item->itemData->timelinePostion;
    for (MTimelineItem* mainItem : *m_traces->first()->itemList) {
        const qint64 d = mainItem->itemData->timelinePostion;
        // The last match in list order wins. With a caption at 5000 and clips at 0, 3000, 5200 and
        // 8000, the clips at 0, 3000 and 5200 all match, so the caption anchors to 5200 with
        // offset -200. When nothing matches, the old anchor stays.
        if (qAbs(d - c) < 300 || c >= d) {
            item->anchorItem = mainItem;
            item->anchorOffset = c - d;
        }
    }
}

QList<MTimelineItem*> MTimelineView::anchoredCaptions(MTimelineItem* mainItem)
{
    QList<MTimelineItem*> captions;
    if (!mainItem)
        return captions;
    // Index 0, the main track, is skipped; only text tracks are searched, and items are matched by
    // their anchor pointer.
    for (int i = 1; i < m_traces->size(); ++i) {
        MTimelineTrace* trace = m_traces->at(i);
        if (trace->traceType != TraceTypeText)
            continue;
        for (MTimelineItem* item : *trace->itemList) {
            if (item->anchorItem == mainItem)
                captions.append(item);
        }
    }
    return captions;
}
