/*
 * Rebuilds a subtitle clip when its item's text or trim changes. It makes the item's script, moves
 * the clip's end to the item's end time, then loads the script into the reader.
 */
#include "project/SubtitleUpdateHandler.h"

#include "model/Clip.h"
#include "project/MItemData.h"
#include "project/RegisteredObjects.h"
#include "project/SubtitleScript.h"
#include "readers/SubtitleReader.h"

SubtitleUpdateHandler::SubtitleUpdateHandler(Timeline* timeline, Clip* clip, MItemData* item, SubtitleReader* reader)
    : m_timeline(timeline)
    , m_clip(clip)
    , m_clipKey(clip ? clip->m_key : QString())
    , m_item(item)
    , m_reader(reader)
    , m_readerObject(reader)
    , m_readerKey(reader ? reader->m_key : QString())
{
}

void SubtitleUpdateHandler::operator()(const QString& name) const
{
    if (name != QLatin1String("ass") && name != QLatin1String("size_changed"))
        return;
    // Goes on only when RegisteredObjects accepts both the clip and the reader under the keys
    // taken at construction.
    if (!RegisteredObjects::isRegisteredAs(m_timeline, m_clip, m_clipKey)
        || !RegisteredObjects::isRegisteredAs(m_timeline, m_readerObject, m_readerKey))
        return;
    const QByteArray script = SubtitleScript::forItem(*m_item);
    m_clip->setEndTime(m_item->endtime);
    SubtitleScript::load(m_reader, m_timeline, script);
}
