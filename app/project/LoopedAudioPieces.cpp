/*
 * Keeps one child object per timeline that owns the cloned records playing a looped audio item as
 * repeated pieces. spans cuts the item's used duration into pieces no longer than the source after
 * its trim start, laid end to end from the item's position. layOut clones the item once per piece,
 * and refresh rewrites those clones in place between rebuilds. A rebuild is beginBuild, then
 * layOut for each looped item, then endBuild, which frees the pieces of ids that were not laid
 * out.
 */
#include "project/LoopedAudioPieces.h"

#include <QDebug>

#include <algorithm>

#include "model/Timeline.h"
#include "project/MItemData.h"

namespace {

const char* const kHolderName = "LoopedAudioPieces";

} // namespace

LoopedAudioPieces::LoopedAudioPieces(Timeline* timeline)
    : QObject(timeline)
{
    setObjectName(QString::fromLatin1(kHolderName));
}

LoopedAudioPieces* LoopedAudioPieces::of(Timeline* timeline)
{
    if (!timeline)
        return nullptr;
    // The holder is found by object name among direct children only, and made under the timeline
    // when absent.
    auto* holder
        = timeline->findChild<LoopedAudioPieces*>(QString::fromLatin1(kHolderName), Qt::FindDirectChildrenOnly);
    return holder ? holder : new LoopedAudioPieces(timeline);
}

bool LoopedAudioPieces::isLooped(const MItemData& item)
{
    // A source with nothing after the trim start cannot be repeated.
    const qint64 sourceRest = item.getMaxDuration(true);
    return item.itemtype == ItemTypeAudio && sourceRest > 0 && item.getDuration() > sourceRest;
}

// Example: position 10000, 4000 ms of source after the trim start, duration 10000. The spans are
// (10000, 4000), (14000, 4000) and (18000, 2000).
QList<LoopedAudioPieces::Span> LoopedAudioPieces::spans(const MItemData& item, bool log)
{
    QList<Span> result;
    const qint64 sourceRest = item.getMaxDuration(true);
    if (sourceRest <= 0)
        return result;
    qint64 position = item.timelinePostion;
    qint64 rest = item.getDuration();
    result.append(Span{position, std::min(sourceRest, rest)});
    position += sourceRest;
    rest -= sourceRest;
    while (rest > 0 && result.size() < kMaxPieces) {
        if (log)
            qInfo() << "New Audio:" << position << rest;
        result.append(Span{position, std::min(sourceRest, rest)});
        position += sourceRest;
        rest -= sourceRest;
    }
    if (rest > 0 && log)
        qInfo() << "MTimelineUtils: looped audio cut after" << kMaxPieces << "pieces. id:" << item.id
                << "rest:" << rest;
    return result;
}

// Each piece replays the source from the item's trim start; its end is that start plus the span
// length.
void LoopedAudioPieces::place(MItemData& piece, const MItemData& item, const Span& span)
{
    piece.timelinePostion = span.position;
    piece.starttime = item.starttime;
    piece.endtime = item.starttime + span.length;
}

void LoopedAudioPieces::beginBuild()
{
    m_laidOut.clear();
}

QList<MItemData*> LoopedAudioPieces::layOut(MItemData* item)
{
    // Listed twice in one rebuild: the records handed out the first time are in use.
    if (m_laidOut.contains(item->id))
        return m_pieces.value(item->id);
    // The previous rebuild's records for this id are deleted before new ones are cloned.
    release(item->id);
    m_laidOut.insert(item->id);
    QList<MItemData*>& pieces = m_pieces[item->id];
    const QList<Span> layout = spans(*item, true);
    for (int n = 0; n < layout.size(); ++n) {
        MItemData* piece = item->clone(false);
        piece->setParent(this);
        // Ids run _loop1, _loop2, … so the same piece keeps its key across rebuilds.
        piece->id = item->id + QStringLiteral("_loop") + QString::number(n + 1);
        place(*piece, *item, layout.at(n));
        pieces.append(piece);
    }
    return pieces;
}

void LoopedAudioPieces::endBuild()
{
    const QList<QString> ids = m_pieces.keys();
    for (const QString& id : ids) {
        if (!m_laidOut.contains(id))
            release(id);
    }
}

void LoopedAudioPieces::refresh(MItemData* item)
{
    const auto entry = m_pieces.constFind(item->id);
    if (entry == m_pieces.constEnd())
        return;
    // Nothing is logged here. Spans beyond the records that already exist are left for the next
    // layOut.
    const QList<Span> layout = spans(*item, false);
    for (int n = 0; n < entry->size(); ++n) {
        MItemData* piece = entry->at(n);
        // A piece past the new end keeps its place and plays nothing.
        const Span span = n < layout.size() ? layout.at(n) : Span{piece->timelinePostion, 0};
        piece->copyValuesFrom(*item);
        // Placing comes after the copy, so each piece's position and trim are those of its span,
        // whatever the copy set.
        place(*piece, *item, span);
    }
}

QList<MItemData*> LoopedAudioPieces::piecesOf(const QString& itemId) const
{
    return m_pieces.value(itemId);
}

// The records are deleted as well as forgotten.
void LoopedAudioPieces::release(const QString& itemId)
{
    const QList<MItemData*> pieces = m_pieces.take(itemId);
    qDeleteAll(pieces);
}
