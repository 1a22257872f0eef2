// The check of an edge trim: minimum and maximum lengths, packing of the main track and the
// re-placement of a transition on its boundary.
#include "timeline/MTimelineTrace.h"

#include <QDebug>

#include "project/MCaption.h"
#include "timeline/MTimelineItem.h"

namespace {

// Decides which records take the limited branch of procCheckSize: video and audio with a file, and
// every caption. For limited audio, the maximum duration is not enforced.
bool isLimited(const MItemData* record)
{
    switch (record->itemtype) {
    case ItemTypeVideo:
        return !record->videoFile.isEmpty();
    case ItemTypeAudio:
        return !record->audioFile.isEmpty();
    case ItemTypeCaption:
        return true;
    default:
        return false;
    }
}

// Text-track captions (InMainTrack 0 or less) may be stretched beyond their length.
bool captionUnlimited(const MItemData* record)
{
    if (record->itemtype != ItemTypeCaption)
        return false;
    const auto* caption = qobject_cast<const MCaption*>(record->tag);
    return caption && caption->inMainTrack <= 0;
}

} // namespace

// Places every clip after index end to end, starting at the end of that clip, which itself stays
// put. Example: if it ends at 5000 ms and the next two last 2000 and 3000 ms, they start at 5000
// and 7000 ms.
void MTimelineTrace::packFrom(int index)
{
    if (index < 0 || index >= itemList->size())
        return;
    qint64 end = itemList->at(index)->itemData->getTimelineEnd();
    for (int k = index + 1; k < itemList->size(); ++k) {
        MItemData* record = itemList->at(k)->itemData;
        record->timelinePostion = end;
        end = record->getTimelineEnd();
    }
}

// Checks a proposed trim and writes it into the records; startX and width are pixel values in and
// out. One second is 20 * frameWidth pixels, so with frameWidth 5 a width of 300 px means 3000 ms.
// Lengths of 500 ms or less are refused.
bool MTimelineTrace::procCheckSize(MTimelineItem* item, int& startX, int& width)
{
    const auto ms = [this](double px) { return qint64(px / frameWidth / 20 * 1000); };
    const auto px = [this](qint64 t) { return int(t / 1000.0 * 20 * frameWidth); };

    const qint64 newDur = ms(width);
    if (!item || newDur <= 500)
        return false;
    const int idx = itemList->indexOf(item);
    const int oldX = item->x();
    MItemData* record = item->itemData;
    const int kind = record->itemtype;
    const bool onMain = traceType == TraceTypeMain && kind != ItemTypeTransition;
    const int n = itemList->size();

    // Transitions may last up to 10 s and are placed by key. Key 0 sits at the start. A middle key
    // is centred on the end of clip key-1 (end 8000 ms, length 2000 gives 7000 ms). Key n ends at
    // the last clip's end. Only startX is written back.
    if (kind == ItemTypeTransition) {
        if (newDur > 10000)
            return false;
        const int key = transMap->key(item, -1);
        if (key < 0 || key > n || (key > 0 && n == 0))
            return false;
        record->setDuration(newDur);
        if (key == 0)
            record->timelinePostion = 0;
        else if (key < n)
            record->timelinePostion = qint64(itemList->at(key - 1)->itemData->getTimelineEnd() -
                                             record->getDuration() * 0.5);
        else
            record->timelinePostion = itemList->at(n - 1)->itemData->getTimelineEnd() - record->getClipDuration();
        startX = px(record->timelinePostion);
        return true;
    }

    const qint64 newStart = ms(startX);
    // An unchanged startX means the right edge was dragged.
    const bool rightEdge = startX == oldX;
    if (isLimited(record) && !captionUnlimited(record)) {
        if (record->getMaxDuration(false) < newDur && kind != ItemTypeAudio)
            return false;
        record->timelinePostion = newStart;
        record->setDuration(newDur);
        if (rightEdge || !onMain || idx <= 0) {
            if (onMain && idx >= 0)
                packFrom(idx);
        } else {
            // The left edge cannot move a limited clip on the main track: packing from its
            // predecessor puts it back, only its length changes.
            packFrom(idx - 1);
        }
    } else if (!onMain) {
        record->timelinePostion = newStart;
        record->setDuration(newDur);
    } else if (idx < 0) {
        qInfo() << "procCheckSize index <0" << idx;
        return false;
    } else if (rightEdge || idx == 0) {
        record->timelinePostion = newStart;
        record->setDuration(newDur);
        packFrom(idx);
    } else {
        // Left edge of an unlimited main-track clip: the previous clip's end follows the new
        // start. This is refused when that clip has a file and cannot grow so far (start 0, max
        // 4000 ms, new start 5000 gives false).
        MItemData* prev = itemList->at(idx - 1)->itemData;
        if ((!prev->videoFile.isEmpty() || !prev->audioFile.isEmpty()) &&
            prev->getTimelinePosition() + prev->getMaxDuration(false) < newStart)
            return false;
        prev->setTimelineEnd(newStart);
        record->timelinePostion = newStart;
        record->setDuration(newDur);
        packFrom(idx - 1);
    }
    width = px(record->getDuration());
    return true;
}
