#include "export/VideoEncoderList.h"

VideoEncoderList::~VideoEncoderList()
{
    qDeleteAll(entries);
}

VideoEncParam* VideoEncoderList::find(const QString& encoder, const QString& resolution) const
{
    if (entries.isEmpty())
        return nullptr;
    for (VideoEncParam* entry : entries) {
        if (entry->encoder.compare(encoder, Qt::CaseInsensitive) == 0
            && entry->resolution.compare(resolution, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return entries.first();
}
