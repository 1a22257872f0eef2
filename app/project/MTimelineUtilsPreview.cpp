// Single-item previews: the preview player shows one library item on its own (a media file, a
// caption template with its captions, a transition between two demo pictures, a filter on its
// demo video, an element picture) in place of the project. Every object gets a fresh key, so
// Timeline::End removes whatever the timeline held before.

#include <QDebug>

#include "model/Clip.h"
#include "model/Timeline.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "project/MTransition.h"
#include "project/ReferenceCanvas.h"
#include "readers/FFmpegReader.h"
#include "readers/QtImageReader.h"
#include "readers/ScalingFlags.h"
#include "shell/SharedUtils.h"

namespace {

constexpr float kDemoPictureSeconds = 2.0f;
constexpr float kTransitionStart = 0.5f;
constexpr float kTransitionSeconds = 3.0f;
constexpr int kBetweenTwoClips = 1;

struct PictureClip {
    Clip* clip = nullptr;
    QtImageReader* reader = nullptr; // the clip's own reader, not the frame mapper in front of it
};

// A still picture shown from `position` for `seconds`, on the main track.
PictureClip addPictureClip(Timeline* timeline, const QString& path, float position, float seconds)
{
    bool existed = false;
    PictureClip made;
    made.reader = QtImageReader::NewObject(ObjectKey{timeline, newObjectId()}, existed);
    made.clip = Clip::NewObject(ObjectKey{timeline, newObjectId()}, existed);
    if (!made.reader || !made.clip)
        return {};
    made.reader->setFileName(path.trimmed(), true, ScalingFlags::kBicubic, false);
    MTimelineUtils::setClipPlacement(made.clip, made.reader, position, 0.0f, seconds, 0);
    timeline->AddClip(made.clip);
    return made;
}

void previewCaption(MItemData* item, Timeline* timeline)
{
    auto* caption = qobject_cast<MCaption*>(item->tag);
    if (!caption) {
        qInfo() << "MCaption *catpion IS NULL";
        return;
    }
    Clip* background = caption->noVideo > 0
                           ? addPictureClip(timeline, caption->rootDir + QStringLiteral("backimage.png"), 0.0f,
                                            MTimelineUtils::kPictureSeconds)
                                 .clip
                           : MTimelineUtils::createClip(caption->getFolderPath(), timeline, false);
    MTimelineUtils::createSubtitleClip(background, timeline, item);
}

void previewTransition(MItemData* item, Timeline* timeline)
{
    auto* transition = qobject_cast<MTransition*>(item->tag);
    if (!transition) {
        qInfo() << "MTransition *data IS NULL";
        return;
    }
    addPictureClip(timeline, transition->demoA, 0.0f, kDemoPictureSeconds);
    addPictureClip(timeline, transition->demoB, kDemoPictureSeconds, kDemoPictureSeconds);
    timeline->AddEffect(transition->transId, newObjectId(), 1, transition->name, kTransitionStart, kTransitionSeconds,
                        kBetweenTwoClips);
}

void previewFilter(MItemData* item, Timeline* timeline)
{
    auto* filter = qobject_cast<MFilter*>(item->tag);
    if (!filter) {
        qInfo() << "MFilter *data = qobject_cast<(MFilter*)(itemData->tag) IS NULL";
        return;
    }
    bool existed = false;
    FFmpegReader* reader = FFmpegReader::NewObject(ObjectKey{timeline, newObjectId()}, existed);
    Clip* clip = Clip::NewObject(ObjectKey{timeline, newObjectId()}, existed);
    if (!reader || !clip)
        return;
    reader->setFileName(filter->demoVideo.trimmed(), true, ScalingFlags::kBicubic, false, false, false);
    clip->Reader(reader);
    clip->end = reader->info.duration;
    // The whole clip: a duration below 0 runs to the end of its host.
    clip->AddEffect(filter->filterId, filter->name, 0, QString(), 0.0f, -1.0f, -1);
    timeline->AddClip(clip);
}

// The element at its own pixel size in the reference canvas, centred, scaled with the canvas.
void previewElement(MItemData* item, Timeline* timeline)
{
    QtImageReader* reader =
        addPictureClip(timeline, item->getFilePath(), 0.0f, MTimelineUtils::kPictureSeconds).reader;
    if (!reader || timeline->info.width <= 0 || timeline->info.height <= 0)
        return;
    const QSize canvas(timeline->info.width, timeline->info.height);
    const int width = item->getWidth();
    const int height = item->getHeight();
    const QPoint size = ReferenceCanvas::toCanvas(width, height, canvas);
    const QPoint position = ReferenceCanvas::toCanvas((ReferenceCanvas::kWidth - width) / 2,
                                                      (ReferenceCanvas::kHeight - height) / 2, canvas);
    reader->SetMaxSize(size.x(), size.y());
    reader->setParentPos(position.x(), position.y());
}

} // namespace

void MTimelineUtils::buildItemTimeline(MItemData* item, Timeline* timeline)
{
    if (!timeline)
        return;
    timeline->Begin();
    switch (item ? item->itemtype : ItemTypeDefault) {
    case ItemTypeVideo:
    case ItemTypeAudio:
    case ItemTypeOverlay:
        createClip(item->getFilePath(), timeline, false);
        break;
    case ItemTypeCaption:
        previewCaption(item, timeline);
        break;
    case ItemTypeTransition:
        previewTransition(item, timeline);
        break;
    case ItemTypeFilter:
        previewFilter(item, timeline);
        break;
    case ItemTypeElement:
        previewElement(item, timeline);
        break;
    default:
        break;
    }
    timeline->End();
}

void MTimelineUtils::reloadTimeline(const QList<MItemData*>& items, Timeline* timeline)
{
    Q_UNUSED(items)
    if (!timeline)
        return;
    timeline->Begin();
    timeline->End();
}
