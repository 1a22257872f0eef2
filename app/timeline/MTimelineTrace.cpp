/*
 * Holds one timeline track: a main row of clip widgets and, on the main track only, a narrower
 * transition row beneath it. Clips are kept in order in itemList, and transitions sit in transMap
 * keyed by the gap they belong to. Each item's data carries its position and length in
 * milliseconds, and refreshUI converts these to pixels through frameWidth. Inserts go through the
 * view, while duration-change steps and macros go to the view when one is set and otherwise to the
 * track's own undo stack. The header panel is built on first request and carries the show toggle,
 * the type icons and an accept mark.
 */
#include "timeline/MTimelineTrace.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QMoveEvent>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "timeline/MShadeItem.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineUndoCmd.h"
#include "timeline/MTimelineView.h"

MTimelineTrace::MTimelineTrace(TraceType type, QUndoStack* undoStack, double frameWidth, QWidget* parent)
    : MBaseWidget(parent)
    , traceType(type)
    , itemList(new QList<MTimelineItem*>)
    , transMap(new QMap<int, MTimelineItem*>)
    , undoStack(undoStack)
    , frameWidth(frameWidth)
    , normalColor(35, 44, 50)
    , selectedColor(QStringLiteral("#282828"))
    , itemTop(int(2 * uiScale()))
{
    const double s = uiScale();
    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mainRow = new MPanel(Qt::Vertical, this, true);
    mainRow->setObjectName(QStringLiteral("TimeLineTrace"));
    // Main-track rows are one and a half times taller: 60·s against 40·s.
    mainRow->setFixedHeight(type == TraceTypeMain ? int(s * 40 * 1.5) : int(s * 40));

    shadeItem = new MShadeItem(mainRow);
    shadeItem->setWindowOpacity(0.5);
    shadeItem->setAttribute(Qt::WA_TranslucentBackground);
    shadeItem->setStyleSheet(QStringLiteral("border:%1px solid green;background-color:rgba(83,94,155,80);")
                                 .arg(int(2 * s)));
    shadeItem->hide();

    transRow = new MPanel(Qt::Vertical, this, true);
    transRow->setObjectName(QStringLiteral("TimeLineTransTrace"));
    transRow->setFixedHeight(int(s * 20));
    // Every track has a transition row, but it is shown, and counted in the track height, only on
    // the main track.
    transRow->setVisible(type == TraceTypeMain);
    layout->addWidget(mainRow);
    layout->addWidget(transRow);

    emptyLabel = new QLabel(mainRow);
    emptyLabel->setFixedSize(int(s * 300), int(mainRow->height() - s * 10));
    emptyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyLabel->setStyleSheet(
        QStringLiteral(" border:2px dashed rgb(124,126,148); color:rgb(124,126,148);padding-left:10px;"));
    // Types other than the three labelled ones get no empty-track placeholder.
    switch (type) {
    case TraceTypeMain:
        emptyLabel->setText(tr("Main Media Track"));
        break;
    case TraceTypeOverlayMedia:
        emptyLabel->setText(tr("Overlay Media Track (Picture in Picture)"));
        break;
    case TraceTypeText:
        emptyLabel->setText(tr("Subtitle/Title/Catpion Track"));
        break;
    default:
        emptyLabel->hide();
        break;
    }

    setFixedHeight(mainRow->height() + (type == TraceTypeMain ? transRow->height() : 0));

    buildContextMenu();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MTimelineTrace::popupMenuShow);

    connect(mainRow, &MPanel::onDragEnter, this, &MTimelineTrace::dragEnterEventSlot);
    connect(mainRow, &MPanel::onDragMove, this, &MTimelineTrace::dragMoveEventSlot);
    connect(mainRow, &MPanel::onDragLeave, this, &MTimelineTrace::dragLeaveEventSlot);
    connect(mainRow, &MPanel::onDrop, this, &MTimelineTrace::dropEventSlot);
    // Only the main track accepts drops on its transition row.
    if (type == TraceTypeMain) {
        connect(transRow, &MPanel::onDragEnter, this, &MTimelineTrace::dragEnterEventSlot);
        connect(transRow, &MPanel::onDragMove, this, &MTimelineTrace::dragMoveEventSlot);
        connect(transRow, &MPanel::onDragLeave, this, &MTimelineTrace::dragLeaveEventSlot);
        connect(transRow, &MPanel::onDrop, this, &MTimelineTrace::dropEventSlot);
    }
    // Queued, so a wave redraw request from a clip repaints the transition row after the current
    // event is finished.
    connect(this, &MTimelineTrace::repaintTrace, transRow, qOverload<>(&QWidget::repaint), Qt::QueuedConnection);
    // Header marks are repositioned each time the base widget reports the track was shown.
    connect(this, &MBaseWidget::onShow, this, &MTimelineTrace::placeHeaderMarks);

    showAccept(false, false);
}

MTimelineTrace::~MTimelineTrace()
{
    // The clip widgets are Qt children of the rows; only the containers are ours.
    delete itemList;
    delete transMap;
}

int MTimelineTrace::mainRowHeight() const
{
    return mainRow->height();
}

int MTimelineTrace::transRowHeight() const
{
    return transRow->height();
}

void MTimelineTrace::placeHeaderMarks()
{
    const double s = uiScale();
    // Nothing to place until headerItem has built the header. Example at scale 1: a header 120
    // wide and a 16-px mark give x 102.
    if (headerPanel && acceptMark)
        acceptMark->move(int(headerPanel->width() - acceptMark->width() - 2 * s),
                         (headerPanel->height() - acceptMark->height()) / 2);
    emptyLabel->move(int(10 * s), (mainRow->height() - emptyLabel->height()) / 2);
}

MPanel* MTimelineTrace::headerItem()
{
    // Built once; later calls return the same panel, whose height was fixed to the track height at
    // that first call.
    if (headerPanel)
        return headerPanel;
    const double s = uiScale();
    const int side = int(s * 18);

    headerPanel = new MPanel(Qt::Horizontal, this);
    headerPanel->setContentsMargins(int(2 * s), int(2 * s), int(2 * s), int(2 * s));
    headerPanel->setFixedHeight(height());
    headerPanel->setObjectName(QStringLiteral("TraceHeaderItem"));

    showButton = new QPushButton(headerPanel);
    showButton->setFixedSize(side, side);
    showButton->setToolTip(tr("Show Track"));
    showButton->setStyleSheet(QStringLiteral("background-image:url(:/Skin/Timeline/track_show.png);"));

    auto* inner = new MPanel(Qt::Vertical, headerPanel);
    inner->setContentsMargins(int(s), int(2 * s), int(s), int(2 * s));

    typeIcon = new QLabel(inner);
    typeIcon->setFixedSize(side, side);
    struct Look
    {
        const char* toolTip;
        const char* icon;
    };
    static const Look looks[] = {
        {QT_TR_NOOP("Main Media Track"), "track_video1.png"},
        {QT_TR_NOOP("Overlay Media Track (PIP: Picture in Picture)"), "track_video2.png"},
        {QT_TR_NOOP("Text Track"), "track_text.png"},
        {QT_TR_NOOP("Audio Track"), "track_music.png"},
        {QT_TR_NOOP("Filter Track"), "track_filter.png"},
        {QT_TR_NOOP("Overlay Track"), "track_overlay_on.png"},
        {QT_TR_NOOP("Element Track"), "track_element_on.png"},
    };
    // looks is indexed by the enum value, so its order must follow the types from TraceTypeMain to
    // TraceTypeElement, with TraceTypeMain as index 0.
    if (traceType >= TraceTypeMain && traceType <= TraceTypeElement) {
        headerPanel->setToolTip(tr(looks[traceType].toolTip));
        typeIcon->setStyleSheet(
            QStringLiteral("background-image:url(:/Skin/Timeline/%1);").arg(QLatin1String(looks[traceType].icon)));
    }

    transIcon = new QLabel(inner);
    transIcon->setFixedSize(side, side);
    transIcon->setStyleSheet(QStringLiteral("background-image:url(:/Skin/Timeline/track_transtions.png);"));
    transIcon->setVisible(traceType == TraceTypeMain);

    if (traceType == TraceTypeMain) {
        // Centres the type icon against the main row and puts the transition icon below it, beside
        // the transition row. Example at scale 1: (60 − 18) / 2 = 21 px above and below the type
        // icon.
        const int p = (mainRow->height() - typeIcon->height()) / 2;
        inner->addStretch(1);
        inner->addSpacing(p);
        inner->addWidget(typeIcon);
        inner->addSpacing(p);
        inner->addWidget(transIcon);
        inner->addStretch(1);
    } else {
        inner->addStretch(1);
        inner->addWidget(typeIcon);
        inner->addStretch(1);
    }

    acceptMark = new QLabel(QString(), headerPanel);
    acceptMark->setStyleSheet(QStringLiteral(" background-image:url(:/Skin/Timeline/trace-hand.png);"));
    acceptMark->setFixedSize(int(16 * s), int(16 * s));
    acceptMark->raise();
    acceptMark->hide();

    headerPanel->addStretch(1);
    headerPanel->addSpacing(int(5 * s));
    headerPanel->addWidget(showButton);
    headerPanel->addSpacing(int(15 * s));
    headerPanel->addWidget(inner);
    headerPanel->addSpacing(int(5 * s));
    headerPanel->addStretch(1);
    headerPanel->setBackgroundColor(normalColor);
    headerPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(headerPanel, &QWidget::customContextMenuRequested, this, &MTimelineTrace::popupMenuShow);
    // A header click selects the track and announces the selection.
    connect(headerPanel, &MPanel::clicked, this, [this] { setSelected(true, true); });
    connect(showButton, &QPushButton::clicked, this, [this] {
        // The new visibility is shown on the button, and playback is asked to reload.
        isShow = !isShow;
        showButton->setStyleSheet(isShow ? QStringLiteral("background-image:url(:/Skin/Timeline/track_show.png);")
                                         : QStringLiteral("background-image:url(:/Skin/Timeline/track_hide.png);"));
        emit onSetPlayTimeline(true);
    });
    return headerPanel;
}

void MTimelineTrace::setTraceIndex(int index)
{
    traceIndex = index;
    // Odd indexes get the lighter row, so neighbouring tracks alternate.
    mainRow->setBackgroundColor(QColor(index % 2 ? QStringLiteral("#282828") : QStringLiteral("#1e1e1e")));
    transRow->setBackgroundColor(QColor(QStringLiteral("#1a1a1a")));
}

void MTimelineTrace::setVisible(bool visible)
{
    MBaseWidget::setVisible(visible);
    // Calling headerItem here builds the header if it does not exist yet, so the header always
    // follows the track's visibility.
    headerItem()->setVisible(visible);
}

void MTimelineTrace::setSelected(bool selected, bool emitEvent)
{
    // The colour is refreshed even when the state is unchanged; selectTrace is emitted only on a
    // change to selected with emitEvent set.
    if (headerPanel)
        headerPanel->setBackgroundColor(selected ? selectedColor : normalColor);
    if (selected == isSelected)
        return;
    isSelected = selected;
    if (selected && emitEvent)
        emit selectTrace(this);
}

qint64 MTimelineTrace::getDuration() const
{
    qint64 end = 0;
    // Transitions are not in itemList, so they never extend the duration; an empty track gives 0.
    for (MTimelineItem* item : *itemList)
        end = qMax(end, item->itemData->getTimelineEnd());
    return end;
}

void MTimelineTrace::recalDuration()
{
    // Only the types up to TraceTypeText in enum order have a placeholder to show.
    if (traceType <= TraceTypeText)
        emptyLabel->setVisible(itemList->isEmpty());
    emit onDurationChanged(getDuration());
}

void MTimelineTrace::refreshUI(bool)
{
    const int n = itemList->size();
    if (traceType == TraceTypeMain) {
        // Main-track clips are packed end to end from 0 in list order, whatever positions they
        // held before; other tracks keep their stored positions.
        for (int i = 0; i < n; ++i) {
            MTimelineItem* item = itemList->at(i);
            item->indexInTrack = i;
            item->itemData->timelinePostion = i == 0 ? 0 : itemList->at(i - 1)->itemData->getTimelineEnd();
        }
        for (auto it = transMap->begin(); it != transMap->end(); ++it) {
            const int k = it.key();
            MTimelineItem* t = it.value();
            // Null entries and keys outside 0..n are left as they are.
            if (!t || k < 0 || k > n)
                continue;
            MItemData* record = t->itemData;
            // Key k is the gap before clip k: key 0 starts at the track's start, key n ends at the
            // last clip's end, and a gap between clips is centred on the cut. Example: clip k at
            // 5000 ms and a 1000 ms transition give 4500 ms.
            if (k == 0)
                record->timelinePostion = 0;
            else if (k < n)
                record->timelinePostion =
                    qint64(itemList->at(k)->itemData->getTimelinePosition() - record->getClipDuration() * 0.5);
            else
                record->timelinePostion = itemList->at(n - 1)->itemData->getTimelineEnd() - record->getClipDuration();
            t->setFixedWidth(pixelsFor(record->getDuration(), frameWidth));
            // Transitions sit at half the clip inset inside the transition row.
            t->move(pixelsFor(record->timelinePostion, frameWidth), itemTop / 2);
            t->show();
        }
        // Removes keys n+1 to n+19; key n stays as the end-of-track slot.
        dropTransitionsBeyond(n, 19);
    }
    for (MTimelineItem* item : *itemList) {
        MItemData* record = item->itemData;
        const int w = pixelsFor(record->getDuration(), frameWidth);
        // One scaled pixel narrower than its span, which leaves a visible gap between neighbouring
        // clips.
        item->setFixedWidth(int(w - uiScale()));
        item->move(pixelsFor(record->timelinePostion, frameWidth), itemTop);
        item->show();
    }
}

// Transitions left beyond the last clip leave the map and are hidden; they stay alive as
// children of the row because commands on the undo stack may still name them.
void MTimelineTrace::dropTransitionsBeyond(int count, int steps)
{
    for (int i = 1; i <= steps; ++i) {
        // Missing keys yield null and are skipped.
        MTimelineItem* t = transMap->take(count + i);
        if (t)
            t->hide();
    }
}

void MTimelineTrace::refreshAndCalDur()
{
    refreshUI(false);
    recalDuration();
}

void MTimelineTrace::scaleChanged(double secWidth)
{
    // Positions are kept in milliseconds, so a new scale needs only a relayout and no duration
    // update.
    frameWidth = secWidth;
    refreshUI(false);
}

bool MTimelineTrace::insertItemData(MItemData* data, int insertIndex, bool refresh)
{
    if (!data)
        return false;
    const bool isTrans = data->itemtype == ItemTypeTransition;
    const int n = itemList->size();
    int key = -1;
    if (isTrans && traceType == TraceTypeMain) {
        // A transition needs a gap between two clips and takes the lowest free key from 1 to n −
        // 1. Example: with 3 clips and key 1 taken it gets 2; with keys 1 and 2 both taken the
        // insert fails.
        if (n < 2)
            return false;
        key = 1;
        while (key < n && transMap->value(key))
            ++key;
        if (key >= n)
            return false;
    }
    // The track inserts a clone, not the caller's object.
    MItemData* clone = data->clone(true);
    // Clip height leaves room for the inset above and below; transition height leaves room for one
    // inset.
    MTimelineItem* item = isTrans ? createItem(clone, transRowHeight() - itemTop, false, transRow)
                                  : createItem(clone, mainRowHeight() - 2 * itemTop, false, mainRow);
    if (isTrans && traceType == TraceTypeMain) {
        view->pushInsertItemCmd(this, item, key, nullptr);
        if (refresh)
            refreshAndCalDur();
    } else {
        // Non-transition items, and transitions on other tracks, start at the track's current end.
        clone->timelinePostion = getDuration();
        view->pushInsertItemCmd(this, item, insertIndex, nullptr);
        if (refresh) {
            refreshAndCalDur();
        } else if (traceType == TraceTypeMain && insertIndex < 0) {
            // Without a refresh, an item appended to the main track is placed directly, one pixel
            // right of its computed x; other unrefreshed inserts wait for the next refreshUI.
            item->setFixedWidth(pixelsFor(clone->getDuration(), frameWidth));
            item->move(pixelsFor(clone->timelinePostion, frameWidth) + 1, itemTop);
        }
    }
    setFocus(Qt::OtherFocusReason);
    // The placeholder hides at once; recalDuration shows it again only if itemList is empty.
    emptyLabel->hide();
    return true;
}

MTimelineItem* MTimelineTrace::createItem(MItemData* data, int height, bool innerMove, QWidget* row)
{
    auto* item = new MTimelineItem(data, height, row);
    // The data is parented to its widget so it goes with it; the widget itself is a child of the
    // given row.
    data->setParent(item);
    item->innerMove = innerMove;
    item->trace = this;
    item->setSelected(false, true);
    connectItem(item);
    return item;
}

void MTimelineTrace::connectItem(MTimelineItem* item)
{
    connect(item, &MTimelineItem::selectItem, this, &MTimelineTrace::selectItemMethod);
    connect(item, &MTimelineItem::dbClickItem, this, [this](MTimelineItem* clicked) {
        // The layer is set from the track index, 10 per track, before the edit request goes out.
        clicked->itemData->timelineLayer = traceIndex * 10;
        emit editItem(clicked, 0);
    });
    connect(item, &MTimelineItem::unSelectItem, this, [this](MTimelineItem* unselected) {
        selectedItems.removeOne(unselected);
        emit unSelectItem(unselected);
    });
    connect(item, &MTimelineItem::drawWave, this, [this] { emit repaintTrace(); });
    connect(item, &MTimelineItem::durationChanged, this, [this, item] { onItemDurationChanged(item); });
    // Pixel to frame, rounded: 130 px at 20 px per frame gives frame 7.
    connect(item, &MTimelineItem::signalOnMouseClick, this,
            [this](int absPos) { emit signalOnItemMouseClick(qRound(absPos / frameWidth)); });
    connect(item, &MTimelineItem::signResize, this, &MTimelineTrace::setResizeFlag);
    connect(item, &MTimelineItem::signalMoveEvent, this, [this](QMoveEvent*, MTimelineItem* moved) {
        if (traceType == TraceTypeMain && moved->itemData->itemtype != ItemTypeTransition)
            followAnchoredCaptions(moved);
    });
    connect(item, &MTimelineItem::signSizeChanged, this,
            [this](MTimelineItem*, int startX, int width, bool isRight) {
                // Edge guides appear only for non-main tracks other than index 0. The edge
                // converts to milliseconds as in pixelsToMs: 120 px at 4 px per frame is 1500 ms.
                if (traceIndex == 0 || traceType == TraceTypeMain)
                    return;
                const int edge = isRight ? startX + width : startX;
                emit signalshowClipLine(nullptr, qint64(edge / frameWidth / 20 * 1000), traceIndex, true);
            });
    connect(item->itemData, &MItemData::valuedChanged, this, [this](const QString& name) {
        // Only a clip_time change triggers a relayout and a playback reload.
        if (name != QLatin1String("clip_time"))
            return;
        refreshAndCalDur();
        emit onSetPlayTimeline(true);
    });
}

void MTimelineTrace::onItemDurationChanged(MTimelineItem* item)
{
    // Records an undo step for the item, then relays out the track and asks playback to reload.
    pushUndoCmd(new MTimelineUndoCmd(item, 6, nullptr));
    refreshAndCalDur();
    emit onSetPlayTimeline(true);
}

void MTimelineTrace::followAnchoredCaptions(MTimelineItem* mainItem)
{
    if (!view)
        return;
    const QList<MTimelineItem*> captions = view->anchoredCaptions(mainItem);
    for (MTimelineItem* caption : captions) {
        MItemData* record = caption->itemData;
        // Captions keep their stored offset from the main clip's start. Example: anchorOffset 2000
        // ms with the clip at 7000 ms puts the caption at 9000 ms; its x uses its own track's
        // scale when it has one.
        record->timelinePostion = caption->anchorOffset + mainItem->itemData->timelinePostion;
        caption->move(pixelsFor(record->timelinePostion, caption->trace ? caption->trace->frameWidth : frameWidth),
                      caption->y());
    }
    if (!captions.isEmpty())
        emit onSetPlayTimeline(true);
}

void MTimelineTrace::clean()
{
    for (MTimelineItem* item : *itemList) {
        item->hide();
        // Deletion is deferred, so the items are hidden to disappear at once.
        item->deleteLater();
    }
    for (MTimelineItem* t : *transMap) {
        if (t) {
            t->hide();
            t->deleteLater();
        }
    }
    itemList->clear();
    delete transMap;
    transMap = new QMap<int, MTimelineItem*>;
    selectedItems.clear();
    // With the containers emptied, this shows the placeholder where the type has one and reports a
    // duration of 0.
    recalDuration();
    emit onSetPlayTimeline(true);
}

void MTimelineTrace::pushUndoCmd(QUndoCommand* cmd)
{
    // Steps go through the view when the track has one and otherwise straight onto the track's own
    // stack; startCmdMacro follows the same rule, so a macro's begin and end must be made with the
    // same view state.
    if (view)
        view->pushStep(cmd);
    else
        undoStack->push(cmd);
}

void MTimelineTrace::startCmdMacro(bool bStart, bool reloadData)
{
    if (bStart) {
        if (view)
            view->beginStepMacro();
        else
            undoStack->beginMacro(QString());
        return;
    }
    if (view)
        view->endStepMacro();
    else
        undoStack->endMacro();
    // Only the end of a macro asks playback to reload.
    emit onSetPlayTimeline(reloadData);
}

void MTimelineTrace::setResizeFlag(bool flag)
{
    resizeFlag = flag;
    // Ending a resize hides the clip guide line.
    if (!flag)
        emit signalshowClipLine(nullptr, 0, 0, false);
}

qint64 MTimelineTrace::adjustTime(qint64 duration)
{
    return duration;
}

bool MTimelineTrace::checkOverlay(int, qint64&, qint64&)
{
    return true;
}

qint64 MTimelineTrace::pixelsToMs(double px) const
{
    // Inverse of pixelsFor, truncated: 120 px at 4 px per frame is 1500 ms.
    return qint64(px / frameWidth / 20 * 1000);
}

int MTimelineTrace::pixelsFor(qint64 ms, double frameWidth)
{
    // Milliseconds to frames at 20 per second, then to pixels: 1500 ms at 4 px per frame is 30
    // frames, so 120 px.
    return int(ms / 1000.0 * 20 * frameWidth);
}

int MTimelineTrace::msToPixels(qint64 ms) const
{
    return pixelsFor(ms, frameWidth);
}

MTimelineItem* MTimelineTrace::itemCoveringTime(qint64 t) const
{
    for (MTimelineItem* item : *itemList) {
        const MItemData* record = item->itemData;
        // A match must lie strictly inside the clip, with 99 ms kept clear at each edge. For a
        // clip from 1000 to 3000 ms, 1100 and 2900 match but 1099 and 2901 do not; the first match
        // in list order is returned.
        if (record->getTimelinePosition() + 99 < t && t < record->getTimelineEnd() - 99)
            return item;
    }
    return nullptr;
}

MTimelineItem* MTimelineTrace::transitionCoveringTime(qint64 t) const
{
    // Same rule over the transitions in key order, skipping empty slots.
    for (MTimelineItem* item : *transMap) {
        if (!item)
            continue;
        const MItemData* record = item->itemData;
        if (record->getTimelinePosition() + 99 < t && t < record->getTimelineEnd() - 99)
            return item;
    }
    return nullptr;
}
