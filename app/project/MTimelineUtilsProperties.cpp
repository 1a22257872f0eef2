// Copies an item record's timing, sound, picture and motion settings onto its engine clip and
// reader. Called by the builder for every item and by the live update handlers for one
// property at a time.

#include <QDebug>

#include <algorithm>

#include "model/Clip.h"
#include "model/Timeline.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "project/ReferenceCanvas.h"
#include "readers/ReaderBase.h"
#include "shell/SharedUtils.h"

namespace {

// Catalogue type of pan-and-zoom motions in the engine's effect catalogue.
constexpr int kMotionEffectType = 4;
// A motion runs over the first seconds of its clip only.
constexpr float kLongestMotionSeconds = 3.0f;

// The size of the file's picture, in whose pixels the engine takes a crop: the item's probe,
// or what the reader reports when the item does not know it (a still-picture reader reports the
// size it decoded at, which is not always the file's).
QSize sourcePictureSize(ReaderBase* reader, MItemData* item)
{
    if (item->getWidth() > 0 && item->getHeight() > 0)
        return QSize(item->getWidth(), item->getHeight());
    return QSize(reader->info.width, reader->info.height);
}

// Takes a crop off the reader; a reader that never had one is left untouched (its crop
// program is built only when a crop is first set).
void removeCrop(ReaderBase* reader)
{
    if (!reader->hasCrop())
        return;
    reader->setCropSize(-1, -1);
    reader->setCropPos(0, 0);
}

void applyCrop(ReaderBase* reader, MItemData* item)
{
    if (item->cropWidth <= 0 && item->cropHeight <= 0) {
        removeCrop(reader);
        return;
    }
    const QSize picture = sourcePictureSize(reader, item);
    const QRect crop = ReferenceCanvas::cropInPicturePixels(
        ReferenceCanvas::storedBox(item->posX, item->posY, item->cropWidth, item->cropHeight), picture);
    if (crop.isEmpty()) {
        qInfo() << "MTimelineUtils::applyCropOrOverlay crop box outside the picture. id:" << item->id
                << "box:" << item->cropWidth << item->cropHeight << item->posX << item->posY << "picture:" << picture;
        removeCrop(reader);
        return;
    }
    if (crop == QRect(QPoint(0, 0), picture)) {
        removeCrop(reader);
        return;
    }
    reader->setCropSize(crop.width(), crop.height());
    reader->setCropPos(crop.x(), crop.y());
}

// The overlay box is placed on the timeline's canvas: the reference canvas stretched to it.
void applyOverlay(Timeline* timeline, ReaderBase* reader, MItemData* item)
{
    const QSize canvas(timeline->info.width, timeline->info.height);
    if (canvas.isEmpty())
        return;
    if (item->overlayMaxW > 0 && item->overlayMaxH > 0) {
        const QPoint size = ReferenceCanvas::toCanvas(item->overlayMaxW, item->overlayMaxH, canvas);
        reader->SetMaxSize(size.x(), size.y());
    }
    // -1 is the record's value for "no position": the reader keeps its placement.
    if (item->overlayPosX >= 0 && item->overlayPosY >= 0) {
        const QPoint position = ReferenceCanvas::toCanvas(item->overlayPosX, item->overlayPosY, canvas);
        reader->setParentPos(position.x(), position.y());
    }
}

} // namespace

void MTimelineUtils::applyClipProperties(Timeline* timeline, Clip* clip, ReaderBase* reader, MItemData* item)
{
    if (!timeline || !clip || !item || !timeline->JudgeObjectIsExist(static_cast<OvObject*>(clip)))
        return;
    clip->layer = item->timelineLayer;
    applyClipTimes(clip, item);
    applyReaderProperties(timeline, reader, item, false);
    clip->setVol(item->volume);
    clip->setSpeed(item->speed);
    clip->setReversPlayer(item->bReversPlayer);
    clip->setFadein(item->bFadein);
    clip->setFadeout(item->bFadeout);
    clip->fadeInTime = item->fadeInTime;
    clip->fadeOutTime = item->fadeOutTime;
    clip->pitchValue = item->pitchValue;
    clip->setPitch(item->bPitch);
    clip->setRemoveNoise(item->bRemoveNoise);
}

void MTimelineUtils::applyClipTimes(Clip* clip, MItemData* item)
{
    if (!clip || !item)
        return;
    clip->position = item->getTimelinePositionSeconds();
    clip->setStartTime(item->starttime);
    clip->setEndTime(item->endtime);
}

void MTimelineUtils::applyReaderProperties(Timeline* timeline, ReaderBase* reader, MItemData* item, bool skipGeometry)
{
    if (!reader || !item)
        return;
    reader->setRotate(QVector<int>(item->rotate));
    reader->setTransparence(int(item->transparence));
    reader->setBrightness(item->brightness);
    reader->setContrast(item->contrast);
    reader->setSaturation(item->staturation);
    reader->setTemperature(item->temperature);
    reader->setStabilization(item->stabilization);
    if (skipGeometry || !timeline)
        return;
    applyCropOrOverlay(timeline, reader, item, true);
    applyCropOrOverlay(timeline, reader, item, false);
}

void MTimelineUtils::applyCropOrOverlay(Timeline* timeline, ReaderBase* reader, MItemData* item, bool crop)
{
    if (!timeline || !reader || !item)
        return;
    if (crop)
        applyCrop(reader, item);
    else
        applyOverlay(timeline, reader, item);
}

void MTimelineUtils::applyMotion(Clip* clip, MItemData* item)
{
    if (!clip || !item)
        return;
    clip->RemoveEffects(kMotionEffectType);
    if (item->montionId.isEmpty() || isSameText(item->montionId, QStringLiteral("NoMotion")))
        return;
    const float duration = std::min(float(item->getDurationInSeconds()), kLongestMotionSeconds);
    clip->AddEffect(item->montionId, item->id, item->timelineLayer + 1, item->motionName, 0.0f, duration, -1);
}

void MTimelineUtils::setClipPlacement(Clip* clip, ReaderBase* reader, float position, float start, float end, int layer)
{
    if (!clip)
        return;
    if (reader)
        clip->Reader(reader);
    if (position >= 0.0f)
        clip->position = position;
    if (start >= 0.0f)
        clip->start = start;
    if (end >= 0.0f)
        clip->end = end;
    clip->layer = layer;
}
