// Drag and drop on a track: library tiles dropped onto it and its selected clips dragged
// onto itself or another track.
#include "timeline/MTimelineTrace.h"

#include <QMoveEvent>
#include <QDebug>
#include <QLabel>
#include <QApplication>

#include <algorithm>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPixmap>
#include <QUndoCommand>
#include <QUndoStack>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MCaption.h"
#include "shell/MLoadingDlg.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "timeline/MShadeItem.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineView.h"
#include "timeline/TimelineStateCmd.h"

namespace {

// A clip on the main track has no overlay box and no crop: the drop's step clears them, and its
// undo gives a record that was already on the timeline its own boxes back.
class ResetBoxesCmd : public QUndoCommand
{
public:
    // Captures the record's overlay box (max width, max height, x, y) and crop box (width, height,
    // x, y) when the command is built, before any redo runs. dropAction builds it while the record
    // still holds its earlier boxes, so undo can restore them.
    ResetBoxesCmd(MItemData* record, QUndoCommand* parent)
        : QUndoCommand(parent)
        , m_record(record)
        , m_overlay{record->overlayMaxW, record->overlayMaxH, record->overlayPosX, record->overlayPosY}
        , m_crop{record->cropWidth, record->cropHeight, record->posX, record->posY}
    {
    }

    void redo() override
    {
        // The QPointer becomes null once the record is destroyed, so a command left on the stack
        // after its record is gone does nothing in either direction.
        if (!m_record)
            return;
        // -1 for both sizes and 0 for both positions is the cleared state that every main-track
        // clip is given by this step.
        m_record->setOverlayRect(-1, -1, 0, 0, false);
        m_record->setCropRect(-1, -1, 0, 0, false);
    }

    void undo() override
    {
        if (!m_record)
            return;
        // Arguments go in the same order as they were captured: size first, then position.
        m_record->setOverlayRect(m_overlay[0], m_overlay[1], m_overlay[2], m_overlay[3], false);
        m_record->setCropRect(m_crop[0], m_crop[1], m_crop[2], m_crop[3], false);
    }

private:
    QPointer<MItemData> m_record;
    int m_overlay[4];
    int m_crop[4];
};

// Payloads from createDragMimeData end with a comma, for example "3,5,". Skipping empty parts
// turns that into ["3", "5"] with no empty id.
QStringList idsOf(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Every id once and in ascending order, whatever order and repeats the payload carries;
// a part that is no number counts as 0.
QList<int> sortedIds(const QStringList& ids)
{
    // Example: the parts "5", " 3", "5", "x" give 5, 3 and 0, and after sorting 0, 3, 5. Callers
    // rely on this order when they lay out several dropped clips one after another.
    QList<int> numbers;
    for (const QString& id : ids) {
        const int number = id.trimmed().toInt();
        if (!numbers.contains(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool captionWantsMainTrack(const MItemData* record)
{
    // A record with no tag, or with a tag that is not an MCaption, counts as not wanting the main
    // track. A null record does too.
    const auto* caption = record ? qobject_cast<const MCaption*>(record->tag) : nullptr;
    return caption && caption->inMainTrack > 0;
}

bool sameKey(const QString& html, const char* key)
{
    // Matches only the whole trimmed string, so "XItemAudio" is not matched by the key
    // "ItemAudio".
    return html.trimmed().compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

} // namespace

ItemType MTimelineTrace::getDrageItemType(const QString& dragHtml, bool& isInner)
{
    static const char* const innerKeys[] = {"XItemImage", "XItemCaption", "XItemOverlay", "XItemElement",
                                            "XItemTrans", "XItemAudio", "XItemFilter"};
    // Only the X-prefixed keys mark a drag as coming from the timeline. createDragMimeData writes
    // exactly these, while library tiles use the plain names.
    isInner = false;
    for (const char* key : innerKeys) {
        if (sameKey(dragHtml, key))
            isInner = true;
    }
    struct Entry
    {
        const char* key;
        ItemType kind;
    };
    static const Entry entries[] = {
        {"ItemImage", ItemTypeVideo},      {"ItemOverlay", ItemTypeOverlay}, {"ItemElement", ItemTypeElement},
        {"ItemCaption", ItemTypeCaption},  {"ItemFilter", ItemTypeFilter},   {"ItemAudio", ItemTypeAudio},
        {"ItemTrans", ItemTypeTransition},
    };
    for (const Entry& entry : entries) {
        // Each kind is matched in both its plain and its X form, so " xitemaudio " gives
        // ItemTypeAudio with isInner true. The temporary QByteArray lives until the comparison
        // returns. Anything unmatched gives ItemTypeDefault, which no track accepts.
        if (sameKey(dragHtml, entry.key) || sameKey(dragHtml, (QByteArray("X") + entry.key).constData()))
            return entry.kind;
    }
    return ItemTypeDefault;
}

void MTimelineTrace::dragEnterEventSlot(QDragEnterEvent* event)
{
    // sender() is the row that forwarded the event. Any sender other than transRow, including null
    // on a direct call, is handled as the main row.
    dragEnterOrMove(event, sender());
}

void MTimelineTrace::dragMoveEventSlot(QDragMoveEvent* event)
{
    dragEnterOrMove(event, sender());
}

void MTimelineTrace::dragEnterOrMove(QDropEvent* event, QObject* row)
{
    // Reset first, so that a library drag, which carries no "trace_id", does not reuse the source
    // track of an earlier timeline drag.
    dragSourceId = -1;
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasHtml())
        return;
    const QString text = mime->hasText() ? mime->text() : QString();
    // createDragMimeData sets "trace_id" to traceIndex * 10; getDragSourceTrace divides it back
    // down. A payload without html returns early without being accepted or ignored.
    const QVariant traceId = mime->property("trace_id");
    bool ok = false;
    const int id = traceId.toInt(&ok);
    dragSourceId = traceId.isValid() && ok ? id : -1;
    const QPoint pos(qRound(event->posF().x()), qRound(event->posF().y()));
    dragSetStatus(event, text, idsOf(text), mime->html(), pos, row != transRow);
}

// The unnamed first parameter (the raw id text) is not used; the split list carries the ids.
void MTimelineTrace::dragSetStatus(QEvent* event, QString, QStringList dragIdList, QString dragHtml, QPoint dragPos,
                                   bool isMainPanel)
{
    bool isInner = false;
    const ItemType kind = getDrageItemType(dragHtml, isInner);
    const QString dragId = dragIdList.isEmpty() ? QString() : dragIdList.first();
    const QEvent::Type type = event->type();

    // The transition row accepts only transitions, and only on the main track. itemAt is called
    // with ignoreY so that the clip under the same x is found even though the pointer lies below
    // the clip row.
    if (!isMainPanel) {
        if (kind == ItemTypeTransition && traceType == TraceTypeMain) {
            setDragStatus(event, true, isInner, true, dragId);
            dragItemAction(dragPos, itemAt(dragPos, true), dragIdList, ItemTypeTransition, isInner, type);
        } else {
            setDragStatus(event, false, false, false, dragId);
        }
        return;
    }

    bool wantsMain = false;
    // Only these two track types need to know whether a caption asks for the main track. A
    // throwaway clone is made on every enter and move event to read that, and is released through
    // deleteLater.
    if (traceType == TraceTypeMain || traceType == TraceTypeText) {
        MItemData* clone = cloneSourceItem(dragId, kind, isInner);
        wantsMain = captionWantsMainTrack(clone);
        if (clone)
            clone->deleteLater();
    }
    bool accepted = false;
    // Acceptance by track type. The main track takes video, transitions, and captions that ask for
    // it. Overlay media takes video, overlay and element. Text takes only the captions that the
    // main track would refuse. Audio and filter tracks take only their own kind, and every other
    // type refuses all.
    switch (traceType) {
    case TraceTypeMain:
        accepted = kind == ItemTypeVideo || (kind == ItemTypeCaption && wantsMain) || kind == ItemTypeTransition;
        break;
    case TraceTypeOverlayMedia:
        accepted = kind == ItemTypeVideo || kind == ItemTypeOverlay || kind == ItemTypeElement;
        break;
    case TraceTypeText:
        accepted = kind == ItemTypeCaption && !wantsMain;
        break;
    case TraceTypeAudio:
        accepted = kind == ItemTypeAudio;
        break;
    case TraceTypeFilter:
        accepted = kind == ItemTypeFilter;
        break;
    default:
        break;
    }
    if (accepted) {
        setDragStatus(event, true, isInner, false, dragId);
        dragItemAction(dragPos, itemAt(dragPos, false), dragIdList, kind, isInner, type);
    } else {
        setDragStatus(event, false, false, false, dragId);
    }
}

void MTimelineTrace::setDragStatus(QEvent* event, bool status, bool isInner, bool isTrans, QString dragId)
{
    // Only enter and move events are changed. The static_cast relies on QDragEnterEvent deriving
    // from QDragMoveEvent.
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)
        return;
    auto* drag = static_cast<QDragMoveEvent*>(event);
    // On enter, the transition flag is dropped for showAccept, so only move events can mark a
    // transition accept.
    const bool trans = event->type() == QEvent::DragMove ? isTrans : false;
    if (status) {
        emit onMyAccept(this);
        showAccept(true, trans);
        // Timeline drags are moves and library drags are copies, which the drag source sees as the
        // chosen action.
        drag->setDropAction(isInner ? Qt::MoveAction : Qt::CopyAction);
        drag->accept();
    } else {
        // An insert index of -1 leaves the shade inactive, so a later drop on this track is
        // ignored in finishDrop.
        showShadeItem(false, 1, -1, drag->pos(), isTrans, isInner, dragId);
        showAccept(false, trans);
        drag->setDropAction(Qt::IgnoreAction);
        drag->ignore();
    }
}

MTimelineItem* MTimelineTrace::itemAt(const QPoint& pos, bool ignoreY) const
{
    // The fixed y of 15 turns the test into an x-only hit on the clip row. The first clip in
    // timeline order whose geometry holds the point wins.
    const QPoint probe = ignoreY ? QPoint(pos.x(), 15) : pos;
    for (MTimelineItem* item : *itemList) {
        if (item->geometry().contains(probe))
            return item;
    }
    return nullptr;
}

void MTimelineTrace::showAccept(bool accept, bool isTrans)
{
    if (acceptMark)
        acceptMark->setVisible(accept);
    // Accepting shows the mark, and only the filter track's clip row also gets the white border.
    // Refusing resets both rows to the dark border, whichever row was lit.
    if (accept) {
        if (traceType == TraceTypeFilter && !isTrans)
            mainRow->setBorder(1, QColor(255, 255, 255), 0);
        return;
    }
    mainRow->setBorder(1, QColor(42, 51, 58), 0);
    transRow->setBorder(1, QColor(42, 51, 58), 0);
}

void MTimelineTrace::showAcceptMe(bool accept, bool isTrans)
{
    // Unlike showAccept, this also tells the view that this track took the drag, but only when it
    // accepts.
    if (accept) {
        emit onMyAccept(this);
        showAccept(true, isTrans);
    } else {
        showAccept(false, isTrans);
    }
}

void MTimelineTrace::dragItemAction(QPoint pos, MTimelineItem* item, QStringList dragIdList, ItemType itemType,
                                    bool isInner, QEvent::Type type)
{
    // The shade's length is the sum of the clip lengths of every distinct dragged id. Ids that
    // cannot be cloned add nothing. Example: clips of 3000 and 2000 ms give 5000 ms, which is
    // int(5000 / 1000 * 20 * 1) = 100 px at a frameWidth of 1.
    qint64 duration = 0;
    for (int id : sortedIds(dragIdList)) {
        if (MItemData* clone = cloneSourceItem(QString::number(id), itemType, isInner)) {
            duration += clone->getClipDuration();
            clone->deleteLater();
        }
    }
    const QString dragId = dragIdList.isEmpty() ? QString() : dragIdList.first();
    if (type == QEvent::DragLeave) {
        showShadeItem(false, duration, -1, QPoint(0, 0), false, isInner, dragId);
        return;
    }
    if (type != QEvent::DragEnter && type != QEvent::DragMove)
        return;
    emit onDragMove(this, pos, pixelsFor(duration, frameWidth));
    // On the main track a transition shows a shade only while over a clip. A clip dropped past
    // every clip gets size + 1, which dropTime turns into the last clip's end.
    if (traceType == TraceTypeMain) {
        if (itemType == ItemTypeTransition) {
            if (item)
                showShadeItem(true, duration, itemList->indexOf(item), pos, true, isInner, dragId);
        } else {
            const int index = item ? itemList->indexOf(item) : itemList->size() + 1;
            showShadeItem(true, duration, index, pos, false, isInner, dragId);
        }
    } else if (traceType <= TraceTypeFilter) {
        showShadeItem(true, duration, 0, pos, false, isInner, dragId);
    }
}

void MTimelineTrace::showShadeItem(bool bShow, qint64 duration, int insertIndex, QPoint pos, bool isTrans,
                                   bool isInner, QString dragId)
{
    const double s = uiScale();
    if (isTrans) {
        // The shade stays inactive until a valid index arrives, so an early return here leaves any
        // drop rejected.
        const int h = int(transRowHeight() - 10 * s);
        shadeItem->setFixedHeight(h);
        shadeItem->isActive = false;
        if (insertIndex < 0)
            return;
        shadeItem->startTime = dropTime(insertIndex, pos, true);
        shadeItem->duration = duration;
        shadeItem->setParent(transRow);
        shadeItem->setVisible(bShow);
        shadeItem->isActive = true;
        MTimelineItem* hovered = itemList->value(insertIndex);
        if (!hovered)
            return;
        const int n = itemList->size();
        // The left half of the hovered clip centres the transition on that clip's start; the right
        // half centres it on its end. Example: a 1000 ms transition over the left half of a clip
        // starting at 0 gives -500, which is clamped to 0 with placement 1. The index stored here
        // is the boundary key that placeDropped uses.
        if (pos.x() < hovered->x() + hovered->width() / 2) {
            shadeItem->insertIndex = insertIndex;
            const qint64 start = qint64(shadeItem->startTime - duration * 0.5);
            shadeItem->startTime = start < 0 ? 0 : start;
            shadeItem->placement = start < 0 ? 1 : 0;
        } else {
            shadeItem->insertIndex = insertIndex + 1;
            // Over the last clip's right half there is no next clip to straddle, so the transition
            // ends flush with the clip's end, with placement -1. Example: a clip ending at 10000
            // ms gives a start of 9000 ms.
            if (insertIndex < n - 1) {
                shadeItem->startTime =
                    qint64(itemList->at(insertIndex + 1)->itemData->getTimelinePosition() - duration * 0.5);
                shadeItem->placement = 0;
            } else {
                shadeItem->startTime = hovered->itemData->getTimelineEnd() - duration;
                shadeItem->placement = -1;
            }
        }
        // At least 1 px wide, so that a zero duration still shows. The shade is centred vertically
        // in the thinner row.
        shadeItem->setFixedWidth(qMax(1, pixelsFor(duration, frameWidth)));
        shadeItem->move(pixelsFor(shadeItem->startTime, frameWidth), (transRowHeight() - h) / 2);
        shadeItem->raise();
        return;
    }

    const int h = int(mainRowHeight() - 10 * s);
    shadeItem->setFixedHeight(h);
    MTimelineItem* dragged = nullptr;
    // For a timeline drag onto a non-main track, the source widget is looked up among the source
    // track's clips so that the shade keeps the grab offset of the pressed clip.
    if (isInner && !dragId.isEmpty() && traceType != TraceTypeMain)
        dragged = findSourceItem(dragId, ItemTypeVideo);
    shadeItem->isActive = false;
    shadeItem->setParent(mainRow);
    shadeItem->setVisible(bShow);
    shadeItem->raise();
    shadeItem->duration = duration;
    shadeItem->insertIndex = insertIndex;
    // Hiding the shade also restores the empty-track hint, for types up to TraceTypeText when the
    // track has no clips, and clears the view's guide line.
    if (!bShow) {
        if (traceType <= TraceTypeText)
            emptyLabel->setVisible(itemList->isEmpty());
        emit signalshowClipLine(shadeItem, 0, 0, false);
        return;
    }
    emptyLabel->hide();
    shadeItem->isActive = true;
    qint64 start = 0;
    if (dragged)
        start = qint64(qMax(0, pos.x() - dragged->pressPoint().x()) / frameWidth / 20 * 1000);
    else
        start = dropTime(insertIndex, pos, false);
    if (start < 0)
        start = 0;
    shadeItem->startTime = start;
    shadeItem->setFixedWidth(qMax(1, pixelsFor(duration, frameWidth)));
    shadeItem->move(pixelsFor(start, frameWidth), (mainRowHeight() - h) / 2);
    // The guide line is shown for every track except the main one, whose clips snap to boundaries
    // instead.
    if (traceType != TraceTypeMain)
        emit signalshowClipLine(shadeItem, 0, traceIndex, true);
}

qint64 MTimelineTrace::dropTime(int insertIndex, const QPoint& pos, bool isTrans) const
{
    const int n = itemList->size();
    switch (traceType) {
    case TraceTypeMain:
        // A transition starts at its clip's start, or gets -1 for an index outside the list.
        if (isTrans)
            return insertIndex < 0 || insertIndex >= n ? -1
                                                       : itemList->at(insertIndex)->itemData->getTimelinePosition();
        // Main-track clips snap to a boundary. An index of 0 or less, or an empty track, gives 0;
        // an index past the end gives the last clip's end; any other index gives the start of the
        // clip it falls on.
        if (insertIndex <= 0 || n == 0)
            return 0;
        if (insertIndex >= n)
            return itemList->last()->itemData->getTimelineEnd();
        return itemList->at(insertIndex)->itemData->getTimelinePosition();
    case TraceTypeOverlay:
    // These two types always drop at time 0, whatever the pointer position.
    case TraceTypeElement:
        return 0;
    default:
        // Any other type converts the pointer x straight to ms. Example: x 100 at frameWidth 1
        // gives 100 / 1 / 20 * 1000 = 5000 ms.
        return qint64(pos.x() / frameWidth / 20 * 1000);
    }
}

void MTimelineTrace::dragLeaveEventSlot(QDragLeaveEvent*)
{
    showAccept(false, false);
    // The index of -1 also marks the shade inactive, so a drop arriving after a leave is ignored.
    showShadeItem(false, 1, -1, QPoint(0, 0), false, false, QString());
}

void MTimelineTrace::dropEventSlot(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasHtml())
        return;
    bool isInner = false;
    const ItemType kind = getDrageItemType(mime->html(), isInner);
    // The transition row finishes only transition drops. Anything else dropped there is left
    // neither accepted nor ignored.
    if (sender() == transRow) {
        if (kind == ItemTypeTransition)
            finishDrop(event, true, isInner);
        return;
    }
    switch (traceType) {
    case TraceTypeMain:
    case TraceTypeOverlayMedia:
        // Unlike the acceptance in dragSetStatus, this step does not check a caption's main-track
        // wish. The shade's active flag is what stops refused drops.
        if (kind == ItemTypeVideo || kind == ItemTypeCaption)
            finishDrop(event, false, isInner);
        else if ((kind == ItemTypeOverlay || kind == ItemTypeElement) && traceType == TraceTypeOverlayMedia)
            finishDrop(event, false, isInner);
        else if (kind == ItemTypeTransition && traceType == TraceTypeMain)
            finishDrop(event, false, sameKey(mime->html(), "XItemTrans"));
        break;
    case TraceTypeText:
        if (kind == ItemTypeCaption)
            finishDrop(event, false, isInner);
        break;
    case TraceTypeAudio:
        if (kind == ItemTypeAudio)
            finishDrop(event, false, isInner);
        break;
    case TraceTypeFilter:
        if (kind == ItemTypeFilter)
            finishDrop(event, false, isInner);
        break;
    default:
        break;
    }
}

void MTimelineTrace::finishDrop(QDropEvent* drag_event, bool, bool isInner)
{
    showAccept(false, false);
    shadeItem->hide();
    // A drop is carried out only where the last move left an active shade, for example over a clip
    // for a transition. Otherwise the event is ignored.
    if (!shadeItem->isActive) {
        drag_event->ignore();
        return;
    }
    const QMimeData* mime = drag_event->mimeData();
    const QStringList ids = mime->hasText() ? idsOf(mime->text()) : QStringList();
    // With no ids in the text, the drop ends without being accepted or ignored, and without
    // onBeforeDrop being sent.
    if (ids.isEmpty())
        return;
    emit onBeforeDrop(nullptr);
    bool inner = false;
    const ItemType kind = getDrageItemType(mime->html(), inner);
    if (kind == ItemTypeVideo || kind == ItemTypeCaption || kind == ItemTypeOverlay || kind == ItemTypeElement) {
        dropAction(drag_event, isInner, kind, ids, false);
    } else if (kind == ItemTypeAudio && traceType == TraceTypeAudio) {
        dropAction(drag_event, isInner, ItemTypeAudio, ids, false);
    } else if (kind == ItemTypeFilter && traceType == TraceTypeFilter) {
        dropAction(drag_event, isInner, ItemTypeFilter, ids, false);
    } else if (kind == ItemTypeTransition && traceType == TraceTypeMain) {
        dropAction(drag_event, isInner, ItemTypeTransition, ids, true);
    } else {
        drag_event->setDropAction(Qt::IgnoreAction);
        drag_event->ignore();
        return;
    }
    // This relies on the enum order: text and later types are refreshed here. Main and
    // overlay-media tracks are refreshed inside dropAction.
    if (traceType >= TraceTypeText) {
        refreshAndCalDur();
        emit onSetPlayTimeline(true);
    }
}

void MTimelineTrace::dropAction(QDropEvent* drag_event, bool isInner, ItemType itemType, QStringList idList,
                                bool isTrans)
{
    drag_event->setDropAction(Qt::CopyAction);
    drag_event->accept();
    // The drag is from another track when its layer (traceIndex * 10) differs from this one's.
    // Library drags carry -1 and never count.
    const bool fromOtherTrace = dragSourceId >= 0 && dragSourceId != traceIndex * 10;
    const QPoint dropPos(qRound(drag_event->posF().x()), qRound(drag_event->posF().y()));
    MTimelineItem* hit = itemAt(dropPos, false);
    // With no clip under the pointer the index is -1. On the main track that index is handed to
    // the insert command unchanged.
    const int insertIndex = hit ? itemList->indexOf(hit) : -1;

    const QList<int> numbers = sortedIds(idList);

    // A drop inside the track changes the dropped records before the commands exist: the
    // step's state is taken first.
    auto* step = new QUndoCommand;
    // The Before state is the step's first child, taken before any record below is changed.
    // Deleting the step on an early exit also deletes that child.
    new TimelineStateCmd(view, TimelineStateCmd::Before, step);
    QList<MTimelineItem*> items;
    if (isTrans) {
        // Only the first id of a transition drop is used, and its duration, start, layer and
        // placement are copied from the shade. Callers must pass at least one id.
        MTimelineItem* item = itemForDrop(QString::number(numbers.first()), itemType, isInner);
        if (!item) {
            delete step;
            return;
        }
        MItemData* record = item->itemData;
        record->setDuration(shadeItem->duration);
        record->timelinePostion = shadeItem->startTime;
        record->timelineLayer = traceIndex * 10;
        record->transMode = shadeItem->placement;
        item->dragId = QString::number(numbers.first());
        items.append(item);
    } else {
        // Clips are laid end to end from the shade's left edge. Example: shade at x 200 with
        // frameWidth 2 gives 5000 ms, so clips of 3000 and 2000 ms start at 5000 and 8000.
        qint64 start = qint64(shadeItem->x() / frameWidth / 20 * 1000);
        for (int number : numbers) {
            const QString id = QString::number(number);
            MTimelineItem* item = itemForDrop(id, itemType, isInner);
            if (!item)
                continue;
            MItemData* record = item->itemData;
            // The old position and duration are saved before they are overwritten.
            record->oldTimelinePosition = record->timelinePostion;
            record->oldDuration = record->getDuration();
            record->timelinePostion = start;
            record->timelineLayer = traceIndex * 10;
            if (traceType == TraceTypeMain)
                new ResetBoxesCmd(record, step);
            item->dragId = id;
            items.append(item);
            start += record->getClipDuration();
        }
    }
    if (items.isEmpty()) {
        delete step;
        return;
    }
    MTimelineItem* first = items.first();
    // The source track is looked up before placement, since placement changes which widgets each
    // track holds.
    MTimelineTrace* source = fromOtherTrace ? getDragSourceTrace() : nullptr;
    placeDropped(items, insertIndex, fromOtherTrace, isTrans, step);
    // Only a source at index 0 is refreshed here; this track refreshes itself below for the main
    // and overlay-media types.
    if (source && source->traceIndex == 0)
        source->refreshAndCalDur();
    emit signalshowClipLine(nullptr, 0, 0, false);
    if (traceType == TraceTypeMain || traceType == TraceTypeOverlayMedia) {
        refreshAndCalDur();
        emit onSetPlayTimeline(true);
        if (traceType == TraceTypeOverlayMedia)
            emit dropFinished(first);
    }
    // The first dropped clip is selected and the track takes focus, so that key presses such as
    // nudges reach it next.
    first->setSelected(true, true);
    setFocus(Qt::OtherFocusReason);
}

MTimelineItem* MTimelineTrace::itemForDrop(const QString& dragId, ItemType kind, bool isInner)
{
    // A drag within this same track reuses the existing widget: the id is its clip index, or its
    // transition key for a transition. The widget is flagged as an inner move, and nothing is
    // cloned.
    if (isInner && dragSourceId == traceIndex * 10) {
        const int id = dragId.toInt();
        MTimelineItem* item = kind == ItemTypeTransition ? transMap->value(id) : itemList->value(id);
        if (item)
            item->innerMove = true;
        return item;
    }
    // Anything else gets a cloned record and a new widget in the row for its kind, sized to that
    // row's height less the top margin.
    MItemData* record = cloneSourceItem(dragId, kind, isInner);
    if (!record)
        return nullptr;
    if (kind == ItemTypeTransition)
        return createItem(record, transRowHeight() - itemTop, false, transRow);
    return createItem(record, mainRowHeight() - 2 * itemTop, false, mainRow);
}

MItemData* MTimelineTrace::cloneSourceItem(const QString& dragId, ItemType kind, bool isInner)
{
    // A timeline drag clones the record of the source track's widget.
    if (isInner) {
        MTimelineItem* widget = findSourceItem(dragId, kind);
        return widget ? widget->itemData->clone(true) : nullptr;
    }
    MListView* list = nullptr;
    switch (kind) {
    case ItemTypeVideo:
        list = mediaListView;
        break;
    case ItemTypeAudio:
        list = musicListView;
        break;
    case ItemTypeCaption:
        list = textListView;
        break;
    case ItemTypeTransition:
        list = transListView;
        break;
    case ItemTypeFilter:
        list = filterListView;
        break;
    case ItemTypeOverlay:
        list = overlayListView;
        break;
    case ItemTypeElement:
        list = elementListView;
        break;
    default:
        return nullptr;
    }
    // A library id is the tile's index in the list for the dragged kind. An id that is not a
    // number reads as 0, and any index outside the list gives null.
    if (!list || dragId.isEmpty())
        return nullptr;
    const QList<MListViewItem*>* tiles = list->getItems(false);
    const int index = dragId.trimmed().toInt();
    if (!tiles || index < 0 || index >= tiles->size() || !tiles->at(index) || !tiles->at(index)->itemData)
        return nullptr;
    return tiles->at(index)->itemData->clone(true);
}

MTimelineItem* MTimelineTrace::findSourceItem(const QString& dragId, ItemType kind)
{
    if (dragId.isEmpty())
        return nullptr;
    MTimelineTrace* source = getDragSourceTrace();
    if (!source)
        return nullptr;
    // QList::value and QMap::value return null for an index or key that is missing, so a stale id
    // yields null instead of a crash.
    const int id = dragId.trimmed().toInt();
    if (kind == ItemTypeTransition)
        return source->transMap->value(id);
    return source->itemList->value(id);
}

MTimelineTrace* MTimelineTrace::getDragSourceTrace()
{
    // A library drag (-1) counts as coming from this track.
    if (dragSourceId < 0)
        return this;
    // The layer is traceIndex * 10, so dividing by 10 gives the index again. Example: a "trace_id"
    // of 30 gives track 3.
    const int index = dragSourceId / 10;
    if (traceList && index < traceList->size())
        return traceList->at(index);
    qInfo() << "getDragSourceTrace:traceList->count()<index" << dragSourceId;
    return nullptr;
}

void MTimelineTrace::moveItemFromOtherTrace(int sourceItemId, int insertIndex, MTimelineItem* newItem,
                                            QUndoCommand* parentCmd)
{
    MTimelineTrace* source = getDragSourceTrace();
    if (!source)
        return;
    // The old widget is looked up before the insert is pushed. Both commands are children of
    // parentCmd, so one undo puts the clip back on its source track.
    MTimelineItem* old = newItem->itemData->itemtype == ItemTypeTransition ? source->transMap->value(sourceItemId)
                                                                           : source->itemList->value(sourceItemId);
    view->pushInsertItemCmd(this, newItem, insertIndex, parentCmd);
    if (old && source->view)
        source->view->pushRemoveItemCmd(old, parentCmd);
}

bool MTimelineTrace::placeDropped(const QList<MTimelineItem*>& items, int insertIndex, bool fromOtherTrace,
                                  bool isTrans, QUndoCommand* step)
{
    MLoadingDlg* loading = nullptr;
    // Three or more items show a loading dialog. The processEvents call paints it before the slow
    // inserts begin.
    if (items.size() >= 3) {
        loading = new MLoadingDlg(tr("Loading..."), this);
        loading->show();
        QCoreApplication::processEvents();
    }
    QUndoCommand* parent = step;
    // Without a step given by the caller, the Before state is taken here, which is correct only if
    // no record has been touched yet.
    if (!parent) {
        parent = new QUndoCommand;
        new TimelineStateCmd(view, TimelineStateCmd::Before, parent);
    }
    for (MTimelineItem* item : items) {
        const int sourceId = item->dragId.toInt();
        if (isTrans) {
            // A transition's key is the boundary chosen by the shade, not the hovered clip's
            // index.
            const int key = shadeItem->insertIndex;
            if (fromOtherTrace)
                moveItemFromOtherTrace(sourceId, key, item, parent);
            else
                view->pushInsertItemCmd(this, item, key, parent);
            continue;
        }
        // Only the main track inserts at a position in its list; other tracks pass -1.
        const int index = traceType == TraceTypeMain ? insertIndex : -1;
        if (fromOtherTrace) {
            moveItemFromOtherTrace(sourceId, index, item, parent);
        } else {
            view->pushInsertItemCmd(this, item, index, parent);
            MItemData* record = item->itemData;
            // A same-track drop places the widget at once from its record, 1 px right of the
            // computed x and itemTop down, without waiting for a relayout.
            item->setFixedWidth(pixelsFor(record->getDuration(), frameWidth));
            item->move(pixelsFor(record->timelinePostion, frameWidth) + 1, itemTop);
            item->show();
        }
        QCoreApplication::processEvents();
    }
    // The After state is the step's last child, so that undo and redo bracket every change with a
    // full state. QUndoStack::push runs the step's redo, which redoes its children in order.
    new TimelineStateCmd(view, TimelineStateCmd::After, parent);
    undoStack->push(parent);
    if (loading)
        loading->close();
    return true;
}

QMimeData* MTimelineTrace::createDragMimeData()
{
    if (selectedItems.isEmpty())
        return nullptr;
    // The kind of the first selected item decides how every id is written: transitions as their
    // transMap key (-1 if absent), and clips as their index in the clip list.
    const int kind = selectedItems.first()->itemData->itemtype;
    QString text;
    for (MTimelineItem* item : selectedItems) {
        const int id = kind == ItemTypeTransition ? transMap->key(item, -1) : itemList->indexOf(item);
        text += QString::number(id) + QLatin1Char(',');
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    // Only X-prefixed keys are written, so drops see the drag as inner. A kind with no key leaves
    // the payload without html, and every track then ignores it.
    const char* html = nullptr;
    switch (kind) {
    case ItemTypeVideo:
        html = "XItemImage";
        break;
    case ItemTypeAudio:
        html = "XItemAudio";
        break;
    case ItemTypeCaption:
        html = "XItemCaption";
        break;
    case ItemTypeTransition:
        html = "XItemTrans";
        break;
    case ItemTypeFilter:
        html = "XItemFilter";
        break;
    case ItemTypeOverlay:
        html = "XItemOverlay";
        break;
    case ItemTypeElement:
        html = "XItemElement";
        break;
    default:
        break;
    }
    if (html)
        mime->setHtml(QLatin1String(html));
    mime->setProperty("trace_id", traceIndex * 10);
    return mime;
}

void MTimelineTrace::beginDrag()
{
    QMimeData* mime = createDragMimeData();
    // Nothing is dragged with an empty selection. onBeforeDrag goes out only when a payload
    // exists.
    if (!mime)
        return;
    emit onBeforeDrag();
    runMoveDrag(this, mime);
}

void MTimelineTrace::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press point is the origin for the drag threshold in mouseMoveEvent.
        pressPos = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
        setSelected(true, true);
    }
    MBaseWidget::mousePressEvent(event);
}

void MTimelineTrace::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint p = event->pos();
        // The threshold uses the Manhattan distance. Example: with a drag distance of 10, a move
        // from (0,0) to (6,5) gives 11 and starts a drag. No drag starts while an edge is being
        // resized. A started drag returns without passing the event to the base class.
        if (qAbs(p.y() - pressPos.y()) + qAbs(p.x() - pressPos.x()) >= QApplication::startDragDistance() &&
            !resizeFlag) {
            beginDrag();
            return;
        }
    }
    MBaseWidget::mouseMoveEvent(event);
}
