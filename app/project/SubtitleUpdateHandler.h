#pragma once

#include <QPointer>
#include <QString>

#include "model/Timeline.h"

class Clip;
class MItemData;
class OvObject;
class SubtitleReader;

// Reloads the script of an item's subtitle clip when its text ("ass") or its trim
// ("size_changed") changed; other edits do not concern it.
class SubtitleUpdateHandler
{
public:
    SubtitleUpdateHandler(Timeline* timeline, Clip* clip, MItemData* item, SubtitleReader* reader);

    void operator()(const QString& name) const;

private:
    QPointer<Timeline> m_timeline;
    Clip* m_clip;
    QString m_clipKey;
    MItemData* m_item;
    SubtitleReader* m_reader;
    const OvObject* m_readerObject;
    QString m_readerKey;
};
