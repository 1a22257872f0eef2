/*
 * Builds the timeline panel: a fixed header column, a time ruler, a scrolling stack of tracks, and
 * a play pointer with a snap line floating above them. The constructor creates five fixed tracks.
 * Each later track is added through addTrace, which connects it with connectTrace so its signals
 * are re-emitted by the view. The view owns the list of tracks and hands the same list to each
 * track. Positions are kept in frames at 20 per second of record time in ms, and scaled to pixels
 * by m_frameWidth. Track additions, removals and batch inserts go through the shared undo stack
 * via pushStep and the step macros.
 */
#include "timeline/MTimelineView.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtMath>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MCaption.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "timeline/MShadeItem.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineTraceUndoCmd.h"

namespace {

// Which track kinds take a record kind; an empty list: none.
QList<int> acceptedTraceTypes(ItemType kind, bool captionInMainTrack)
{
    // Video may go to the main or an overlay-media track, and a caption goes to the main track
    // only when the flag says so. Every other kind gets an empty list, so findTrace returns null
    // and beginDragMedia highlights no track for it.
    switch (kind) {
    case ItemTypeVideo:
        return {TraceTypeMain, TraceTypeOverlayMedia};
    case ItemTypeAudio:
        return {TraceTypeAudio};
    case ItemTypeCaption:
        return {captionInMainTrack ? TraceTypeMain : TraceTypeText};
    case ItemTypeTransition:
        return {TraceTypeMain};
    case ItemTypeFilter:
        return {TraceTypeFilter};
    case ItemTypeOverlay:
    case ItemTypeElement:
        return {TraceTypeOverlayMedia};
    default:
        return {};
    }
}

} // namespace

// The five tracks are added without undo and cannot be removed, in the order main, overlay media,
// text, audio, filter, so the main track starts at index 0. Resource views are still empty here,
// so the tracks get their list views only from setResourceViews. totalDurationChanged(0) sets the
// ruler, label and pointer limit from the empty tracks.
MTimelineView::MTimelineView(QUndoStack* stack, QWidget* parent)
    : MBaseWidget(parent), m_traces(new QList<MTimelineTrace*>), m_undoStack(stack)
{
    buildWidgets();
    setAcceptDrops(true);
    addTrace(TraceTypeMain, false, -1, false);
    addTrace(TraceTypeOverlayMedia, false, -1, false);
    addTrace(TraceTypeText, false, -1, false);
    addTrace(TraceTypeAudio, false, -1, false);
    addTrace(TraceTypeFilter, false, -1, false);
    relayoutTraces();
    totalDurationChanged(0);
}

MTimelineView::~MTimelineView()
{
    // Tracks are deleted before the list, because every track holds this same list pointer as
    // traceList.
    qDeleteAll(*m_traces);
    delete m_traces;
}

MTimelineTrace* MTimelineView::currentTrace() const
{
    return m_currentTrace;
}

MTimelineItem* MTimelineView::selectedItem() const
{
    return m_selectedItem;
}

void MTimelineView::buildWidgets()
{
    // Sizes scale with uiScale. The header width of 90 and the ruler height of 40 must agree with
    // the numbers used again in relayoutTraces.
    const double s = uiScale();
    m_tracksArea = new QScrollArea(this);
    m_tracksArea->setObjectName(QStringLiteral("TracePanel"));
    m_tracksArea->setWidgetResizable(true);
    m_traceContainer = new QWidget;
    m_traceContainer->setObjectName(QStringLiteral("TracePanel"));
    m_traceContainer->setAcceptDrops(true);
    auto* containerLayout = new QVBoxLayout(m_traceContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    m_tracksArea->setWidget(m_traceContainer);

    m_headerArea = new QScrollArea(this);
    m_headerArea->setObjectName(QStringLiteral("TimeLineHeaderTopPanel"));
    m_headerArea->setFixedWidth(int(90 * s));
    m_headerArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerPanel = new MPanel(Qt::Vertical);
    m_headerPanel->setObjectName(QStringLiteral("TimelineHeaderPanel"));
    m_headerPanel->setContentsMargins(0, 0, 0, 0);
    m_headerArea->setWidget(m_headerPanel);
    m_headerArea->setWidgetResizable(true);

    m_scaleArea = new QScrollArea(this);
    m_scaleArea->setObjectName(QStringLiteral("TracePanel"));
    m_scaleArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scaleArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scaleArea->setFixedHeight(int(40 * s));
    m_scale = new MTimelineScale;
    m_scale->setObjectName(QStringLiteral("TimeRecordPanel"));
    m_scale->setFixedHeight(int(40 * s));
    m_scaleArea->setWidget(m_scale);

    m_topLeftLabel = new QLabel(this);
    m_topLeftLabel->setObjectName(QStringLiteral("TimeLineHeaderTopPanel"));
    m_topLeftLabel->setFixedHeight(int(40 * s));
    m_topLeftLabel->setAlignment(Qt::AlignCenter);
    // Hidden at first; relayoutTraces shows it below the last header and adds its height to the
    // header panel once the tracks reach the viewport height.
    m_headerFiller = new QWidget(m_headerPanel);
    m_headerFiller->setObjectName(QStringLiteral("TimelineHeaderPanel"));
    m_headerFiller->setFixedSize(int(90 * s), int(6 * s));
    m_headerFiller->hide();

    auto* leftColumn = new QVBoxLayout;
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(m_topLeftLabel);
    leftColumn->addWidget(m_headerArea);
    m_rightColumn = new MPanel(Qt::Vertical, this);
    m_rightColumn->setMarginAndSpaceing(0, 0);
    m_rightColumn->addWidget(m_scaleArea);
    m_rightColumn->addWidget(m_tracksArea);
    QBoxLayout* mainLayout = getLayout(Qt::Horizontal);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addLayout(leftColumn);
    mainLayout->addWidget(m_rightColumn, 1);

    // The pointer and snap line are children of the right column, not of a scroll area. They do
    // not scroll with the tracks, so movePointerToFrame subtracts the horizontal scroll value
    // itself.
    m_pointer = new MTimelinePointer(m_rightColumn);
    m_snapLine = new QWidget(m_rightColumn);
    m_snapLine->setFixedWidth(2);
    m_snapLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_snapLine->hide();

    m_addTrackMenu = new QMenu(this);
    const char* texts[] = {QT_TR_NOOP("&Overlay Media Track"), QT_TR_NOOP("&Text Track"),
                           QT_TR_NOOP("&Audio Track"),         QT_TR_NOOP("&Filter Track"),
                           QT_TR_NOOP("&Overlay Track"),       QT_TR_NOOP("&Element Track")};
    // Six actions are made but only the first four enter the menu. menuItemClick tells them apart
    // by their index in m_addTrackActions; the first action matches none of its branches and keeps
    // the type passed in.
    for (int i = 0; i < 6; ++i) {
        auto* action = new QAction(tr(texts[i]), this);
        m_addTrackActions.append(action);
        if (i < 4)
            m_addTrackMenu->addAction(action);
        connect(action, SIGNAL(triggered()), this, SLOT(menuItemClick()));
    }

    // eventFilter handles only the pointer's right press, the snap line's paint, the header's
    // wheel and the container's resize; every other event passes through.
    for (QObject* watched : {static_cast<QObject*>(m_headerArea), static_cast<QObject*>(m_scaleArea),
                             static_cast<QObject*>(m_tracksArea), static_cast<QObject*>(m_traceContainer),
                             static_cast<QObject*>(m_snapLine), static_cast<QObject*>(m_pointer)})
        watched->installEventFilter(this);

    connect(this, &MBaseWidget::onShow, this, &MTimelineView::firstShow);
    // The container takes the ruler's width, so the tracks and the ruler always span the same
    // length. The frame width changes only when it really differs.
    connect(m_scale, &MTimelineScale::signScaleChanged, this, [this](int width, double frameWidth) {
        m_traceContainer->setFixedWidth(width);
        setFrameWidthIfChanged(frameWidth);
    });
    // A click on the ruler is clamped to 0..m_totalFrames before it is reported.
    connect(m_scale, &MTimelineScale::signalClickPos, this,
            [this](qlonglong frame) { emit onTimelinePositionChanged(qBound<qlonglong>(0, frame, m_totalFrames)); });
    // The ruler follows the tracks' horizontal scroll. The pointer is placed again because its x
    // depends on the scroll value.
    connect(m_tracksArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        m_scaleArea->horizontalScrollBar()->setValue(v);
        movePointerToFrame(m_pointer->currentFrame);
    });
    connect(m_tracksArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { m_headerArea->verticalScrollBar()->setValue(v); });
    connect(m_pointer, &MBaseWidget::onMove, this, [this](double newX, double) { onPointerMoved(newX); });
    connect(m_pointer, &MTimelinePointer::signalCut, this, [this] { emit onSplitItem(m_selectedItem); });
}

// Converts a pointer x in right-column pixels to a frame: add the scroll value, cap at
// m_maxPointerX, round to the nearest frame. With scroll 100, newX 30 and frame width 4: 130 / 4 +
// 0.5 = 33.0, so frame 33.
void MTimelineView::onPointerMoved(double newX)
{
    const double x = qMin(m_tracksArea->horizontalScrollBar()->value() + newX, m_maxPointerX);
    const qint64 frame = qFloor(x / m_frameWidth + 0.5);
    movePointerToFrame(frame);
    emit onTimelinePositionChanged(frame);
}

// Runs once, since the tracks area has its real size only after showing. The offset of minus half
// the pointer width centres the pointer on the frame's x. The pointer sits 18 px above the ruler's
// bottom and the snap line starts 20 px below its top.
void MTimelineView::firstShow()
{
    if (m_shown)
        return;
    m_shown = true;
    m_traceContainer->setMinimumWidth(m_tracksArea->width());
    for (MTimelineTrace* trace : *m_traces)
        trace->visibleRect = QRect(QPoint(0, 0), m_tracksArea->size());
    m_pointer->setFixedHeight(16);
    m_pointerOffset = -(m_pointer->width() / 2);
    m_maxPointerX = m_pointerOffset;
    m_pointer->move(int(m_pointerOffset), m_scaleArea->height() - 18);
    m_pointer->raise();
    m_snapLine->move(0, m_pointer->y() + 20);
    setTimelineMaxPos();
}

// An index above 9 is taken as a layer number from getItemDataList (index * 10) and divided back,
// so 30 gives 3. List views are passed on only when exactly seven are known. With undo, the
// command is given the index; otherwise placeTrace inserts directly.
MTimelineTrace* MTimelineView::addTrace(TraceType type, bool canBeRemoved, int index, bool withUndo)
{
    if (index > 9)
        index /= 10;
    auto* trace = new MTimelineTrace(type, m_undoStack, m_frameWidth, m_traceContainer);
    trace->canBeRemoved = canBeRemoved;
    trace->view = this;
    trace->traceList = m_traces;
    if (m_resourceViews.size() == 7) {
        trace->mediaListView = m_resourceViews.at(0);
        trace->musicListView = m_resourceViews.at(1);
        trace->transListView = m_resourceViews.at(2);
        trace->textListView = m_resourceViews.at(3);
        trace->filterListView = m_resourceViews.at(4);
        trace->overlayListView = m_resourceViews.at(5);
        trace->elementListView = m_resourceViews.at(6);
    }
    trace->headerItem();
    connectTrace(trace);
    if (withUndo)
        pushStep(new MTimelineTraceUndoCmd(0, trace, this, index));
    else
        placeTrace(trace, index);
    return trace;
}

// An index out of range, including -1, appends.
void MTimelineView::placeTrace(MTimelineTrace* trace, int index)
{
    if (index >= 0 && index < m_traces->size())
        m_traces->insert(index, trace);
    else
        m_traces->append(trace);
}

// The insertTrace handler calls menuItemClick directly. There sender() is the track, which matches
// no action, so the type from the signal is used.
void MTimelineView::connectTrace(MTimelineTrace* trace)
{
    connect(trace, &MTimelineTrace::insertTrace, this, [this](MTimelineTrace*, TraceType type) {
        menuItemClick(type);
        relayoutTraces();
    });
    // Removal always goes through an undo command. The horizontal scroll returns to 0, since the
    // remaining tracks may be shorter.
    connect(trace, &MTimelineTrace::removeTrace, this, [this](MTimelineTrace* removed) {
        pushStep(new MTimelineTraceUndoCmd(-1, removed, this, -1));
        emit onSetPlayTimeline(true);
        m_tracksArea->horizontalScrollBar()->setValue(0);
    });
    connect(trace, &MTimelineTrace::selectTrace, this, [this](MTimelineTrace* selected) {
        if (m_currentTrace && m_currentTrace != selected)
            m_currentTrace->setSelected(false, false);
        m_currentTrace = selected;
    });
    connect(trace, &MTimelineTrace::onMyAccept, this, [this] { endDragMedia(ItemTypeDefault); });
    connect(trace, &MTimelineTrace::signalOnItemMouseClick, this, &MTimelineView::onTimelinePositionChanged);
    connect(trace, &MTimelineTrace::signalBefroRemoveItem, this, &MTimelineView::signalBefroRemoveItem);
    connect(trace, &MTimelineTrace::editItem, this, &MTimelineView::onEditItem);
    connect(trace, &MTimelineTrace::splitItem, this, &MTimelineView::onSplitItem);
    connect(trace, &MTimelineTrace::onBeforeDrop, this, &MTimelineView::onBeforeDrop);
    connect(trace, &MTimelineTrace::onBeforeDrag, this, &MTimelineView::onBeforeDrag);
    // While m_applyingHistoryStep is set, a track's request to rebuild the preview is swallowed.
    connect(trace, &MTimelineTrace::onSetPlayTimeline, this, [this](bool reload) {
        if (!m_applyingHistoryStep)
            emit onSetPlayTimeline(reload);
    });
    connect(trace, &MTimelineTrace::dropFinished, this, [this](MTimelineItem* item) {
        if (item)
            emit dropFinished(item);
    });
    connect(trace, &MTimelineTrace::signalAddItem, this, [this](MTimelineItem* item) {
        if (item)
            emit signalAddItem(item);
    });
    connect(trace, &MTimelineTrace::signalRemoveItem, this, [this](MTimelineItem* item) {
        if (item)
            emit signalRemoveItem(item);
    });
    // Selecting an item clears the selection on every other track. A null item still updates
    // m_selectedItem and is reported.
    connect(trace, &MTimelineTrace::selectItem, this, [this](MTimelineItem* item) {
        m_selectedItem = item;
        if (item)
            unselectOtherTraces(item);
        emit onSelectItem(item);
    });
    connect(trace, &MTimelineTrace::onDurationChanged, this, &MTimelineView::totalDurationChanged);
    connect(trace, &MTimelineTrace::onDragMove, this, &MTimelineView::slotOnDragMove);
    connect(this, &MTimelineView::scaleChanged, trace, &MTimelineTrace::scaleChanged);
    // Every track connects to the one pointer signal, so each track's popupMenuShow runs on a
    // single request.
    connect(m_pointer, &QWidget::customContextMenuRequested, trace, &MTimelineTrace::popupMenuShow);
    connect(trace, &MTimelineTrace::signalshowClipLine, this, &MTimelineView::showClipLine);
}

// The list is stored whatever its size, but only seven views are handed out. Their order is media,
// music, transition, text, filter, overlay, element, and addTrace and beginDragMedia use the same
// order.
void MTimelineView::setResourceViews(const QList<MListView*>& views)
{
    m_resourceViews = views;
    if (views.size() != 7)
        return;
    for (MTimelineTrace* trace : *m_traces) {
        trace->mediaListView = views.at(0);
        trace->musicListView = views.at(1);
        trace->transListView = views.at(2);
        trace->textListView = views.at(3);
        trace->filterListView = views.at(4);
        trace->overlayListView = views.at(5);
        trace->elementListView = views.at(6);
    }
}

// The new track goes right after the last track of the same type, or at the end if there is none.
// With main, overlay media, text, audio, filter, a new audio track lands at index 4, before the
// filter track.
void MTimelineView::menuItemClick(TraceType traceType)
{
    QObject* action = sender();
    TraceType type = traceType;
    if (action == m_addTrackActions.value(1))
        type = TraceTypeText;
    else if (action == m_addTrackActions.value(2))
        type = TraceTypeAudio;
    else if (action == m_addTrackActions.value(3))
        type = TraceTypeFilter;
    else if (action == m_addTrackActions.value(5))
        type = TraceTypeElement;
    else if (action == m_addTrackActions.value(4))
        type = TraceTypeOverlay;
    int index = m_traces->size();
    for (int i = m_traces->size() - 1; i >= 0; --i) {
        if (m_traces->at(i)->traceType == type) {
            index = i + 1;
            break;
        }
    }
    addTrace(type, true, index, true);
}

void MTimelineView::slotAddTrace()
{
    m_addTrackMenu->exec(QCursor::pos());
}

// False for null data or for a tag that is not an MCaption.
bool MTimelineView::captionInMainTrack(const MItemData* data) const
{
    const auto* caption = data ? qobject_cast<const MCaption*>(data->tag) : nullptr;
    return caption && caption->inMainTrack > 0;
}

// The current track wins when it accepts the kind. Otherwise the first accepting track in list
// order is used.
MTimelineTrace* MTimelineView::findTrace(ItemType kind, bool captionInMainTrack)
{
    const QList<int> types = acceptedTraceTypes(kind, captionInMainTrack);
    if (types.isEmpty())
        return nullptr;
    if (m_currentTrace && types.contains(m_currentTrace->traceType))
        return m_currentTrace;
    for (MTimelineTrace* trace : *m_traces) {
        if (types.contains(trace->traceType))
            return trace;
    }
    return nullptr;
}

// Returns false when there is no data, no track accepts its kind, or the track declines the
// insert.
bool MTimelineView::insertItem(MItemData* data, int index, bool refresh)
{
    if (!data)
        return false;
    const ItemType kind = ItemType(data->itemtype);
    MTimelineTrace* trace = findTrace(kind, kind == ItemTypeCaption && captionInMainTrack(data));
    return trace && trace->insertItemData(data, index, refresh);
}

void MTimelineView::beginBatchInsert()
{
    beginStepMacro();
}

// The whole batch is refreshed once, on the track findTrace picks for the kind, before the macro
// is closed. Captions are looked up as text-track captions here.
void MTimelineView::endBatchInsert(ItemType kind)
{
    if (MTimelineTrace* trace = findTrace(kind, false))
        trace->refreshAndCalDur();
    endStepMacro();
}

// An index out of range gives 0.
qint64 MTimelineView::getTraceDuration(int index) const
{
    return index >= 0 && index < m_traces->size() ? m_traces->at(index)->getDuration() : 0;
}

// The caller owns the returned list. Hidden tracks are skipped. Each record is stamped with layer
// index * 10, items before transitions, and null transition slots are skipped.
QList<MItemData*>* MTimelineView::getItemDataList()
{
    auto* list = new QList<MItemData*>;
    for (int i = 0; i < m_traces->size(); ++i) {
        MTimelineTrace* trace = m_traces->at(i);
        if (!trace->isShow)
            continue;
        for (MTimelineItem* item : *trace->itemList) {
            item->itemData->timelineLayer = i * 10;
            list->append(item->itemData);
        }
        for (MTimelineItem* t : *trace->transMap) {
            if (!t)
                continue;
            t->itemData->timelineLayer = i * 10;
            list->append(t->itemData);
        }
    }
    return list;
}

// The undo stack is cleared first, so no command is left pointing into removed tracks. The loop
// runs backwards so removeAt does not shift tracks not yet visited. Tracks that cannot be removed
// are only cleaned and kept. Removed tracks are silenced and deleted later, since this may run
// inside one of their own signals.
void MTimelineView::clearTraces(bool)
{
    m_undoStack->clear();
    m_openSteps = 0; // clear() also drops a macro being composed
    for (int i = m_traces->size() - 1; i >= 0; --i) {
        MTimelineTrace* trace = m_traces->at(i);
        trace->clean();
        if (!trace->canBeRemoved)
            continue;
        trace->blockSignals(true);
        trace->setVisible(false);
        m_traces->removeAt(i);
        if (m_currentTrace == trace)
            m_currentTrace = nullptr;
        trace->headerItem()->deleteLater();
        trace->deleteLater();
    }
    relayoutTraces();
}

// Stacks tracks and their headers from y = 0 by each track's height and renumbers them. The
// container only grows: with five 60 px tracks, y is 300 and h is 340, applied only if the
// container is shorter.
void MTimelineView::relayoutTraces()
{
    const double s = uiScale();
    int y = 0;
    for (int i = 0; i < m_traces->size(); ++i) {
        MTimelineTrace* trace = m_traces->at(i);
        MPanel* header = trace->headerItem();
        header->setFixedSize(int(90 * s), trace->height());
        trace->setFixedWidth(m_traceContainer->width());
        trace->setTraceIndex(i);
        if (trace->parentWidget() != m_traceContainer)
            trace->setParent(m_traceContainer);
        if (header->parentWidget() != m_headerPanel)
            header->setParent(m_headerPanel);
        trace->move(0, y);
        header->move(0, y);
        trace->setVisible(true);
        y += trace->height();
    }
    const int h = y + 40;
    if (m_traceContainer->height() < h) {
        // Blocking the scroll bars keeps the height change from running the scroll-sync handlers
        // mid-layout.
        const QSignalBlocker tracksBlock(m_tracksArea->verticalScrollBar());
        const QSignalBlocker headerBlock(m_headerArea->verticalScrollBar());
        m_traceContainer->setFixedHeight(h);
        m_headerPanel->setFixedHeight(h);
        if (m_traceContainer->height() < m_tracksArea->height()) {
            m_headerFiller->hide();
        } else {
            m_headerFiller->move(0, h);
            m_headerFiller->show();
            m_headerPanel->setFixedHeight(h + m_headerFiller->height());
        }
    }
    m_pointer->placeSplitButton();
    // The split button's lowest y follows the content end, shifted by the vertical scroll.
    m_pointer->setSplitButtonLowestY(h + 10 - m_tracksArea->verticalScrollBar()->value());
    m_snapLine->setFixedHeight(2 * h);
}

// x is frame * width + offset, capped at the maximum, then made relative to the scroll. With frame
// 50, width 2, offset -8 and scroll 20: 100 - 8 = 92, minus 20 gives 72. The signal blocker keeps
// this move from coming back through onPointerMoved.
void MTimelineView::movePointerToFrame(qint64 frame)
{
    const int x = qMin(int(frame * m_frameWidth + m_pointerOffset), int(m_maxPointerX)) -
                  m_tracksArea->horizontalScrollBar()->value();
    const QSignalBlocker blocker(m_pointer);
    m_pointer->move(x, m_pointer->y());
    m_pointer->currentFrame = frame;
}

void MTimelineView::setTimelineMaxPos()
{
    // The limit is the rounded timeline width plus the offset plus 3 px. With 200 frames at width
    // 1.5: 300 - 8 + 3 = 295.
    m_maxPointerX = qFloor(m_totalFrames * m_frameWidth + 0.5) + m_pointerOffset + 3;
    if (m_pointer->x() > m_maxPointerX)
        m_pointer->move(int(m_maxPointerX), m_pointer->y());
}

void MTimelineView::setFrameWidth(double width)
{
    // Positions are divided by the frame width: a width of 0 or less is never taken.
    if (width <= 0)
        return;
    m_frameWidth = width;
    setTimelineMaxPos();
    movePointerToFrame(m_pointer->currentFrame);
    emit scaleChanged(width);
}

void MTimelineView::setFrameWidthIfChanged(double width)
{
    // An equal width returns early, so no scaleChanged reaches the tracks.
    if (!qFuzzyCompare(width, m_frameWidth))
        setFrameWidth(width);
}

void MTimelineView::scrollTracksTo(int x)
{
    m_tracksArea->horizontalScrollBar()->setValue(x);
}

MTimelineTrace* MTimelineView::findTraceFrom(int start, TraceType type) const
{
    // A negative start is treated as 0.
    for (int i = qMax(0, start); i < m_traces->size(); ++i) {
        if (m_traces->at(i)->traceType == type)
            return m_traces->at(i);
    }
    return nullptr;
}

void MTimelineView::setTraceSelected(int index, bool selected)
{
    if (index >= 0 && index < m_traces->size())
        m_traces->at(index)->setSelected(selected, true);
}

// A null keep clears the selection on all tracks.
void MTimelineView::unselectOtherTraces(MTimelineItem* keep)
{
    for (MTimelineTrace* trace : *m_traces) {
        if (keep && keep->trace == trace)
            continue;
        for (MTimelineItem* item : *trace->itemList)
            item->setSelected(false, false);
        for (MTimelineItem* t : *trace->transMap) {
            if (t)
                t->setSelected(false, false);
        }
    }
}

void MTimelineView::changeTimeScale(int scaleVal)
{
    m_scale->changeViewZoom(scaleVal);
}

void MTimelineView::setTimelineScaleMaxDur(qlonglong duration)
{
    m_scale->setMaxDuration(duration);
}

void MTimelineView::beginDragMedia(ItemType itemType, QString dragIndexStr)
{
    // Clip, merge and default drags return early and leave any current highlights as they are.
    if (itemType == ItemTypeClip || itemType == ItemTypeMerge || itemType == ItemTypeDefault)
        return;
    bool inMain = false;
    // For a caption, the first comma-separated number of the drag string indexes the text list's
    // tiles, and that tile's caption chooses main or text track. For "2,5", tile 2 is used.
    if (itemType == ItemTypeCaption && !dragIndexStr.isEmpty() && m_resourceViews.size() == 7 &&
        m_resourceViews.at(3)) {
        const QStringList parts = dragIndexStr.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QList<MListViewItem*>* tiles = m_resourceViews.at(3)->getItems(false);
        const int index = parts.isEmpty() ? -1 : parts.first().trimmed().toInt();
        if (tiles && index >= 0 && index < tiles->size() && tiles->at(index))
            inMain = captionInMainTrack(tiles->at(index)->itemData);
    }
    const QList<int> types = acceptedTraceTypes(itemType, inMain);
    for (MTimelineTrace* trace : *m_traces) {
        // Transitions highlight only the main track, with the second flag also set on it.
        if (itemType == ItemTypeTransition) {
            const bool main = trace->traceType == TraceTypeMain;
            trace->showAccept(main, main);
        } else {
            trace->showAccept(types.contains(trace->traceType), false);
        }
    }
}

void MTimelineView::endDragMedia(ItemType)
{
    for (MTimelineTrace* trace : *m_traces)
        trace->showAccept(false, false);
}

// The argument is ignored: the total is recomputed as the longest track, in ms. The ruler range
// only grows, when its frames at 20 per second cover less than that. 12,500 ms gives 250 frames.
void MTimelineView::totalDurationChanged(qlonglong)
{
    qint64 maxDuration = 0;
    for (MTimelineTrace* trace : *m_traces)
        maxDuration = qMax(maxDuration, trace->getDuration());
    if (m_scale->totalFrames() / 20.0 * 1000 < maxDuration)
        m_scale->setMaxDuration(maxDuration);
    m_topLeftLabel->clear();
    m_totalFrames = qint64(maxDuration / 1000.0 * 20);
    setTimelineMaxPos();
    emit onTLDurationChangedSignal(m_totalFrames);
}

// Whether the tracks area should scroll while an item is dragged near its edges is open;
// it does not, so a drag never moves the ground under the pointer.
void MTimelineView::slotOnDragMove(MTimelineTrace*, QPoint, int) {}

// Only the main player moves the pointer, and a repeated frame is ignored. Within 49 px of the
// right edge the view pages forward, keeping 100 px of overlap; at 50 px or less from the left it
// pages back by a page plus 100.
void MTimelineView::onPlayerPostionChanged(qlonglong, qlonglong frameNumber, bool isMain)
{
    if (!isMain || frameNumber == m_pointer->currentFrame)
        return;
    movePointerToFrame(frameNumber);
    QScrollBar* bar = m_tracksArea->horizontalScrollBar();
    const int x = m_pointer->x();
    const int w = m_tracksArea->width();
    if (x + 49 > w - 1)
        bar->setValue(bar->value() + bar->pageStep() - 100);
    else if (x <= 50)
        bar->setValue(bar->value() - bar->pageStep() - 100);
}

void MTimelineView::onPlayerGetVideoDuration(qlonglong, qlonglong, bool) {}

bool MTimelineView::eventFilter(QObject* watched, QEvent* event)
{
    // A right press on the pointer opens the selected item's track menu at the press point and is
    // consumed even with no item selected.
    if (watched == m_pointer && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            if (m_selectedItem && m_selectedItem->trace)
                m_selectedItem->trace->popupMenuShow(
                    QPoint(qRound(press->localPos().x()), qRound(press->localPos().y())));
            return true;
        }
    } else if (watched == m_snapLine && event->type() == QEvent::Paint && m_snapLine->isVisible()) {
        QPainter painter(m_snapLine);
        painter.setPen(QPen(Qt::yellow, m_snapLine->width()));
        painter.drawLine(0, 0, 0, m_snapLine->height());
    } else if (watched == m_headerArea && event->type() == QEvent::Wheel) {
        m_tracksArea->verticalScrollBar()->setValue(m_headerArea->verticalScrollBar()->value());
    } else if (watched == m_traceContainer && event->type() == QEvent::Resize) {
        for (MTimelineTrace* trace : *m_traces)
            trace->setFixedWidth(m_traceContainer->width());
    }
    return MBaseWidget::eventFilter(watched, event);
}

// A press on the view itself clears every selection and hides the snap line.
void MTimelineView::mousePressEvent(QMouseEvent* event)
{
    unselectOtherTraces(nullptr);
    emit onUnSelectedAll(nullptr);
    m_snapLine->hide();
    MBaseWidget::mousePressEvent(event);
}

void MTimelineView::keyPressEvent(QKeyEvent* event)
{
    // Left and right arrows nudge the current track's selection and are consumed; the layout waits
    // for the key release.
    if (m_currentTrace && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        m_currentTrace->nudgeSelected(event->key() == Qt::Key_Right);
        return;
    }
    QWidget::keyPressEvent(event);
}

// A nudge through the view's own arrow keys is laid out at the key release, as the track
// does for its own keys; the release reaches the view, not the track.
void MTimelineView::keyReleaseEvent(QKeyEvent* event)
{
    if (m_currentTrace && m_currentTrace->nudged) {
        m_currentTrace->nudged = false;
        m_currentTrace->refreshAndCalDur();
        emit onSetPlayTimeline(true);
    }
    QWidget::keyReleaseEvent(event);
}

void MTimelineView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
}

void MTimelineView::resizeEvent(QResizeEvent* event)
{
    // Each track's visible rectangle is reset to the tracks area's new size.
    for (MTimelineTrace* trace : *m_traces)
        trace->visibleRect = QRect(QPoint(0, 0), m_tracksArea->size());
    // The base class's resize handling runs only when there are no tracks or the first track's
    // width differs from the container's.
    if (m_traces->isEmpty() || m_traceContainer->width() != m_traces->first()->width())
        MBaseWidget::resizeEvent(event);
    else
        QWidget::resizeEvent(event);
}
