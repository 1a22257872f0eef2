/*
 * Inserts or removes one track pointer in the view's track list, then relays out the tracks. The
 * redo of a removal records where the track stood, and the undo puts it back there, clamped to the
 * list's size.
 */
#include "timeline/MTimelineTraceUndoCmd.h"

#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

MTimelineTraceUndoCmd::MTimelineTraceUndoCmd() = default;

MTimelineTraceUndoCmd::MTimelineTraceUndoCmd(int kind_, MTimelineTrace* trace_, MTimelineView* view_, int index_)
    : index(index_)
    , trace(trace_)
    , view(view_)
    , kind(kind_)
{
}

int MTimelineTraceUndoCmd::id() const
{
    return 0x7102;
}

void MTimelineTraceUndoCmd::redo()
{
    if (!view)
        return;
    QList<MTimelineTrace*>& list = *view->traceList();
    if (kind == 0) {
        if (!trace)
            return;
        // An index outside the list appends the track.
        if (index < 0 || index >= list.size())
            list.append(trace);
        else
            list.insert(index, trace);
    } else if (kind == -1) {
        // The position is taken anew at each redo, so the following undo returns the track to
        // where it stood just before.
        index = trace ? list.indexOf(trace) : -1;
        if (index < 0)
            return;
        list.removeAt(index);
        trace->setVisible(false);
    }
    view->relayoutTraces();
}

void MTimelineTraceUndoCmd::undo()
{
    if (!view)
        return;
    QList<MTimelineTrace*>& list = *view->traceList();
    if (kind == 0) {
        const int position = trace ? list.indexOf(trace) : -1;
        if (position < 0)
            return;
        list.removeAt(position);
        trace->setVisible(false);
    } else if (kind == -1) {
        if (index < 0 || !trace)
            return;
        list.insert(qMin(index, list.size()), trace);
        trace->setVisible(true);
    }
    view->relayoutTraces();
}
