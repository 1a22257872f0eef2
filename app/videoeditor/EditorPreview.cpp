#include "videoeditor/EditorPreview.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

#include "model/Timeline.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "project/RegisteredObjects.h"

namespace EditorPreview {

namespace {

constexpr int kVideoLayer = 0;
constexpr int kFilterPlacement = -1;

// Adds the video's preset to the timeline being built (none for an empty id). Presets change
// through a rebuild: Timeline::Begin only drops the programs' references, while taking one
// program off a live timeline deletes it under the display, which then fails to paint.
void addEffect(Timeline* timeline, const MItemData& video)
{
    if (video.effectId.isEmpty())
        return;
    const float seconds = float(double(video.getMaxDuration(false)) / 1000.0);
    timeline->AddEffect(video.effectId, effectKey(video), kVideoLayer, video.effectId, 0.0f, seconds,
                        kFilterPlacement);
}

bool isTextWatermark(const MItemData* record)
{
    return record->itemtype == ItemTypeCaption;
}

} // namespace

QString effectKey(const MItemData& video)
{
    return video.id + QStringLiteral("_effect");
}

void build(Timeline* timeline, MItemData* video, const QList<MItemData*>& others)
{
    if (!timeline || !video)
        return;
    QList<MItemData*> layered;
    QList<MItemData*> texts;
    for (MItemData* record : others) {
        if (!record || record == video)
            continue;
        if (isTextWatermark(record)) {
            texts.append(record);
        } else if (QFileInfo::exists(record->getFilePath())) {
            layered.append(record);
        } else {
            // A watermark or track whose file failed to load or went away stays a record; the
            // preview leaves it out.
            qInfo() << "EditorPreview: no file for record" << record->id << record->getFilePath();
        }
    }
    std::stable_sort(layered.begin(), layered.end(),
                     [](const MItemData* a, const MItemData* b) { return a->timelineLayer < b->timelineLayer; });
    QList<MItemData*> items{video};
    items += layered;

    // The video is laid out over its whole source; its trim stays in the record for the export.
    const qint64 trimStart = video->starttime;
    const qint64 trimEnd = video->endtime;
    const int layer = video->timelineLayer;
    video->starttime = 0;
    video->endtime = video->getMaxDuration(false);
    video->timelineLayer = kVideoLayer;
    const qint64 length = video->getMaxDuration(false);

    MTimelineUtils::buildTimeline(items, timeline, false, length, [&](Timeline* building) {
        if (!video->assContent.isEmpty()) {
            const RegisteredObjects::ClipAndReader objects = RegisteredObjects::obtain(
                building, video->id, video->id + QStringLiteral("_reader"), RegisteredObjects::ReaderClass::Media,
                video->getFilePath().trimmed());
            MTimelineUtils::createSubtitleClip(objects.clip, building, video);
        }
        for (MItemData* text : qAsConst(texts)) {
            // The builder drops the old receivers of the records it lays out; these it does not.
            QObject::disconnect(text, &MItemData::valuedChanged, nullptr, nullptr);
            if (!text->assContent.isEmpty())
                MTimelineUtils::createSubtitleClip(nullptr, building, text);
        }
        addEffect(building, *video);
    });

    video->starttime = trimStart;
    video->endtime = trimEnd;
    video->timelineLayer = layer;
}

} // namespace EditorPreview
