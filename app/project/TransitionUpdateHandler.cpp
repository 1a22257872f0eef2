/*
 * Refreshes a transition's effect on the timeline by removing it and adding it again from the
 * item's present values. Position and length go from milliseconds to seconds, so a position of
 * 2500 becomes 2.5.
 */
#include "project/TransitionUpdateHandler.h"

#include "project/MItemData.h"

TransitionUpdateHandler::TransitionUpdateHandler(MTransition* transition, Timeline* timeline, MItemData* item)
    : m_transition(transition)
    , m_timeline(timeline)
    , m_item(item)
{
}

void TransitionUpdateHandler::operator()(const QString&) const
{
    // A destroyed transition or timeline leaves nothing to update.
    if (!m_transition || !m_timeline)
        return;
    m_timeline->RemoveEffect(m_transition->transId, m_item->id);
    m_timeline->AddEffect(m_transition->transId, m_item->id, kEffectCode, m_transition->name,
                          float(m_item->timelinePostion) / 1000.0f, float(double(m_item->getClipDuration()) / 1000.0),
                          m_item->transMode);
}
