#pragma once

#include <QPointer>
#include <QUndoCommand>

class MTimelineTrace;
class MTimelineView;

/// Adding a track to (kind 0) or removing one from (kind -1) the timeline view's track list,
/// on the timeline's shared undo stack. A removed track stays alive, hidden, as a child of the
/// view. Redo and undo end in the view's relayoutTraces (unless they found nothing to do) and
/// ask for no preview rebuild. Guarded pointers: a gone track or view makes it do nothing.
/// No text, never merged. GUI thread only.
class MTimelineTraceUndoCmd : public QUndoCommand
{
public:
    MTimelineTraceUndoCmd();
    MTimelineTraceUndoCmd(int kind, MTimelineTrace* trace, MTimelineView* view, int index);

    void redo() override;
    void undo() override;
    int id() const override;

    int index = -1;                  // add: insert position; remove: former position (redo)
    QPointer<MTimelineTrace> trace;
    QPointer<MTimelineView> view;
    int kind = 0;                    // 0 add, -1 remove
};
