/*
 * Snapshots and restores the timeline view's track order, each track's clip and transition
 * widgets, and the times held in every widget's record. capture copies the view's trace list once
 * into guarded pointers. apply rebuilds the trace list from that copy, refills each trace's item
 * list and transition map, hides the widgets that left a trace and shows the rest, writes the
 * times back, and then lays the tracks out. Traces and widgets deleted since the capture read as
 * null and are skipped.
 */
#include "timeline/TimelineState.h"

#include "project/MItemData.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// A trace's clip widgets followed by its non-null transition widgets, in map-key order; both the
// times snapshot and the show/hide comparison use this list.
QList<MTimelineItem*> widgetsOf(const MTimelineTrace* trace)
{
    QList<MTimelineItem*> widgets = *trace->itemList;
    for (MTimelineItem* t : qAsConst(*trace->transMap)) {
        if (t)
            widgets.append(t);
    }
    return widgets;
}

} // namespace

TimelineState TimelineState::capture(const MTimelineView* view)
{
    TimelineState state;
    for (MTimelineTrace* trace : qAsConst(*view->traceList())) {
        Track track;
        track.trace = trace;
        for (MTimelineItem* item : qAsConst(*trace->itemList))
            track.items.append(item);
        for (auto it = trace->transMap->constBegin(); it != trace->transMap->constEnd(); ++it) {
            if (it.value())
                track.transitions.append({it.key(), it.value()});
        }
        for (MTimelineItem* widget : widgetsOf(trace)) {
            const MItemData* r = widget->itemData;
            // Transitions get their times recorded too, because widgetsOf includes them.
            state.m_times.append({widget, r->timelinePostion, r->starttime, r->endtime, r->max_duration});
        }
        state.m_tracks.append(track);
    }
    return state;
}

void TimelineState::apply(MTimelineView* view) const
{
    QList<MTimelineTrace*>& traces = *view->traceList();
    QList<MTimelineTrace*> wanted;
    for (const Track& track : m_tracks) {
        if (track.trace)
            wanted.append(track.trace);
    }
    // Traces missing from the snapshot are only hidden before the view's list is replaced, so they
    // stay alive for a later redo.
    for (MTimelineTrace* trace : qAsConst(traces)) {
        if (!wanted.contains(trace))
            trace->setVisible(false);
    }
    traces = wanted;

    for (const Track& track : m_tracks) {
        MTimelineTrace* trace = track.trace;
        if (!trace)
            continue;
        const QList<MTimelineItem*> before = widgetsOf(trace);
        trace->itemList->clear();
        for (const QPointer<MTimelineItem>& item : track.items) {
            if (item)
                trace->itemList->append(item);
        }
        trace->transMap->clear();
        for (const auto& entry : track.transitions) {
            if (entry.second)
                trace->transMap->insert(entry.first, entry.second);
        }
        const QList<MTimelineItem*> after = widgetsOf(trace);
        // A widget that was on the trace before the restore but is not in the snapshot is hidden
        // and dropped from the selection, so later selection actions never reach a hidden widget.
        for (MTimelineItem* widget : before) {
            if (!after.contains(widget)) {
                widget->hide();
                trace->selectedItems.removeAll(widget);
            }
        }
        for (MTimelineItem* widget : after)
            widget->show();
    }

    // Times are written only after every list is restored, and the layout below then starts from
    // these restored records.
    for (const Times& times : m_times) {
        if (!times.item)
            continue;
        MItemData* r = times.item->itemData;
        r->timelinePostion = times.position;
        r->starttime = times.start;
        r->endtime = times.end;
        r->max_duration = times.maxDuration;
    }

    // The layout comes last so it sees the restored lists and times; the durations are then
    // recomputed over the new trace list.
    view->relayoutTraces();
    for (MTimelineTrace* trace : qAsConst(traces))
        trace->refreshAndCalDur();
}
