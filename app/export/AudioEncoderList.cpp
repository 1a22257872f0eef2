/*
 * Owns a profile's audio encoder entries and deletes them with the list. find falls back to the
 * first entry when nothing matches.
 */
#include "export/AudioEncoderList.h"

AudioEncoderList::~AudioEncoderList()
{
    qDeleteAll(entries);
}

AudioEncParam* AudioEncoderList::find(const QString& encoder, int channel) const
{
    if (entries.isEmpty())
        return nullptr;
    for (AudioEncParam* entry : entries) {
        if (entry->channel == channel && entry->encoder.compare(encoder, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return entries.first();
}
