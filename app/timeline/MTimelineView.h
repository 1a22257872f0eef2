#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"
#include "timeline/TraceType.h"

class MListView;
class MPanel;
class MShadeItem;
class MTimelineItem;
class MTimelinePointer;
class MTimelineScale;
class MTimelineTrace;
class QAction;
class QDomNode;
class QLabel;
class QMenu;
class QScrollArea;
class QUndoCommand;
class QUndoStack;

/// The multi-track timeline: the tracks with their header column, the ruler, the play head
/// and the snap line. It routes new records to a track, adds and removes tracks, follows the
/// player, relays the tracks' signals to the container, builds the undo commands that span
/// tracks, and reads and writes the project file, the project archive and the export data.
class MTimelineView : public MBaseWidget
{
    Q_OBJECT
public:
    MTimelineView(QUndoStack* stack, QWidget* parent = nullptr);
    ~MTimelineView() override;

    MTimelineTrace* addTrace(TraceType type, bool canBeRemoved, int index, bool withUndo);
    /// The track that takes a record kind (current track first), or null.
    MTimelineTrace* findTrace(ItemType kind, bool captionInMainTrack);
    bool insertItem(MItemData* data, int index, bool refresh);
    void beginBatchInsert();
    void endBatchInsert(ItemType kind);
    qint64 getTraceDuration(int index) const;
    /// A new list (the caller deletes it, not the records) of the visible tracks' records.
    QList<MItemData*>* getItemDataList();
    void clearTraces(bool all = false);
    void relayoutTraces();
    void movePointerToFrame(qint64 frame);
    void setFrameWidth(double width);
    void setFrameWidthIfChanged(double width);
    void scrollTracksTo(int x);
    MTimelineTrace* findTraceFrom(int start, TraceType type) const;
    void setTraceSelected(int index, bool selected);
    void unselectOtherTraces(MTimelineItem* keep);

    // Project file, archive and export data.
    QString toXml(const QString& archiveFolder = QString());
    /// Loads a parsed project; `fileFolder` is the folder media of an archive are found in.
    /// Values out of range are corrected or their items skipped, items whose media files are
    /// missing stay: one box afterwards lists all of it (LoadReport). Reports each clip made
    /// through projectItemLoaded.
    void fromXmlDom(const QDomNode& root, const QString& fileFolder = QString());
    QString toExportXml(const QString& name);
    /// Writes the project and its media into a zip; false (logged) leaves an old zip intact
    /// and, when `problem` is given, says there what failed, naming the file.
    bool archiveProject(const QString& zipPath, QString* problem = nullptr);
    /// Counts a clip that fromXmlDom made (tracks call it).
    void noteProjectItemLoaded();
    /// Unpacks an archive into a new work folder; the folder, or empty on any refusal.
    QString extractProjectArchive(const QString& zipPath);

    // Editing operations and the undo commands the tracks and clips build through the view.
    void splitItem(MTimelineItem* item, qint64 sourceFrame, QUndoCommand* parent);
    void anchorCaption(MTimelineItem* item);
    QList<MTimelineItem*> anchoredCaptions(MTimelineItem* mainItem);
    void pushRemoveItemCmd(MTimelineItem* item, QUndoCommand* parent);
    void pushInsertItemCmd(MTimelineTrace* trace, MTimelineItem* item, int index, QUndoCommand* parent);
    void pushResizeItemCmd(MTimelineItem* item, int x, int width, QUndoCommand* parent);
    void pushItemWidthCmd(MTimelineItem* item, int x, QUndoCommand* parent);
    /// Pushes one command as one undo step whose undo and redo end exactly in the timeline's
    /// state before and after it (see TimelineStateCmd).
    void pushStep(QUndoCommand* cmd);
    /// Opens and closes a macro of several pushes that undo and redo as one exact step.
    void beginStepMacro();
    void endStepMacro();
    /// After an undo or redo: what looks selected is what is selected, on the tracks and for
    /// the container (selectionRestored).
    void restoreSelection();
    /// One Undo (or Redo, `forward`) of the shared stack, then restoreSelection(). The rebuilds
    /// the tracks ask for while the step runs are not passed on: the caller asks for one after
    /// it, of the state the whole step left.
    void applyHistoryStep(bool forward);

    /// The seven library lists in ResType order (media, music, transitions, captions,
    /// filters, overlays, elements); handed to every track.
    void setResourceViews(const QList<MListView*>& views);

    QList<MTimelineTrace*>* traceList() const { return m_traces; }
    MTimelineScale* scale() const { return m_scale; }
    MTimelinePointer* pointer() const { return m_pointer; }
    QWidget* snapLine() const { return m_snapLine; }
    QScrollArea* tracksArea() const { return m_tracksArea; }
    QWidget* traceContainer() const { return m_traceContainer; }
    QUndoStack* undoStack() const { return m_undoStack; }
    MTimelineTrace* currentTrace() const;
    MTimelineItem* selectedItem() const;
    double frameWidth() const { return m_frameWidth; }
    qint64 totalFrames() const { return m_totalFrames; }
    double maxPointerX() const { return m_maxPointerX; }
    QMenu* addTrackMenu() const { return m_addTrackMenu; }

public slots:
    void changeTimeScale(int scaleVal);
    void beginDragMedia(ItemType itemType, QString dragIndexStr);
    void endDragMedia(ItemType itemType);
    void totalDurationChanged(qlonglong totalDuration);
    void slotOnDragMove(MTimelineTrace* trace, QPoint dragPos, int itemWidth);
    void applyToAllSlot(qlonglong duration, bool isTrans);
    void onPlayerPostionChanged(qlonglong postion, qlonglong frameNumber, bool isMain);
    void onPlayerGetVideoDuration(qlonglong duration, qlonglong frameNumber, bool isMain);
    void slotAddTrace();
    void menuItemClick(TraceType traceType = TraceTypeOverlayMedia);
    void setTimelineScaleMaxDur(qlonglong duration);
    void setTimelineMaxPos();
    void showClipLine(MShadeItem* item, qlonglong startX, int layerIndex, bool bShow);

signals:
    void scaleChanged(double frameWidth);
    /// While a project loads: how many of its clips exist so far.
    void projectItemLoaded(int loaded);
    void onEditItem(MTimelineItem* item, int flag);
    void onSplitItem(MTimelineItem* item);
    void onSelectItem(MTimelineItem* item);
    void signalBefroRemoveItem(MTimelineItem* item);
    void dropFinished(MTimelineItem* item);
    void onBeforeDrop(MTimelineItem* item);
    void onBeforeDrag();
    void onTLDurationChangedSignal(qlonglong duration);
    void onSetPlayTimeline(bool reload);
    void onSetPlayPostion(qlonglong postion);
    void onTimelinePositionChanged(qlonglong frameNumber);
    void onUnSelectedAll(MTimelineItem* ignorItem);
    void signalAddItem(MTimelineItem* item);
    void signalRemoveItem(MTimelineItem* item);
    /// The selection an undo or redo left: the item shown selected, or null.
    void selectionRestored(MTimelineItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWidgets();
    void firstShow();
    void connectTrace(MTimelineTrace* trace);
    void placeTrace(MTimelineTrace* trace, int index);
    void onPointerMoved(double newX);
    bool captionInMainTrack(const MItemData* data) const;

    QScrollArea* m_tracksArea = nullptr;
    QWidget* m_traceContainer = nullptr;
    QScrollArea* m_headerArea = nullptr;
    MPanel* m_headerPanel = nullptr;
    QScrollArea* m_scaleArea = nullptr;
    MTimelineScale* m_scale = nullptr;
    QLabel* m_topLeftLabel = nullptr;
    QWidget* m_headerFiller = nullptr;
    MPanel* m_rightColumn = nullptr;
    QList<MTimelineTrace*>* m_traces = nullptr;   // owned; the tracks in display order
    QPointer<MTimelineTrace> m_currentTrace;
    QPointer<MTimelineItem> m_selectedItem;
    QWidget* m_snapLine = nullptr;
    QUndoStack* m_undoStack = nullptr;            // the container's
    bool m_applyingHistoryStep = false;
    double m_frameWidth = 1.0;
    double m_maxPointerX = 0;
    double m_pointerOffset = 0;
    qint64 m_totalFrames = 0;
    MTimelinePointer* m_pointer = nullptr;
    QMenu* m_addTrackMenu = nullptr;
    QList<QAction*> m_addTrackActions;            // types 1 to 6
    QList<MListView*> m_resourceViews;
    bool m_shown = false;
    int m_openSteps = 0;                          // step macros open on the undo stack
    int m_projectItemsLoaded = 0;                 // while fromXmlDom runs
    QElapsedTimer m_projectLoadClock;
};
