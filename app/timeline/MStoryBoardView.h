#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QUndoStack>
#include <QStringList>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"

class MListView;
class MStoryBoardItem;
class MStoryBoardTrans;
class QMimeData;

/// The storyboard: the project as a wrapped grid of slots. Slot i is an item cell (a picture,
/// video or caption record) with, left of it, a transition cell. The filled item cells form
/// one unbroken run from slot 0; the first empty item cell is the ready cell, which takes the
/// next insertion. Cells come and go only in pairs, so both lists always have the same length.
/// Sizes are plain pixels, never scaled.
///
/// Layout at a view width w: q = w / 218, hMargin = (w mod 218) / (2 q) + 20 (20 when q is 0),
/// columns = w / (198 + 2 hMargin), at least 1; the cell panel is vSpacing + rows × 130 high.
///
/// Edits go through MStoryBoardUndoCmd on the undo stack that the timeline container shares
/// with its timeline view. Cells taken out of the lists are not deleted: they are hidden and
/// kept (detached) until the view goes, so undo commands can put them back or find them.
/// Records the view copies (library drops, pastes, undone removals) are the view's children.
///
/// Play order (getItemDataList): the items from slot 0 up to the first empty cell, one after
/// another from 0 ms, then every transition record in slot order. A transition of slot j is
/// placed against the end of item j: end[j] − d when item j is the last item (it ends with the
/// video), otherwise end[j] − d / 2 (centred on the cut, truncated toward zero); d is its own
/// length. A transition whose item j does not exist keeps its position (slot 0: 0 ms).
///
/// Drops use the library drag format: indexes joined by ",", the kind word as HTML ("Media" and
/// "Trans" from this view's own cells; "ItemImage", "ItemCaption", "ItemTrans" from the library),
/// compared without regard to case. Indexes are sorted and repeats dropped before use; parts
/// that are no number or name no tile or cell are ignored. GUI thread only.
class MStoryBoardView : public MBaseWidget
{
    Q_OBJECT
public:
    MStoryBoardView(QPointer<QUndoStack> undoStack, QWidget* parent = nullptr);
    ~MStoryBoardView() override;

    // --- Operations the timeline container calls
    void setResourceViews(MListView* media, MListView* music, MListView* transitions, MListView* captions,
                          MListView* filters);
    /// Puts `data` itself (not a copy) into the slot that index leads to; false for a null
    /// record, a kind other than 0, 5 and 6, or when no slot can take it.
    bool insertItem(MItemData* data, bool canUndo, int index = -1, bool exactIndex = false);
    void beginBatchInsert();
    void endBatchInsert();
    /// A new list the caller deletes (not the records): the play order described above.
    QList<MItemData*>* getItemDataList();
    /// The duration dialog's "Apply to all": every transition up to the first empty transition
    /// slot, or every picture of the filled run, gets `duration` ms.
    void applyToAll(qint64 duration, bool isTrans);

    // --- Layout and slots
    void relayout(int start, bool force);
    /// The slot that takes a record at `index`, or -1; for an item into a filled cell a new
    /// slot is opened there.
    int findInsertIndex(int index, bool isTrans);
    void addCellPair(MStoryBoardItem* item, MStoryBoardTrans* trans, int index);
    /// Emits onTLDurationChangedSignal with the sum of the item lengths in play order.
    void updateDuration();
    /// The mime data of a drag of the selected cells (null when nothing is selected); the
    /// caller owns it.
    QMimeData* createDragMimeData() const;
    void startDrag();
    /// Puts a fresh-id copy of `data` into a new cell at slot `index` (a new slot).
    bool insertItemAt(MItemData* data, int index, bool canUndo);
    /// Takes every cell out and starts again with 20 empty slots.
    void removeAll();

    // --- Used by the undo commands
    /// Puts a detached item cell back at slot `index` with `record`, together with the
    /// transition cell that left with it, which gets `transRecord`.
    void restoreItemCell(MStoryBoardItem* cell, int index, MItemData* record, MItemData* transRecord);
    /// Moves a listed item cell to `to` (clamped); returns the index it had, or -1.
    int moveItemCell(MStoryBoardItem* cell, int to);
    /// A fresh-id copy of `data` owned by this view.
    MItemData* copyRecord(const MItemData* data);

    QWidget* cellPanel() const { return m_cellPanel; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QUndoStack* undoStack() const { return m_undoStack; }
    /// The filled item cells from slot 0 (the play order of the items).
    int filledCount() const;

    int vSpacing = 10;
    int hMargin = 10;
    int lastColumns = 0;
    QList<QPointer<MStoryBoardItem>> itemCells;        // slot order
    QList<QPointer<MStoryBoardTrans>> transCells;      // slot order
    QList<QPointer<MStoryBoardItem>> selectedItems;    // in the order of selection
    QList<QPointer<MStoryBoardTrans>> selectedTrans;
    int pressPosX = 0;
    int pressPosY = 0;
    bool ctrlDown = false;
    bool shiftDown = false;

signals:
    void itemSelected(QPointer<MStoryBoardItem> item);
    void itemRemoved(QPointer<MStoryBoardItem> item);
    void transSelected(QPointer<MStoryBoardTrans> item);
    void transRemoved(QPointer<MStoryBoardTrans> item);
    void onTLDurationChangedSignal(qlonglong duration);
    void onEditItem(MStoryBoardItem* item);
    void onSplitItem(MStoryBoardItem* item);
    void onEditTrans(MStoryBoardTrans* item);
    void listViewChanged();
    void onSelectItemData(MItemData* data);
    void onSetPlayTimeline(bool reload);

public slots:
    void resetReadyItem();
    void selectItem(QPointer<MStoryBoardItem> selectedItem);
    void removeItem(QPointer<MStoryBoardItem> selectedItem, bool canUndo = true);
    void doubleClickItem(QPointer<MStoryBoardItem> selectedItem);
    void rightClick(QPointer<MStoryBoardItem> selectedItem);
    void selectTrans(QPointer<MStoryBoardTrans> selectedItem);
    void removeTrans(QPointer<MStoryBoardTrans> selectedItem, bool canUndo = true);
    void doubleClickTrans(QPointer<MStoryBoardTrans> selectedItem);
    void rightClickTrans(QPointer<MStoryBoardTrans> selectedItem);
    void moveItems(QStringList idList, int index, bool bGetTrans, bool canUndo);
    void insertMedia(QStringList idList, int index, ItemType itemType, bool canUndo);

private slots:
    void doDropItem(QString dropTag, QStringList idList, MStoryBoardItem* item);
    void doDropTrans(QString dropTag, QStringList idList, MStoryBoardTrans* item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    /// The cells made at the start and after a clear, before any item asks for more.
    static constexpr int kInitialSlots = 20;

    void connectItem(MStoryBoardItem* item);
    void connectTrans(MStoryBoardTrans* trans);
    /// Hides the cell and marks it detached; it stays a child of the view.
    void detach(MStoryBoardItem* cell);
    void attach(MStoryBoardItem* cell);
    void pasteItem(QPointer<MStoryBoardItem> oldItem, QPointer<MItemData> copyData);
    void pasteTrans(QPointer<MStoryBoardTrans> item, QPointer<MItemData> copyData,
                    QPointer<MStoryBoardTrans> newItem);
    void moveTransition(const QStringList& idList, int index, bool canUndo);
    /// The tile records of a library list named by drag indexes (sorted, repeats and invalid
    /// parts dropped).
    QList<MItemData*> tileRecords(MListView* list, const QStringList& idList) const;
    void rewatchRecords();

    QPointer<QScrollArea> m_scrollArea;
    QPointer<QWidget> m_cellPanel;
    QPointer<MListView> m_mediaView;
    QPointer<MListView> m_musicView;
    QPointer<MListView> m_transitionView;
    QPointer<MListView> m_captionView;
    QPointer<MListView> m_filterView;
    QPointer<QUndoStack> m_undoStack;
    // The transition cell that left the lists together with a detached item cell, and its
    // place relative to the item cell's slot (1: the next slot, 0: the same slot).
    struct Companion
    {
        QPointer<MStoryBoardTrans> cell;
        int offset = 1;
    };
    QHash<MStoryBoardItem*, Companion> m_companions;
};
