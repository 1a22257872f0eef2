#pragma once

#include <QPointer>
#include <QString>

#include "model/Timeline.h"

class Clip;
class MItemData;
class OvObject;
class ReaderBase;

// Applies one property edit of a media item (picture, video, audio, overlay, element) to the
// clip and reader the builder made for it, without a rebuild. Bound to the item's valuedChanged
// by the builder; falls silent once a rebuild has deleted the clip.
class MediaUpdateHandler
{
public:
    MediaUpdateHandler(Timeline* timeline, Clip* clip, ReaderBase* reader, MItemData* item);

    void operator()(const QString& name) const;

private:
    bool clipRegistered() const;
    // The reader when it is still registered, else null.
    ReaderBase* liveReader() const;

    QPointer<Timeline> m_timeline;
    Clip* m_clip;
    QString m_clipKey;
    ReaderBase* m_reader;
    const OvObject* m_readerObject;
    QString m_readerKey;
    MItemData* m_item;
};
