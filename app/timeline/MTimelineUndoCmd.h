#pragma once

#include <QPointer>
#include <QRect>
#include <QUndoCommand>
#include <QVector>

class MItemData;
class MTimelineItem;
class MTimelineTrace;

/// One undoable edit of one clip widget on one track, on the timeline's shared undo stack.
/// Kinds: 0 append, 1 insert at an index (a transition: at a boundary key), 2 remove, 3 move
/// inside its own track, 4 resize (edge trim), 5 nothing, 6 apply the record's new duration
/// and position, 7 overlay rectangle.
///
/// The first redo, run by the push, performs the edit: builders only prepare the widget and its
/// record. Redo never refreshes the whole track nor asks for a preview rebuild; the undos that
/// change the track's lists end with the track's refreshAndCalDur() and onSetPlayTimeline(true).
/// The command owns nothing and holds guarded pointers: when its track or item is gone, it
/// does nothing. No text, never merged. GUI thread only.
class MTimelineUndoCmd : public QUndoCommand
{
public:
    /// General form (the remove command, kind 2).
    MTimelineUndoCmd(MTimelineTrace* trace, MTimelineItem* item, int kind, QUndoCommand* parent);
    /// Insert or move: kind 1 for an index of 0 or more, else 0 (append); kind 3 with
    /// newIndex = index when mode is 3 or the item carries its inner-move flag.
    MTimelineUndoCmd(MTimelineTrace* trace, MTimelineItem* item, int index, int mode, QUndoCommand* parent);
    /// Resize (kind 4): target x and width in pixels of the track's row.
    MTimelineUndoCmd(MTimelineItem* item, int newX, int newWidth, int kind, QUndoCommand* parent);
    /// Record form (kind 5, which does nothing); `value` is not kept.
    MTimelineUndoCmd(MTimelineItem* item, MItemData* record, qint64 value, QUndoCommand* parent);
    /// Item-only form (the duration command, kind 6).
    MTimelineUndoCmd(MTimelineItem* item, int kind, QUndoCommand* parent);
    /// Overlay rectangle (kind 7).
    MTimelineUndoCmd(MTimelineItem* item, const QRect& newRect, QUndoCommand* parent);
    /// Context-only form: kind 0 without track or item, so it does nothing.
    MTimelineUndoCmd(qint64 contextValue, QUndoCommand* parent);

    /// The times of one record on the resized item's track, as the resize check found them.
    struct RecordTimes
    {
        QPointer<MTimelineItem> owner;
        qint64 position;
        qint64 start;
        qint64 end;
        qint64 maxDuration;
    };

    void redo() override;
    void undo() override;
    int id() const override;
    bool isTransition() const;

    qint64 contextValue = 0;
    QPointer<MTimelineTrace> trace; // null in resize and overlay commands until used
    int kind = 0;
    int oldIndex = 0;               // move: index or key before the move (written by redo)
    int newIndex = 0;               // move: target; redo writes back the clamped target
    int insertIndex = 0;            // insert: index or key
    int removedIndex = 0;           // remove: index or key found by redo; negative when absent
    QPointer<MTimelineItem> item;
    int newX = 0;                   // resize: target geometry, pixels
    int newWidth = 0;
    int oldX = 0;                   // resize: geometry before redo (written by redo)
    int oldWidth = 0;
    MItemData* recordRef = nullptr; // record form only; never read
    qint64 oldDuration = 0;         // duration: before redo, ms; 0 until redo ran
    qint64 oldPosition = 0;         // duration: timeline position before redo, ms
    QRect newRect;                  // overlay: target rectangle
    QRect oldRect;                  // overlay: rectangle before redo
    QPointer<MTimelineItem> displacedTrans; // the transition that stood at the target key

    // Move on a track other than the main track: where the drop put the record, taken at the
    // first redo, so a redo after an undo puts it back there.
    bool dropPlaceKnown = false;
    qint64 dropPosition = 0;
    qint64 dropDuration = 0;
    // Duration command: the record's newDuration and newTimelinePosition as the first redo
    // found them; a later change rewrites the record's values, not this command's.
    bool pendingKnown = false;
    qint64 pendingDuration = 0;
    qint64 pendingPosition = -10;
    // Resize: the records of the item's track before the first redo. A widget is a pixel
    // narrower than its duration and pixels are coarse at low zoom, so checking the old pixel
    // geometry again would not give the old times back; undo restores these instead.
    QVector<RecordTimes> trackTimes;
    bool resizeApplied = false;

private:
    void saveTrackTimes();
    void restoreTrackTimes();

    void relayoutFrom(int index);
    void placeTransition(int key, MTimelineItem* transition);
    void refresh();
    bool onMainTrack() const;
    bool onTextTrack() const;
    void anchorCaption();

    void redoAdd();
    void redoRemove();
    void redoMove();
    void redoResize();
    void redoDuration();
    void redoOverlay();
    void undoAdd();
    void undoRemove();
    void undoMove();
    void undoResize();
    void undoDuration();
    void undoOverlay();
    /// Places the widget at (x, width) and lays its track out again.
    void placeWidget(int x, int width, bool layoutTransition);
};
