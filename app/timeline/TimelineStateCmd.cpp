#include "timeline/TimelineStateCmd.h"

#include "timeline/MTimelineView.h"

TimelineStateCmd::TimelineStateCmd(MTimelineView* view, Role role, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_view(view)
    , m_role(role)
{
    if (view && role == Before) {
        m_state = TimelineState::capture(view);
        m_taken = true;
    }
}

void TimelineStateCmd::redo()
{
    if (!m_view || m_role != After)
        return;
    if (!m_taken) {
        // The step's commands leave the layout to their callers; laid out now, the state is
        // the one the user sees once the step is done.
        TimelineState::capture(m_view).apply(m_view);
        m_state = TimelineState::capture(m_view);
        m_taken = true;
        return;
    }
    m_state.apply(m_view);
}

void TimelineStateCmd::undo()
{
    if (m_view && m_role == Before)
        m_state.apply(m_view);
}
