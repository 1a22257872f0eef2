// The editor window as the switchboard between timeline, preview, library and property
// dialogs: preview rebuilds, seeks, insertions from the library and item editing.

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include "editor/MAudioProperty.h"
#include "editor/MCaptionProperty.h"
#include "editor/MFilterProperty.h"
#include "editor/MFullWnd.h"
#include "editor/MMedialProperty.h"
#include "editor/MStackedLayout.h"
#include "editor/MTransProperty.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "model/Timeline.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "shell/MConfig.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MProgressDlg.h"
#include "shell/SharedUtils.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// The preview's timeline counts 20 frames per second from frame 1.
const int kPreviewRate = 20;

MItemData* recordOf(MTimelineItem* item)
{
    // Returns null for a null item, so callers need only one check.
    return item ? item->itemData : nullptr;
}

qint64 startFrameOf(const MItemData* data)
{
    // The item's start on the timeline in preview frames, to which callers add 10 to land just
    // inside the item.
    return data->getTimelinePositionFrame();
}

} // namespace

void MFullWnd::connectParts()
{
    // The duration signal has three receivers: the time display, the lambda below, and the
    // timeline view.
    connect(player, SIGNAL(onGetVideoDuration(qint64, qint64, bool)), this, SLOT(setDuration(qint64, qint64, bool)));
    connect(player, &MVideoPlayerEx::onGetVideoDuration, this, [this](qint64 duration, qint64, bool isMain) {
        if (!isMain)
            return;
        // Only the main preview's duration is kept, and export is enabled only for a positive
        // length. A tile played from the library therefore changes neither.
        timelineDuration = duration;
        btnExport->setButtonEnabled(duration > 0);
    });
    connect(player, SIGNAL(onGetVideoDuration(qint64, qint64, bool)), timelineView(),
            SLOT(onPlayerGetVideoDuration(qlonglong, qlonglong, bool)));
    // Every position change updates both the time display and the timeline's play head.
    connect(player, SIGNAL(onPostionChanged(qint64, qint64, bool)), this, SLOT(setDuration(qint64, qint64, bool)));
    connect(player, SIGNAL(onPostionChanged(qint64, qint64, bool)), timeline,
            SLOT(onPlayerPostionChanged(qlonglong, qlonglong, bool)));
    connect(player, SIGNAL(sigPlayStateChanged(PlayState)), this, SLOT(playerStateChanged(PlayState)));
    // One waiting rebuild runs when the preview opens its timeline. Any number of requests made
    // before then collapse into this single run.
    connect(player, &MVideoPlayerEx::timelineOpened, this, [this] {
        if (!m_rebuildWaiting)
            return;
        m_rebuildWaiting = false;
        const bool reload = m_rebuildWaitingReload;
        m_rebuildWaitingReload = false;
        setPlayTimelineSync(reload);
    });

    MTimelineView* view = timelineView();
    connect(view, SIGNAL(onTimelinePositionChanged(qlonglong)), this, SLOT(setSeekPostion(qint64)));
    connect(view, &MTimelineView::signalBefroRemoveItem, this, [this](MTimelineItem* item) {
        // Removing an item that sits on a trace with an index above 0 hides the size panel first.
        if (item && item->trace && item->trace->traceIndex > 0)
            player->hideSizePanel();
    });

    for (MBaseProperty* dialog : std::initializer_list<MBaseProperty*>{mediaProperty, audioProperty, transProperty,
                                                                        captionProperty, filterProperty}) {
        // Each of the five dialogs returns to the library page when it closes.
        connect(dialog, SIGNAL(closeSignal()), this, SLOT(propertyTabCloseSlot()));
        // Filling a dialog from its item reports changes too; only the user's edits count.
        connect(dialog, &MBaseProperty::propertyChangedSignal, this, [this, dialog] {
            // The loading flag separates filling a dialog from a user edit, as the comment above
            // says.
            if (!dialog->loading)
                m_propertyChanged = true;
        });
    }
    connect(mediaProperty, SIGNAL(applyAllDur(qlonglong, bool)), this, SLOT(applyToAllDurSlot(qint64, bool)));
    connect(transProperty, SIGNAL(applyAllDur(qlonglong, bool)), this, SLOT(applyToAllDurSlot(qint64, bool)));
    connect(transProperty, SIGNAL(transModeChangedSignal(int)), this, SLOT(transModeChangedSlot(int)));
    // The media dialog also reports changes to propertyChangedSlot, which moves a shown size panel
    // out of the way and refreshes the frame.
    connect(mediaProperty, SIGNAL(propertyChangedSignal(MItemData*)), this, SLOT(propertyChangedSlot(MItemData*)));
    // Rotate, flip and reset change the record without a property signal.
    connect(mediaProperty, &MMedialProperty::onRotateSignal, this, [this] {
        if (!mediaProperty->loading)
            m_propertyChanged = true;
    });

    connect(timeline, SIGNAL(onEditItem(MTimelineItem*, int)), this, SLOT(editTimelineItemslot(MTimelineItem*, int)));
    connect(timeline, SIGNAL(onSelectItem(MTimelineItem*)), this, SLOT(selectItemDataSlot(MTimelineItem*)));
    connect(timeline, SIGNAL(setPlayTimeline(bool)), this, SLOT(setPlayTimeline(bool)));
    connect(timeline, &MTimeline::dropFinished, this, [this](MTimelineItem* item) {
        // After a drop, the item gets its size panel if it has one, and the preview seeks 10
        // frames past its start.
        showSizePanel(item, true);
        if (MItemData* data = recordOf(item))
            setSeekPostion(startFrameOf(data) + 10);
    });
    connect(timeline, SIGNAL(onBeforeDrop(MTimelineItem*)), this, SLOT(beforeDrop(MTimelineItem*)));
    connect(view, &MTimelineView::onUnSelectedAll, this, [this] {
        // Clearing the selection returns to the library page and hides the size panel.
        if (leftStack->currentWidget() != libraryPage)
            showPage(libraryPage);
        player->hideSizePanel();
    });
}

void MFullWnd::setPlayTimeline(bool reload)
{
    // This slot only forwards to the synchronous rebuild, keeping the default reload of the slot.
    setPlayTimelineSync(reload);
}

void MFullWnd::setPlayTimelineSync(bool reload)
{
    // The preview makes its timeline (and its GL display) after the window's first paint: a
    // rebuild asked for before then, as the first show's clearing of the tracks does, waits
    // for it instead of making the display ahead of that paint.
    if (!player->hasTimeline()) {
        m_rebuildWaiting = true;
        // Reload requests are ORed together. Requests of true then false still run one rebuild
        // with reload set to true.
        m_rebuildWaitingReload = m_rebuildWaitingReload || reload;
        return;
    }
    Timeline* engineTimeline = player->getTimeline();
    // Without reload, the preview is only marked as main and the engine timeline is left as it is.
    player->setIsMain(true);
    if (!reload)
        return;
    player->hideSizePanel();
    player->pause(true);
    // The frame is remembered before the rebuild so the play head can return to it.
    const qint64 rememberedFrame = player->currentFrame();
    QList<MItemData*>* items = timeline->getItemDataList();
    const QCursor previousCursor = cursor();
    setCursor(Qt::WaitCursor);
    // The preview's signals are muted while the engine timeline is refilled, and unmuted after the
    // build.
    player->muteSignals = true;
    if (engineTimeline && items)
        MTimelineUtils::buildTimeline(*items, engineTimeline, false, timelineDuration);
    if (items) {
        for (MItemData* item : qAsConst(*items)) {
            // Disconnecting before connecting keeps each item at one connection to the frame
            // update, however many rebuilds run.
            disconnect(item, SIGNAL(valuedChanged(QString)), player, SLOT(updateCurrentFrame()));
            connect(item, SIGNAL(valuedChanged(QString)), player, SLOT(updateCurrentFrame()));
        }
    }
    // getItemDataList hands over a new list that is deleted here; the records in it are not
    // deleted.
    delete items;
    player->muteSignals = false;
    setCursor(previousCursor);
    ++m_rebuilds;
    // Back to where the user was, inside the new length: the preview counts a position equal
    // to the length as the end and rests at the first frame, so a shortened project keeps the
    // play head on its last frame instead.
    const qint64 lastFrame = qMax<qint64>(1, qint64(timelineDuration / 1000.0 * kPreviewRate) - 1);
    // For a length of 5000 ms, 5000/1000*20 gives 100, so lastFrame is 99, and a remembered frame
    // of 150 seeks to 99. A length of 0 gives -1, which is raised to frame 1.
    player->seekByFrame(qMin(rememberedFrame, lastFrame));
}

void MFullWnd::setSeekPostion(qint64 frameNumber)
{
    if (!player->isMainPreview())
        setPlayTimelineSync(true);
    player->setIsMain(true);
    const bool blocked = player->blockSignals(true);
    player->seekByFrame(frameNumber);
    // The previous blocking state is restored rather than unblocked outright, so a caller that had
    // blocked signals keeps them blocked.
    player->blockSignals(blocked);
}

void MFullWnd::setDuration(qint64, qint64 framenumber, bool)
{
    Timeline* engineTimeline = player->getTimeline();
    // The engine's frame rate is used when a timeline exists, and 20 otherwise.
    const int rate = engineTimeline ? engineTimeline->info.fps.ToInt() : kPreviewRate;
    durationLabel->setText(framesToTimeString(framenumber, rate));
}

void MFullWnd::applyToTimeLine(QList<MItemData*>* dataList)
{
    // This slot owns the list and its records. A null list is ignored, and an empty one is only
    // deleted.
    if (!dataList)
        return;
    if (dataList->isEmpty()) {
        delete dataList;
        return;
    }
    const int count = dataList->size();
    const ItemType firstKind = ItemType(dataList->first()->itemtype);
    MProgressDlg* progress = nullptr;
    // A single item is inserted on its own. Two or more go in one batch, and three or more also
    // get a progress box.
    if (count > 1) {
        timeline->beginBatchInsert();
        if (count >= 3) {
            progress = new MProgressDlg(tr("Add to timeline"), this);
            progress->setCancelVisible(false);
            progress->setProgressMax(count);
            progress->show();
        }
    }
    // For video, the first trace is selected before any insertion.
    if (firstKind == ItemTypeVideo && !timelineView()->traceList()->isEmpty())
        timelineView()->traceList()->first()->setSelected(true, true);
    int number = 0;
    for (MItemData* item : qAsConst(*dataList)) {
        ++number;
        // The third argument is true only when a single item is added.
        timeline->insertItem(item, -1, count == 1);
        if (progress)
            QMetaObject::invokeMethod(progress, "setProgress", Qt::QueuedConnection, Q_ARG(int, number));
        QThread::msleep(1);
    }
    if (count > 1)
        timeline->endBatchInsert(firstKind);
    if (progress) {
        progress->close();
        progress->deleteLater();
    }
    setPlayTimelineSync(true);
    // The records and the list are deleted only after the batch has ended and the preview was
    // rebuilt.
    qDeleteAll(*dataList);
    delete dataList;
}

void MFullWnd::randonApplyItemSlot(MListView* listView)
{
    // A list without tiles has nothing to draw from.
    if (!listView || listView->getItems(false)->isEmpty())
        return;
    // Tiles are drawn at random with repeats. Each is inserted at position 0 until a missing tile
    // or a refused insertion ends the loop.
    const int last = listView->getItems(false)->size() - 1;
    int index = randomInt(0, last);
    timeline->beginBatchInsert();
    for (;;) {
        MListViewItem* tile = listView->getItems(false)->value(index);
        if (!tile || !tile->itemData || !timeline->insertItem(tile->itemData, 0, true))
            break;
        index = randomInt(0, last);
        QCoreApplication::processEvents();
    }
    // The batch ends as a transition batch, and the preview is rebuilt once for all insertions.
    timeline->endBatchInsert(ItemTypeTransition);
    setPlayTimelineSync(true);
}

void MFullWnd::applyToAllSlot(MListViewItem* item)
{
    if (!item || !item->itemData)
        return;
    MItemData* data = item->itemData;
    timeline->beginBatchInsert();
    // A transition is inserted again and again until the timeline accepts no more; any other kind
    // is inserted once.
    if (data->itemtype == ItemTypeTransition) {
        while (timeline->insertItem(data, 0, true)) {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
    } else {
        timeline->insertItem(data, 0, true);
    }
    timeline->endBatchInsert(ItemTypeTransition);
    setPlayTimelineSync(true);
}

void MFullWnd::addToTimelineSlot(MItemData* item, int flag)
{
    // A negative importAddTL turns automatic adding off. Otherwise the flag drives the batch:
    // below 0 opens it, 0 inserts one item, above 0 closes it and rebuilds.
    if (g_config.importAddTL < 0)
        return;
    MTimelineView* view = timelineView();
    if (flag < 0) {
        view->beginBatchInsert();
    } else if (flag == 0) {
        if (item)
            view->insertItem(item, -1, false);
    } else {
        view->endBatchInsert(ItemTypeVideo);
        setPlayTimelineSync(true);
    }
}

void MFullWnd::itemsDbClickSlot(MListViewItem* item)
{
    if (!item || !item->itemData)
        return;
    // The preview is stopped and paused, then waits 100 ms before playing the tile's record on its
    // own.
    player->stop(false);
    player->pause(true);
    QThread::msleep(100);
    player->playItemData(item->itemData);
}

void MFullWnd::showMediaDialog(MTimelineItem* item, TraceType traceType, int flag)
{
    // The media dialog serves video, overlay and element items alike.
    propertyStack->setCurrentWidget(mediaProperty);
    mediaProperty->setImageData(item->itemData, traceType, flag);
}

void MFullWnd::editItem(MTimelineItem* data, TraceType traceType, bool force, int flag)
{
    MItemData* item = recordOf(data);
    if (!item)
        return;
    player->pause(true);
    // Without force, the page is refreshed only when the property page is already showing. The
    // player is paused in both cases.
    if (!force && leftStack->currentWidget() != propertyPage)
        return;
    showPage(propertyPage);
    switch (item->itemtype) {
    case ItemTypeVideo:
    case ItemTypeOverlay:
    case ItemTypeElement:
        showMediaDialog(data, traceType, flag);
        break;
    case ItemTypeAudio:
        propertyStack->setCurrentWidget(audioProperty);
        audioProperty->setImageData(item, traceType);
        break;
    case ItemTypeCaption: {
        propertyStack->setCurrentWidget(captionProperty);
        // Selecting the caption that is already shown keeps its connection and the dialog's state.
        if (captionProperty->imageData == item)
            break;
        // The caption dialog reports the whole script; it belongs to the item shown now.
        disconnect(captionProperty, SIGNAL(onTextChanged(QString)), nullptr, nullptr);
        QPointer<MItemData> guarded(item);
        connect(captionProperty, &MCaptionProperty::onTextChanged, this, [this, guarded](const QString& assContent) {
            if (!guarded)
                return;
            // Picking another line rewrites the same script; only a different one is an edit.
            if (guarded->assContent != assContent)
                m_propertyChanged = true;
            guarded->assContent = assContent;
            player->pause(true);
            // The "ass" change reaches the preview through the frame update that the rebuild
            // connected to every record.
            emit guarded->valuedChanged(QStringLiteral("ass"));
        });
        captionProperty->setImageData(item, traceType);
        break;
    }
    case ItemTypeTransition:
        propertyStack->setCurrentWidget(transProperty);
        transProperty->setImageData(item, traceType);
        break;
    case ItemTypeFilter:
        propertyStack->setCurrentWidget(filterProperty);
        filterProperty->setImageData(item, traceType);
        break;
    default:
        break;
    }
}

void MFullWnd::showSizePanel(MTimelineItem* item, bool seekStart)
{
    MItemData* data = recordOf(item);
    if (!data)
        return;
    player->hideSizePanel();
    // Only video and element items on a layer above 0 get the size box. Any other item only seeks,
    // and only when seekStart is true.
    if (data->timelineLayer > 0 && (data->itemtype == ItemTypeVideo || data->itemtype == ItemTypeElement)) {
        MSizePanel* panel = player->showSizePanel();
        if (!panel)
            return;
        QPointer<MItemData> guarded(data);
        connect(panel, &MSizePanel::sizeAndPosChangedSignal, this, [this, guarded](int width, int height, int x, int y) {
            if (!guarded)
                return;
            // Only a real change of size or position marks the project as changed.
            if (guarded->overlayMaxW != width || guarded->overlayMaxH != height || guarded->overlayPosX != x
                || guarded->overlayPosY != y)
                m_propertyChanged = true;
            guarded->setOverlayRect(width, height, x, y, true);
        });
        QPointer<MTimelineItem> guardedItem(item);
        connect(panel, &MSizePanel::onDbClick, this, [this, guardedItem] {
            if (!guardedItem || !guardedItem->itemData)
                return;
            showPage(propertyPage);
            showMediaDialog(guardedItem, TraceType(1), 0);
        });
        // Only one rotate connection exists at a time, and it always points to the newest box.
        disconnect(m_rotateToBox);
        QPointer<MSizePanel> guardedPanel(panel);
        m_rotateToBox = connect(mediaProperty, &MMedialProperty::onRotateSignal, this, [guardedPanel](int cmd) {
            if (guardedPanel)
                guardedPanel->setRotate(cmd);
        });
        panel->setItemData(data);
        const int width = data->getWidth();
        // The ratio is height over width: 1920 by 1080 gives 0.5625. An unknown width gives 0.
        panel->setWHRatio(width > 0 ? double(data->getHeight()) / double(width) : 0.0);
        player->pause(true);
        panel->setSize(data->getOverlayRect(true));
        const QRect box = panel->getVideoRect();
        // QRect edges are inclusive, so left 10 and right 109 give a width of 100. The box as
        // placed is written back to the record.
        data->setOverlayRect(box.right() - box.left() + 1, box.bottom() - box.top() + 1, box.left(), box.top(), true);
        return;
    }
    if (seekStart)
        setSeekPostion(startFrameOf(data) + 10);
}

void MFullWnd::selectItemDataSlot(MTimelineItem* itemData)
{
    if (!recordOf(itemData))
        return;
    showSizePanel(itemData, false);
    // Selecting an item does not force the property page open; it only refreshes the page when
    // that page is already shown.
    editItem(itemData, itemData->trace ? itemData->trace->traceType : TraceTypeMain, false, 0);
}

void MFullWnd::editTimelineItemslot(MTimelineItem* item, int flag)
{
    MItemData* data = recordOf(item);
    if (!data)
        return;
    // Flag 2 moves the item to time 0 with the length of trace 0 and opens no dialog.
    if (flag == 2) {
        data->setStartTime(0);
        item->changePosAndDuration(0, timeline->getTraceDuration(0));
        return;
    }
    showSizePanel(item, false);
    editItem(item, item->trace ? item->trace->traceType : TraceTypeMain, true, flag);
}

void MFullWnd::beforeDrop(MTimelineItem*)
{
    if (leftStack->currentWidget() != propertyPage)
        return;
    // An open dialog is closed through its own closeSignal, which brings back the library page
    // before the drop.
    if (auto* dialog = qobject_cast<MBaseProperty*>(propertyStack->currentWidget()))
        emit dialog->closeSignal();
}

void MFullWnd::propertyTabCloseSlot()
{
    showPage(libraryPage);
    player->hideSizePanel();
}

void MFullWnd::propertyChangedSlot(MItemData* data)
{
    // This acts only while the size panel is visible: the panel is hidden, the preview seeks 10
    // frames into the item, and the frame is redrawn.
    if (!data || !player->isSizePanelVisible())
        return;
    player->hideSizePanel();
    setSeekPostion(startFrameOf(data) + 10);
    player->updateCurrentFrame();
}

void MFullWnd::applyToAllDurSlot(qint64 duration, bool isTrans)
{
    timelineView()->applyToAllSlot(duration, isTrans);
}

void MFullWnd::playerStateChanged(PlayState state)
{
    // Starting playback hides the size panel; other states leave it as it is.
    if (state == StatePlaying)
        player->hideSizePanel();
}

void MFullWnd::transModeChangedSlot(int)
{
}

void MFullWnd::itemsSelectedSlot(MListViewItem*)
{
}

void MFullWnd::exportFinishedSlot(int, int, QString, MExportData*)
{
}
