#pragma once

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QUndoStack>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "shell/MBaseWidget.h"
#include "shell/MPanel.h"

class MItemData;
class QAction;
class QThreadPool;
class MStoryBoardItem;
class MStoryBoardTrans;

// The storyboard's clipboard, shared by every cell of the process. Guarded pointers: a cell or
// record deleted after it was copied leaves a null entry, which a paste skips.
extern QList<QPointer<MItemData>> copiedItems;
extern QList<QPointer<MStoryBoardItem>> cutItems;
extern QList<QPointer<MItemData>> copiedTrans;
extern QList<QPointer<MStoryBoardTrans>> cutTrans;
/// The pool of the cells' picture jobs (at most 5 threads); it lives until the program ends.
extern QThreadPool* const storyBoardThreadPool;

/// One cell of the storyboard grid: a picture, video or caption record with its picture and
/// its length as title. 130 × 120 pixels (never scaled). The cell points to its record, it does
/// not own it. It draws its selection and ready state as style sheets, offers a context menu
/// over the process-wide clipboard and hands accepted drops to the view through signals.
///
/// The picture is made by a job on storyBoardThreadPool from a copy of the record and handed
/// back in the GUI thread, only while the cell lives and only when the cell has not been given
/// another record meanwhile.
///
/// The record's valuedChanged reaches the cell's length handler while the cell lives. A preview
/// rebuild drops every receiver of that signal; watchRecord() makes the connection again (the
/// storyboard view calls it after handing its records out for a rebuild).
class MStoryBoardItem : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MStoryBoardItem(QWidget* parent = nullptr);
    ~MStoryBoardItem() override;

    /// Moves the cell to (x, y) at its fixed size and remembers the position.
    void placeAt(int x, int y);
    /// Gives the record the length `ms`, shows it as title and emits durationChanged(ms);
    /// nothing for an empty cell.
    void applyDuration(qint64 ms);
    /// Connects the record's valuedChanged to the length handler when it is not connected.
    void watchRecord();

    bool isSelected() const { return m_selected; }
    bool isPictureJobStarted() const { return m_jobStarted; }
    /// Whether the storyboard has taken the cell out of its slot lists (a removed cell is kept,
    /// hidden, while undo commands may put it back). Commands leave a detached cell alone.
    bool isDetached() const { return m_detached; }
    void setDetached(bool detached) { m_detached = detached; }
    MPanel* framePanel() const { return m_framePanel; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QMenu* contextMenu() const { return m_menu; }
    /// The menu action with this text (before translation), or null.
    QAction* menuAction(const QString& text) const;

    /// The border style sheets of the frame panel (spaces as the look was tuned).
    static const QString emptyBorderStyle;
    static const QString normalBorderStyle;
    static const QString selectedBorderStyle;

    QImage backImage;   // --- GUI thread only: the picture painted in the picture label
    int placedX = 0;    // position of the last placeAt
    int placedY = 0;
    int takenFrom = 0;  // the list index a move took the cell from

signals:
    void removeItem(QPointer<MStoryBoardItem> item);
    void selectItem(QPointer<MStoryBoardItem> item);
    void editItem(QPointer<MStoryBoardItem> item);
    void splitItem(QPointer<MStoryBoardItem> item);
    void doubleClickItem(QPointer<MStoryBoardItem> item);
    void rightClick(QPointer<MStoryBoardItem> item);
    void onAcceptDropItem(QString dropTag, QStringList idList, MStoryBoardItem* item);
    void pasteData(QPointer<MStoryBoardItem> oldItem, QPointer<MItemData> copyData);
    void repaintSignal();
    void durationChanged(qlonglong duration);

protected slots:
    void createBackImage();
    virtual void menueItemClick();
    virtual void contextMenuPopup(QPoint pos);
    void bindMenuItem();

public slots:
    void setMediaItem(MItemData* data, bool canUndo);
    void setIsReadyItem(bool isReadyItem);
    bool IsReadyItem() const { return m_ready; }
    MItemData* getData() const { return m_data; }
    void setSelected(bool isSelected, bool emitEvent = true);
    void setUndoStack(QPointer<QUndoStack> undoStack);
    void removeMe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// The drag kind words this cell takes.
    virtual QStringList dropWords() const;
    /// Hands an accepted drop to the view.
    virtual void emitDrop(const QString& dropTag, const QStringList& parts);
    bool takesDrop(const QString& html) const;
    /// Enables the menu for the current state; `pasteReady` tells whether the clipboard has
    /// something this kind of cell can paste.
    void enableMenu(bool pasteReady, bool splitEnabled);
    QUndoStack* stack() const { return m_undoStack; }
    void runMenu();

    MItemData* m_data = nullptr;
    bool m_selected = false;
    QPointer<QAction> m_undoAction;
    QPointer<QAction> m_redoAction;
    QPointer<QAction> m_copyAction;
    QPointer<QAction> m_cutAction;
    QPointer<QAction> m_pasteAction;
    QPointer<QAction> m_editAction;
    QPointer<QAction> m_splitAction;
    QPointer<QAction> m_deleteAction;
    QPointer<QMenu> m_menu;
    QPointer<QUndoStack> m_undoStack;
    QPointer<MPanel> m_framePanel;
    QPointer<QLabel> m_pictureLabel;
    QPointer<QLabel> m_titleLabel;
    bool m_ready = false;
    bool m_jobStarted = false;

private:
    void deliverPicture(const QImage& picture, const QString& madePicture, quint64 generation);
    void onRecordChanged(const QString& propertyName);

    quint64 m_pictureGeneration = 0; // a job's picture counts only for the record it was made for
    QMetaObject::Connection m_recordLink;
    bool m_detached = false;
};
