#pragma once

#include <QPointer>
#include <QString>

#include "model/Timeline.h"
#include "project/MTransition.h"

class MItemData;

// Re-adds a transition item's effect to the timeline with the item's present position, length
// and placement, whatever changed. The placement itself is worked out only by a rebuild.
class TransitionUpdateHandler
{
public:
    TransitionUpdateHandler(MTransition* transition, Timeline* timeline, MItemData* item);

    void operator()(const QString& name) const;

    /// The effect code under which a transition is added to the timeline.
    static constexpr int kEffectCode = 3;

private:
    QPointer<MTransition> m_transition;
    QPointer<Timeline> m_timeline;
    MItemData* m_item;
};
