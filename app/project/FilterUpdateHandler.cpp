/*
 * Re-places a filter item's effect on the timeline when the item reports "size_changed" and
 * ignores every other change name.
 */
#include "project/FilterUpdateHandler.h"

#include "project/MItemData.h"

FilterUpdateHandler::FilterUpdateHandler(MFilter* filter, MItemData* item, Timeline* timeline)
    : m_filter(filter)
    , m_item(item)
    , m_timeline(timeline)
{
}

void FilterUpdateHandler::operator()(const QString& name) const
{
    if (name != QLatin1String("size_changed") || !m_filter || !m_timeline)
        return;
    // The effect is removed, then added again with the item's current layer, its position turned
    // from ms into seconds (2500 becomes 2.5) and its duration.
    m_timeline->RemoveEffect(m_filter->filterId, m_item->id);
    m_timeline->AddEffect(m_filter->filterId, m_item->id, m_item->timelineLayer, m_filter->name,
                          float(m_item->timelinePostion) / 1000.0f, m_item->getDurationSeconds(), kPlacement);
}
