#pragma once

#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class MItemData;
class MStoryBoardItem;
class MStoryBoardTrans;
class MStoryBoardView;

/// One undoable edit of the storyboard on the undo stack its view shares with the timeline.
/// Kinds: 0 insert into an empty cell, 1 remove a cell, 2 move a list of cells, 3 change a
/// transition cell's record, 4 change an item cell's record, 5 insert a list of library tiles,
/// 6 move one item cell within the slot list. The first redo, run by the push, performs the
/// edit. No text, never merged (id() is the same for every storyboard command).
///
/// The command owns nothing and holds guarded pointers. The view keeps the cells it takes out
/// of its lists alive (hidden and detached) while the stack lives, and an undone removal puts
/// the removed cell itself back, so every command finds its cell again after any sequence of
/// undos and redos. A command whose cell or view is gone, or whose cell is detached when it
/// expects it in the lists, does nothing. GUI thread only.
class MStoryBoardUndoCmd : public QUndoCommand
{
public:
    /// Kinds 0, 1 and 5 with their view.
    MStoryBoardUndoCmd(int kind, QPointer<MStoryBoardView> view, MStoryBoardItem* itemCell, MItemData* itemData,
                       MStoryBoardTrans* transCell, MItemData* transData, QUndoCommand* parent = nullptr);
    /// The same without a view (kinds 3 and 4 set their fields after construction).
    MStoryBoardUndoCmd(int kind, MStoryBoardItem* itemCell, MItemData* itemData, MStoryBoardTrans* transCell,
                       MItemData* transData, QUndoCommand* parent = nullptr);
    /// The list kinds 2 and 5: `index` becomes listIndex, `flag` listFlag.
    MStoryBoardUndoCmd(int kind, QPointer<MStoryBoardView> view, QStringList idList, int index, int flag);

    void redo() override;
    void undo() override;
    int id() const override;

    int kind = 0;
    QPointer<MStoryBoardTrans> transCell;
    QPointer<MStoryBoardItem> itemCell;
    QPointer<MItemData> itemData;
    QPointer<MItemData> transData;
    QPointer<MItemData> oldTransData;
    QPointer<MItemData> newTransData;
    QPointer<MItemData> oldData;
    QPointer<MItemData> newData;
    QPointer<MStoryBoardView> view;
    int removedIndex = -1;     // kind 1 (and an undone kind 0): the slot the cell left
    QStringList idList;        // kinds 2 and 5
    int listIndex = 0;         // kinds 2 and 5
    int listFlag = 0;          // kind 5: the ItemType
    int fromIndex = 0;         // kind 6: the list positions
    int toIndex = 0;
    QPointer<MStoryBoardItem> movedCell; // kind 6: the cell moved, or null for a plain move

private:
    void redoInsert();
    void undoInsert();
    void redoRemove();
    void undoRemove();
    void redoMove();
    void undoMove();

    bool m_done = false;       // the first redo has run
};
