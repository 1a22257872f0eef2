#include "project/MTimelineUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QtConcurrent>

#include <optional>

#include "model/Clip.h"
#include "model/Timeline.h"
#include "project/CaptionUpdateHandler.h"
#include "project/FilterUpdateHandler.h"
#include "project/LoopedAudioPieces.h"
#include "project/LoopedAudioUpdateHandler.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MItemData.h"
#include "project/MTransition.h"
#include "project/MediaUpdateHandler.h"
#include "project/RegisteredObjects.h"
#include "project/SubtitleScript.h"
#include "project/SubtitleUpdateHandler.h"
#include "project/TransitionUpdateHandler.h"
#include "readers/FFmpegReader.h"
#include "readers/InputInterrupt.h"
#include "readers/QtImageReader.h"
#include "readers/ScalingFlags.h"
#include "readers/SubtitleReader.h"
#include "shell/SharedUtils.h"

namespace {

using RegisteredObjects::ReaderClass;

// Two rebuilds never interleave.
QMutex buildMutex;

constexpr int kPreviewDecoderThreads = 2;
constexpr int kTransitionBetween = 1;
constexpr int kTransitionAtEnd = 2;
constexpr int kTransitionAtStart = 3;
constexpr qint64 kStartToleranceMs = 4;
constexpr qint64 kEndToleranceMs = 5;

float seconds(qint64 ms)
{
    return float(double(ms) / 1000.0);
}

// Whether the clip is in the timeline's clip list: outside a rebuild an existing clip already is.
bool isListed(Timeline* timeline, Clip* clip)
{
    QMutexLocker lock(&timeline->clipsMutex);
    return timeline->clips.contains(clip);
}

// A clip of a file at 0 s under the given keys, added to the timeline (createClip's work). The
// reader is attached before the clip's end is read from it: a reader made without a probe learns
// its duration and picture size only when the clip opens it.
Clip* createKeyedClip(const QString& path, Timeline* timeline, const QString& clipKey, const QString& readerKey,
                      bool emitSize)
{
    const QString file = path.trimmed();
    const bool media = isVideoFile(file) || isAudioFile(file);
    const RegisteredObjects::ClipAndReader objects = RegisteredObjects::obtain(
        timeline, clipKey, readerKey, media ? ReaderClass::Media : ReaderClass::Picture, file);
    if (!objects.clip)
        return nullptr;
    if (objects.fresh) {
        if (media)
            static_cast<FFmpegReader*>(objects.reader)->setFileName(file, false, ScalingFlags::forExport(), false,
                                                                    isAudioFile(file), false);
        else
            static_cast<QtImageReader*>(objects.reader)->setFileName(file, true, ScalingFlags::forExport(), false);
    }
    if (objects.fresh)
        objects.clip->Reader(objects.reader);
    const float end = media ? objects.reader->info.duration : MTimelineUtils::kPictureSeconds;
    MTimelineUtils::setClipPlacement(objects.clip, nullptr, 0.0f, 0.0f, end, 0);
    if (media && emitSize)
        emit timeline->sigSizeChanged(objects.reader->info.width, objects.reader->info.height);
    timeline->AddClip(objects.clip);
    return objects.clip;
}

bool isMediaItem(const MItemData& item)
{
    switch (item.itemtype) {
    case ItemTypeVideo:
    case ItemTypeAudio:
    case ItemTypeOverlay:
    case ItemTypeElement:
        return true;
    default:
        return false;
    }
}

// The item's clip and reader; a fresh reader has its file set but is neither opened nor
// attached to the clip yet.
RegisteredObjects::ClipAndReader obtainMediaObjects(MItemData* item, Timeline* timeline, bool forExport)
{
    const QString path = item->getFilePath().trimmed();
    const bool media = !item->videoFile.isEmpty() || !item->audioFile.isEmpty();
    const RegisteredObjects::ClipAndReader objects = RegisteredObjects::obtain(
        timeline, item->id, item->id + QStringLiteral("_reader"), media ? ReaderClass::Media : ReaderClass::Picture,
        path);
    if (!objects.clip || !objects.fresh)
        return objects;
    const int scaling = forExport ? ScalingFlags::forExport() : ScalingFlags::preview();
    if (media) {
        auto* reader = static_cast<FFmpegReader*>(objects.reader);
        reader->setFileName(path, item->readerScaling, scaling, false, item->itemtype == ItemTypeAudio, false);
        // The preview decodes a few clips at a time, at its own small size, but a project keeps
        // a decoder open for every clip; an export reads each clip as fast as it can.
        if (!forExport)
            reader->setDecoderThreads(kPreviewDecoderThreads);
    } else
        static_cast<QtImageReader*>(objects.reader)->setFileName(path, item->readerScaling, scaling, false);
    return objects;
}

// Opening a reader probes its file, and a picture's reader decodes the picture: a project of
// many clips opens its new readers side by side on the thread pool instead of one after the
// other while the caller waits. The clips get their readers here, already open, so the build
// that follows finds them attached.
void openNewReadersSideBySide(const QList<MItemData*>& items, Timeline* timeline, bool forExport)
{
    QList<RegisteredObjects::ClipAndReader> fresh;
    QSet<QString> seen; // a second item under a key would replace the first one's objects
    for (MItemData* item : items) {
        if (!isMediaItem(*item) || item->getDuration() <= 0 || seen.contains(item->id))
            continue;
        seen.insert(item->id);
        const RegisteredObjects::ClipAndReader objects = obtainMediaObjects(item, timeline, forExport);
        if (objects.clip && objects.fresh)
            fresh.append(objects);
    }
    if (fresh.size() > 1) {
        const bool guiWaits = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
        QtConcurrent::blockingMap(fresh, [guiWaits](const RegisteredObjects::ClipAndReader& objects) {
            std::optional<InputInterrupt::GuiWaitsScope> scope;
            if (guiWaits)
                scope.emplace();
            objects.reader->SetMaxSize(objects.clip->maxWidth, objects.clip->maxHeight);
            objects.reader->Open();
        });
    }
    for (const RegisteredObjects::ClipAndReader& objects : qAsConst(fresh))
        objects.clip->Reader(objects.reader);
}

void addMediaItem(MItemData* item, Timeline* timeline, bool forExport)
{
    const RegisteredObjects::ClipAndReader objects = obtainMediaObjects(item, timeline, forExport);
    if (!objects.clip)
        return;
    if (objects.fresh)
        objects.clip->Reader(objects.reader);
    MTimelineUtils::applyClipProperties(timeline, objects.clip, objects.reader, item);
    MTimelineUtils::applyMotion(objects.clip, item);
    timeline->AddClip(objects.clip);
    QObject::connect(item, &MItemData::valuedChanged, item,
                     MediaUpdateHandler(timeline, objects.clip, objects.reader, item), Qt::DirectConnection);
}

void addTransitionItem(MItemData* item, Timeline* timeline)
{
    auto* transition = qobject_cast<MTransition*>(item->tag);
    if (!transition) {
        qInfo() << " qobject_cast<MTransition*>(data->tag) IS NULL";
        return;
    }
    timeline->AddEffect(transition->transId, item->id, TransitionUpdateHandler::kEffectCode, transition->name,
                        item->getTimelinePositionSeconds(), seconds(item->getClipDuration()), item->transMode);
    QObject::connect(item, &MItemData::valuedChanged, item, TransitionUpdateHandler(transition, timeline, item),
                     Qt::DirectConnection);
}

void addFilterItem(MItemData* item, Timeline* timeline)
{
    auto* filter = qobject_cast<MFilter*>(item->tag);
    if (!filter) {
        qInfo() << " qobject_cast<MFilter*>(data->tag) IS NULL";
        return;
    }
    timeline->AddEffect(filter->filterId, item->id, item->timelineLayer, filter->name,
                        item->getTimelinePositionSeconds(), item->getDurationSeconds(),
                        FilterUpdateHandler::kPlacement);
    QObject::connect(item, &MItemData::valuedChanged, item, FilterUpdateHandler(filter, item, timeline),
                     Qt::DirectConnection);
}

void addCaptionItem(MItemData* item, Timeline* timeline)
{
    Clip* background = nullptr;
    if (auto* caption = qobject_cast<MCaption*>(item->tag)) {
        const QString video = caption->getFolderPath();
        if (QFileInfo(video).isFile()) {
            background = createKeyedClip(video, timeline, item->id + QStringLiteral("_bg"),
                                         item->id + QStringLiteral("_bg_reader"), false);
            if (background) {
                background->position = seconds(item->timelinePostion);
                background->layer = item->timelineLayer;
                MTimelineUtils::applyClipProperties(timeline, background, nullptr, item);
            }
        }
        MTimelineUtils::createSubtitleClip(background, timeline, item);
    } else {
        qInfo() << "ItemCaption:catpion is NULL";
    }
    QObject::connect(item, &MItemData::valuedChanged, item, CaptionUpdateHandler(timeline, background, item),
                     Qt::DirectConnection);
}

// The placement of a transition by where it lies on the timeline.
int transitionMode(const MItemData& item, qint64 durationMs)
{
    if (item.timelinePostion <= kStartToleranceMs)
        return kTransitionAtStart;
    if (item.getTimelineEnd() >= durationMs - kEndToleranceMs)
        return kTransitionAtEnd;
    return kTransitionBetween;
}

} // namespace

void MTimelineUtils::buildTimeline(const QList<MItemData*>& items, Timeline* timeline, bool forExport,
                                   qint64 durationMs)
{
    buildTimeline(items, timeline, forExport, durationMs, {});
}

void MTimelineUtils::buildTimeline(const QList<MItemData*>& items, Timeline* timeline, bool forExport,
                                   qint64 durationMs, const std::function<void(Timeline*)>& beforeEnd)
{
    if (!timeline)
        return;

    QMutexLocker lock(&buildMutex);
    LoopedAudioPieces* loops = LoopedAudioPieces::of(timeline);
    loops->beginBuild();
    QList<MItemData*> working;
    QList<MItemData*> looped;
    for (MItemData* item : items) {
        if (!item)
            continue;
        if (LoopedAudioPieces::isLooped(*item)) {
            working.append(loops->layOut(item));
            looped.append(item);
        } else {
            working.append(item);
        }
    }

    qInfo() << "Call API  ************************----TimeLine Begin*****************";
    qInfo() << "Call API  timeline->Begin(),Duration,ClipCount:" << durationMs << working.size();
    timeline->Begin();
    openNewReadersSideBySide(working, timeline, forExport);

    for (MItemData* entry : qAsConst(working)) {
        if (entry->itemtype == ItemTypeTransition)
            entry->transMode = transitionMode(*entry, durationMs);
        qInfo() << "TimeLineData:"
                << QStringLiteral("id:%1,type:%2,layer:%3,pos:%4,dur:%5,end:%6,trimStart:%7")
                       .arg(entry->id)
                       .arg(entry->itemtype)
                       .arg(entry->timelineLayer)
                       .arg(entry->timelinePostion)
                       .arg(entry->getDuration())
                       .arg(entry->getTimelineEnd())
                       .arg(entry->getStartTime());
        if (entry->timelinePostion < 0)
            entry->timelinePostion = 0;
        if (entry->getDuration() <= 0) {
            qInfo() << "Incorrect ItemData: data->getDuration()<=0" << entry->getDuration();
            continue;
        }
        addItemToTimeline(entry, timeline, forExport);
    }

    // A looped item's edits reach its pieces through the item's own signal.
    for (MItemData* item : qAsConst(looped)) {
        QObject::disconnect(item, &MItemData::valuedChanged, nullptr, nullptr);
        QObject::connect(item, &MItemData::valuedChanged, item, LoopedAudioUpdateHandler(loops, item),
                         Qt::DirectConnection);
    }

    if (beforeEnd)
        beforeEnd(timeline);

    qInfo() << "Call API  timeline->End()";
    timeline->End();
    loops->endBuild();
}

bool MTimelineUtils::addItemToTimeline(MItemData* item, Timeline* timeline, bool forExport)
{
    if (!item || !timeline)
        return true;
    // Drops every receiver, the player's frame update included: the editor connects it again
    // after each rebuild, after the handler, so that it renders what the handler applied.
    QObject::disconnect(item, &MItemData::valuedChanged, nullptr, nullptr);
    const bool wasBlocked = item->blockSignals(true);
    switch (item->itemtype) {
    case ItemTypeVideo:
    case ItemTypeAudio:
    case ItemTypeOverlay:
    case ItemTypeElement:
        addMediaItem(item, timeline, forExport);
        break;
    case ItemTypeTransition:
        addTransitionItem(item, timeline);
        break;
    case ItemTypeFilter:
        addFilterItem(item, timeline);
        break;
    case ItemTypeCaption:
        addCaptionItem(item, timeline);
        break;
    default:
        break;
    }
    item->blockSignals(wasBlocked);
    return true;
}

Clip* MTimelineUtils::createClip(const QString& path, Timeline* timeline, bool emitSize)
{
    if (!timeline)
        return nullptr;
    return createKeyedClip(path, timeline, newObjectId(), newObjectId(), emitSize);
}

Clip* MTimelineUtils::createSubtitleClip(Clip* background, Timeline* timeline, MItemData* item)
{
    if (!timeline || !item)
        return nullptr;
    const RegisteredObjects::ClipAndReader objects = RegisteredObjects::obtain(
        timeline, item->id + QStringLiteral("_sub"), item->id + QStringLiteral("_sub_reader"), ReaderClass::Subtitle,
        QString());
    if (!objects.clip)
        return nullptr;
    Clip* clip = objects.clip;
    auto* reader = static_cast<SubtitleReader*>(objects.reader);
    ReaderBase* attach = objects.fresh ? reader : nullptr;
    if (background) {
        const float length = background->end > background->start ? background->end - background->start : 0.0f;
        setClipPlacement(clip, attach, background->position, 0.0f, length, background->layer + 1);
    } else {
        setClipPlacement(clip, attach, seconds(item->timelinePostion), 0.0f, seconds(item->getClipDuration()),
                         item->timelineLayer);
    }
    SubtitleScript::load(reader, timeline, SubtitleScript::forItem(*item));
    if (!isListed(timeline, clip))
        timeline->AddClip(clip);
    // Exactly one handler per item and reader, however often this is asked: a rebuild drops
    // every receiver of the item before it lays the item out again, so a clip this timeline
    // already had needs its handler back (without it the preview kept the old text while the
    // record, the saved project and the export had the new one), and a live edit asks again
    // with the handler still in place. The reader is the handler's context: it goes with it.
    QObject::disconnect(item, &MItemData::valuedChanged, reader, nullptr);
    QObject::connect(item, &MItemData::valuedChanged, reader, SubtitleUpdateHandler(timeline, clip, item, reader),
                     Qt::DirectConnection);
    return clip;
}
