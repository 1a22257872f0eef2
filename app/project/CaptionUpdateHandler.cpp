/*
 * A callable that receives the name of an edited caption property: it ignores "ass" and otherwise
 * reapplies the item to its background clip, but only while that clip is still registered.
 */
#include "project/CaptionUpdateHandler.h"

#include "model/Clip.h"
#include "project/MTimelineUtils.h"
#include "project/RegisteredObjects.h"

CaptionUpdateHandler::CaptionUpdateHandler(Timeline* timeline, Clip* background, MItemData* item)
    : m_timeline(timeline)
    , m_background(background)
    , m_backgroundKey(background ? background->m_key : QString())
    , m_item(item)
{
}

void CaptionUpdateHandler::operator()(const QString& name) const
{
    if (name == QLatin1String("ass"))
        return;
    if (RegisteredObjects::isRegisteredAs(m_timeline, m_background, m_backgroundKey))
        MTimelineUtils::applyClipProperties(m_timeline, m_background, nullptr, m_item);
}
