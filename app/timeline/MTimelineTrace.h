#pragma once

#include <QColor>
#include <QDomElement>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"
#include "timeline/TraceType.h"

class LoadReport;
class MListView;
class MPanel;
class MShadeItem;
class MTimelineItem;
class MTimelineView;
class QAction;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QUndoCommand;
class QUndoStack;

/// One row of the multi-track timeline. It owns the clip widgets of its records (and on the
/// main track the transitions, on a thinner second row), lays them out from the records'
/// times, takes drops from the library and from other tracks, and records every user edit
/// as a command on the timeline's shared undo stack, built through its view.
///
/// Times are milliseconds; x = int(t / 1000 * 20 * frameWidth).
/// Ownership: rows, header, menu, placeholder and clip widgets are Qt children of the track;
/// a clip widget owns its record. Widgets a command takes off the track stay alive, hidden.
class MTimelineTrace : public MBaseWidget
{
    Q_OBJECT
public:
    MTimelineTrace(TraceType type, QUndoStack* undoStack, double frameWidth, QWidget* parent = nullptr);
    ~MTimelineTrace() override;

    /// The header panel for the view's header column, built on the first call.
    MPanel* headerItem();
    /// Stores the index (layer = index * 10) and paints the rows for it.
    void setTraceIndex(int index);
    /// Shows or hides the track and then its header.
    void setVisible(bool visible) override;
    /// The latest clip end in ms (transitions do not count); 0 when empty.
    qint64 getDuration() const;
    /// Adds a fresh-id clone of a library record through an undoable add command.
    bool insertItemData(MItemData* data, int insertIndex, bool refresh);
    /// A new clip widget for `data` (which becomes its Qt child) in `row`, wired to the track.
    MTimelineItem* createItem(MItemData* data, int height, bool innerMove, QWidget* row);
    /// Moves the first selected record 100 ms later (not on the main track) or earlier.
    void nudgeSelected(bool later);
    /// Checks an edge trim and writes the new times into the records (see the .cpp).
    bool procCheckSize(MTimelineItem* item, int& startX, int& width);
    /// The width in pixels of `ms` on a trace whose frames are `frameWidth` pixels wide, truncated.
    static int pixelsFor(qint64 ms, double frameWidth);

    // Helpers kept for conversions and hit tests; nothing in the program calls them yet.
    qint64 pixelsToMs(double px) const;
    int msToPixels(qint64 ms) const;
    MTimelineItem* itemCoveringTime(qint64 t) const;
    MTimelineItem* transitionCoveringTime(qint64 t) const;

    /// Kind of a drag from its html key (trimmed, any case); isInner for timeline drags.
    static ItemType getDrageItemType(const QString& dragHtml, bool& isInner);
    /// The payload beginDrag() hands to its QDrag; null with nothing selected.
    QMimeData* createDragMimeData();
    MItemData* cloneSourceItem(const QString& dragId, ItemType kind, bool isInner);
    MTimelineItem* findSourceItem(const QString& dragId, ItemType kind);
    MTimelineItem* itemForDrop(const QString& dragId, ItemType kind, bool isInner);
    /// Pushes the drop as one step; `step`, when given, is its command with the state taken
    /// before the drop touched any record (otherwise the state is taken now).
    bool placeDropped(const QList<MTimelineItem*>& items, int insertIndex, bool fromOtherTrace, bool isTrans,
                      QUndoCommand* step = nullptr);
    MTimelineItem* itemAt(const QPoint& pos, bool ignoreY) const;
    qint64 dropTime(int insertIndex, const QPoint& pos, bool isTrans) const;

    /// Enables the context menu's entries for the selection; popupMenuShow runs it first.
    void enableMenuEntries();

    int mainRowHeight() const;
    int transRowHeight() const;

    QPoint pressPos;
    bool nudged = false;
    TraceType traceType;
    MPanel* headerPanel = nullptr;
    QLabel* typeIcon = nullptr;
    QLabel* acceptMark = nullptr;
    QPushButton* showButton = nullptr;
    QLabel* transIcon = nullptr;
    MPanel* mainRow = nullptr;   // "TimeLineTrace": parent of the clip widgets
    MPanel* transRow = nullptr;  // "TimeLineTransTrace": parent of the transitions
    MShadeItem* shadeItem = nullptr;
    QList<MTimelineItem*>* itemList = nullptr;       // clips in timeline order, owned
    QMap<int, MTimelineItem*>* transMap = nullptr;   // main track: transitions by boundary key, owned
    QList<MTimelineItem*> selectedItems;             // first entry: range anchor, menu target
    QPointer<QMenu> contextMenu;
    QAction* actRemoveTrack = nullptr;
    QAction* actEdit = nullptr;
    QAction* actMotion = nullptr;
    QAction* actSplit = nullptr;
    QAction* actRemove = nullptr;
    QAction* actMatchLength = nullptr;
    QAction* actRedo = nullptr;
    QAction* actUndo = nullptr;
    MListView* mediaListView = nullptr;    // library lists, set by the view
    MListView* musicListView = nullptr;
    MListView* transListView = nullptr;
    MListView* textListView = nullptr;
    MListView* filterListView = nullptr;
    MListView* overlayListView = nullptr;
    MListView* elementListView = nullptr;
    QLabel* emptyLabel = nullptr;
    int traceIndex = 0;
    bool ctrlDown = false;
    bool shiftDown = false;
    bool canBeRemoved = false;
    bool resizeFlag = false;   // an edge is being dragged: no drag of the selection starts
    bool isSelected = false;
    bool isShow = true;        // the eye toggle; hidden tracks stay out of the preview
    QUndoStack* undoStack = nullptr;
    double frameWidth = 1.0;   // pixels per 1/20 s frame
    QColor normalColor;
    QColor selectedColor;
    QList<MTimelineTrace*>* traceList = nullptr;  // the view's list, not owned
    int dragSourceId = -1;     // "trace_id" of the drag in progress, -1 for library drags
    int itemTop = 2;
    MTimelineView* view = nullptr;
    QRect visibleRect;         // the view's tracks area, told on show and resize

signals:
    void insertTrace(MTimelineTrace* trace, TraceType traceType);
    void removeTrace(MTimelineTrace* trace);
    void selectTrace(MTimelineTrace* trace);
    void selectItem(MTimelineItem* item);
    void editItem(MTimelineItem* item, int flag);
    void unSelectItem(MTimelineItem* item);
    void splitItem(MTimelineItem* item);
    void signalBefroRemoveItem(MTimelineItem* item);
    void rightClick(MTimelineItem* item);
    void onAcceptDropItem(QString dropTag, QStringList idList, MTimelineTrace* item);
    void pasteData(MTimelineItem* oldItem, MTimelineItem* copyData);
    void onDurationChanged(qint64 duration);
    void onMyAccept(MTimelineTrace* trace);
    void onDragMove(MTimelineTrace* trace, QPoint dragPos, int itemWidth);
    void repaintTrace();
    void onSetPlayTimeline(bool reload);
    void dropFinished(MTimelineItem* item);
    void onBeforeDrop(MTimelineItem* item);
    void onBeforeDrag();
    void signalOnItemMouseClick(qint64 frameNumber);
    void signalAddItem(MTimelineItem* item);
    void signalRemoveItem(MTimelineItem* item);
    void signalshowClipLine(MShadeItem* item, qint64 startTime, int layerIndex, bool bShow);

public slots:
    void setSelected(bool isSelected, bool emitEvent);
    void recalDuration();
    void refreshUI(bool bShowShade);
    void refreshAndCalDur();
    void scaleChanged(double secWidth);
    void clean();
    void pushUndoCmd(QUndoCommand* cmd);
    void startCmdMacro(bool bStart, bool reloadData);
    void setResizeFlag(bool resizeFlag);
    void popupMenuShow(QPoint pos);
    void removeItemCmd(QList<MTimelineItem*> itemList);
    void selectItemMethod(MTimelineItem* item);
    void menuItemClickForItem();
    QString toXml(QString archieveFolder = QString());
    /// Reads the track's items; `report`, when given, checks each record and may skip it.
    void fromXmlDom(QDomElement element, QString fileFolder = QString(), LoadReport* report = nullptr);

    void dragEnterEventSlot(QDragEnterEvent* event);
    void dragMoveEventSlot(QDragMoveEvent* event);
    void dragLeaveEventSlot(QDragLeaveEvent* event);
    void dropEventSlot(QDropEvent* event);
    void dragSetStatus(QEvent* event, QString dragIndexStr, QStringList dragIdList, QString dragHtml, QPoint dragPos,
                       bool isMainPanel);
    void setDragStatus(QEvent* event, bool status, bool isInner, bool isTrans, QString dragId);
    void dragItemAction(QPoint pos, MTimelineItem* item, QStringList dragIdList, ItemType itemType, bool isInner,
                        QEvent::Type type = QEvent::DragEnter);
    void showShadeItem(bool bShow, qint64 duration, int insertIndex, QPoint pos, bool isTrans, bool isInner,
                       QString dragId);
    void showAccept(bool accept, bool isTrans = false);
    void showAcceptMe(bool accept, bool isTrans = false);
    void finishDrop(QDropEvent* drag_event, bool isTrans, bool isInner);
    void dropAction(QDropEvent* drag_event, bool isInner, ItemType itemType, QStringList idList, bool isTrans = false);
    MTimelineTrace* getDragSourceTrace();
    void moveItemFromOtherTrace(int sourceItemId, int insertIndex, MTimelineItem* newItem, QUndoCommand* parentCmd);
    void beginDrag();
    qint64 adjustTime(qint64 duration);
    bool checkOverlay(int insertIndex, qint64& startTime, qint64& duration);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildContextMenu();
    /// The menu's Undo (or Redo, `forward`): the step through the view, then one rebuild.
    void stepHistory(bool forward);
    void placeHeaderMarks();
    void connectItem(MTimelineItem* item);
    void dragEnterOrMove(QDropEvent* event, QObject* row);
    void onItemDurationChanged(MTimelineItem* item);
    void followAnchoredCaptions(MTimelineItem* mainItem);
    void packFrom(int index);
    void dropTransitionsBeyond(int count, int steps);
};
