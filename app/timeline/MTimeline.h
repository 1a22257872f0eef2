#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"
#include "timeline/MTimelineScale.h"

class MListView;
class MStoryBoardItem;
class MStoryBoardView;
class MPanel;
class MTimelineItem;
class MTimelineView;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedLayout;
class QTimer;
class QUndoStack;

/// The editing area under the editor: a tool bar, the storyboard view (built, never made
/// current) and the timeline view in one stack, and a status bar. It owns the undo stack the views and tracks
/// share, turns tool buttons into edits of the selected item, drives the zoom slider, and is
/// the one object through which the editor inserts records and asks for them.
class MTimeline : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MTimeline(QWidget* parent = nullptr);
    ~MTimeline() override;

    void beginBatchInsert();
    void endBatchInsert(ItemType kind);
    bool insertItem(MItemData* data, int index, bool refresh);
    /// A new list the caller deletes (the records stay with their clips).
    QList<MItemData*>* getItemDataList();
    qint64 getTraceDuration(int index);
    void showStatusText(QString text, float seconds);
    void setResourceViews(MListView* media, MListView* music, MListView* transitions, MListView* captions,
                          MListView* filters, MListView* overlays, MListView* elements);
    void clear(bool all = false);
    void applyFitZoom();
    void refreshCurrentTrace();
    /// Offers the update at `url`, with this container as parent and its progress panel busy.
    void downloadNewVersion(const QString& url, const QString& version);

    MTimelineView* timelineView() const { return m_timelineView; }
    MStoryBoardView* storyboardView() const { return m_storyboardView; }
    QUndoStack* undoStack() const { return m_undoStack; }
    QSlider* zoomSlider() const { return m_slider; }
    QLabel* durationLabel() const { return m_durationLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    MPanel* progressPanel() const { return m_progressPanel; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* button(const QString& objectName) const;
    MTimelineItem* selectedItem() const;
    qint64 totalFrames() const { return m_totalFrames; }

signals:
    void setPlayTimeline(bool reload);
    void dropFinished(MTimelineItem* item);
    void onEditItem(MTimelineItem* item, int flag = 0);
    void onSelectItem(MTimelineItem* item);
    void onBeforeDrop(MTimelineItem* item);

public slots:
    void toolBtnClick(bool checked);
    void dragTimeScale(int offset);
    void slotTimeScaleTimeArrayChanged(QList<ScalePoint> timeArray);

private slots:
    void selectItemSlot(MItemData* data);
    void splitItemSlot(MTimelineItem* item);
    void setTimescaleIndex(int scaleIndex);
    void setTimeSacelFrameCount(int frameCount);

public slots:
    void onPlayerPostionChanged(qlonglong postion, qlonglong frameNumber, bool isMain);
    void zoomTimelineFit();

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPushButton* makeToolButton(const QString& objectName, const QString& toolTip);
    void buildWidgets();
    void connectView();
    void openDurationDialog();
    /// Undo (or redo) one step, then the selection and the preview follow.
    void stepHistory(bool forward);
    void addHistoryKeys(QKeySequence::StandardKey keys, QPushButton* target);

    QUndoStack* m_undoStack = nullptr;
    QWidget* m_toolBar = nullptr;
    MPanel* m_zoomPanel = nullptr;
    QList<QPushButton*> m_buttons;
    QSlider* m_slider = nullptr;
    QLabel* m_durationLabel = nullptr;
    QStackedLayout* m_stack = nullptr;
    MStoryBoardView* m_storyboardView = nullptr;   // index 0, never made current
    MTimelineView* m_timelineView = nullptr;
    MPanel* m_statusBar = nullptr;
    QPushButton* m_addTrackButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    MPanel* m_progressPanel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QList<QPointer<MListView>> m_resourceViews;
    QPointer<MTimelineItem> m_selectedItem;
    QPointer<MStoryBoardItem> m_storyCell;          // the storyboard's last selected cell
    qint64 m_totalFrames = 0;
    QTimer* m_statusRestore = nullptr;
    QString m_restoreText;
};
