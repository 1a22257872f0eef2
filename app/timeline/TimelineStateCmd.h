#pragma once

#include <QPointer>
#include <QUndoCommand>

#include "timeline/TimelineState.h"

class MTimelineView;

/// The first or last child of one undoable timeline step. The commands of a step change the
/// tracks' lists piece by piece, and some of their undos and redos work from pixels; these
/// two bracket them so that an undo ends exactly in the state before the step and a redo
/// exactly in the state after it, laid out again.
///
/// Before: takes the state when it is built, so a builder creates it before it touches any
/// record; its undo (the step's last) puts that state back. After: when the step is first done
/// (it is its last child), lays the tracks out and takes the state; every later redo puts that
/// state back.
/// Guarded: a gone view makes it do nothing. Never merged. GUI thread only.
class TimelineStateCmd : public QUndoCommand
{
public:
    enum Role { Before, After };

    TimelineStateCmd(MTimelineView* view, Role role, QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

private:
    QPointer<MTimelineView> m_view;
    Role m_role;
    bool m_taken = false;
    TimelineState m_state;
};
