#pragma once

#include <QPointer>
#include <QString>

#include "model/Timeline.h"
#include "project/MFilter.h"

class MItemData;

// Moves a filter item's effect on the timeline when the item was moved or resized
// ("size_changed"); other edits do not concern it.
class FilterUpdateHandler
{
public:
    FilterUpdateHandler(MFilter* filter, MItemData* item, Timeline* timeline);

    void operator()(const QString& name) const;

    /// The placement a filter's effect is added with: none of a transition's.
    static constexpr int kPlacement = -1;

private:
    QPointer<MFilter> m_filter;
    MItemData* m_item;
    QPointer<Timeline> m_timeline;
};
