/*
 * Applies one named property edit of an item to the clip and reader the builder made for it,
 * without a rebuild. The constructor stores each object's key, and every call first asks whether
 * the timeline still holds the clip under that key. Branches that touch the reader also need it
 * still registered. Unknown names reapply every clip property.
 */
#include "project/MediaUpdateHandler.h"

#include "model/Clip.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "project/RegisteredObjects.h"

// The keys are read now, while the objects are live, so that later calls can compare them with the
// timeline's registry instead of trusting bare pointers.
MediaUpdateHandler::MediaUpdateHandler(Timeline* timeline, Clip* clip, ReaderBase* reader, MItemData* item)
    : m_timeline(timeline)
    , m_clip(clip)
    , m_clipKey(clip ? clip->m_key : QString())
    , m_reader(reader)
    , m_readerObject(dynamic_cast<const OvObject*>(reader))
    , m_readerKey(m_readerObject ? m_readerObject->m_key : QString())
    , m_item(item)
{
}

bool MediaUpdateHandler::clipRegistered() const
{
    return RegisteredObjects::isRegisteredAs(m_timeline, m_clip, m_clipKey);
}

ReaderBase* MediaUpdateHandler::liveReader() const
{
    return RegisteredObjects::isRegisteredAs(m_timeline, m_readerObject, m_readerKey) ? m_reader : nullptr;
}

void MediaUpdateHandler::operator()(const QString& name) const
{
    Timeline* timeline = m_timeline;
    // Checked once per call: every branch below needs the clip still registered before it touches
    // m_clip.
    const bool registered = clipRegistered();
    if (name == QLatin1String("cropsize") || name == QLatin1String("overlaysize")) {
        if (registered && liveReader())
            MTimelineUtils::applyCropOrOverlay(timeline, m_reader, m_item, name == QLatin1String("cropsize"));
    } else if (name == QLatin1String("motion")) {
        if (registered)
            MTimelineUtils::applyMotion(m_clip, m_item);
    } else if (name == QLatin1String("transparence")) {
        if (registered && liveReader())
            m_reader->setTransparence(int(m_item->transparence));
    } else if (name == QLatin1String("rotate")) {
        if (registered && liveReader())
            m_reader->setRotate(m_item->rotate);
    } else if (name == QLatin1String("effect")) {
        // Effect edits change nothing on the clip or reader here.
        return;
    } else if (name == QLatin1String("ass")) {
        // An item that the last rebuild left out is not on the timeline: no captions for it.
        if (registered)
            MTimelineUtils::createSubtitleClip(m_clip, timeline, m_item);
    } else if (name == QLatin1String("volume")) {
        if (registered)
            m_clip->setVol(m_item->volume);
    } else if (name == QLatin1String("size_changed")) {
        if (registered) {
            // A new length changes the motion too, since applyMotion caps its run at the shorter
            // of the item's duration and three seconds.
            MTimelineUtils::applyClipTimes(m_clip, m_item);
            MTimelineUtils::applyMotion(m_clip, m_item);
        }
    } else if (name == QLatin1String("music")) {
        if (registered) {
            m_clip->setReversPlayer(m_item->bReversPlayer);
            m_clip->setFadein(m_item->bFadein);
            m_clip->setFadeout(m_item->bFadeout);
            m_clip->fadeInTime = m_item->fadeInTime;
            m_clip->fadeOutTime = m_item->fadeOutTime;
        }
    } else if (name == QLatin1String("brightness") || name == QLatin1String("imageProperty")) {
        // Geometry is skipped, so crop and overlay stay as they were.
        if (registered && liveReader())
            MTimelineUtils::applyReaderProperties(timeline, m_reader, m_item, true);
    } else if (registered) {
        // liveReader may be null here; applyReaderProperties then returns at once and only the
        // clip's own fields are updated.
        MTimelineUtils::applyClipProperties(timeline, m_clip, liveReader(), m_item);
    }
}
