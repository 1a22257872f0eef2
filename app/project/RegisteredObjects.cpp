/*
 * Finds, and where needed replaces, the clip and reader that the builder registers under string
 * keys in a Timeline. obtain asks each class's NewObject for its key and checks that the pair
 * still fits together; if it does not, it deletes whatever sits under both keys and asks again.
 * isRegisteredAs consults only the registry map, so it can be given an address whose object is
 * gone.
 */
#include "project/RegisteredObjects.h"

#include <QDebug>

#include "model/Clip.h"
#include "model/ObjectKey.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/QtImageReader.h"
#include "readers/SubtitleReader.h"

namespace RegisteredObjects {

namespace {

// The reader under the key, or null when the key names an object of another class.
ReaderBase* newReader(Timeline* timeline, const QString& key, ReaderClass readerClass, bool& existed)
{
    const ObjectKey objectKey{timeline, key};
    switch (readerClass) {
    case ReaderClass::Media:
        return FFmpegReader::NewObject(objectKey, existed);
    case ReaderClass::Picture:
        return QtImageReader::NewObject(objectKey, existed);
    case ReaderClass::Subtitle:
        return SubtitleReader::NewObject(objectKey, existed);
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

void deleteRegistered(Timeline* timeline, const QString& key)
{
    if (OvObject* object = timeline->Find(key))
        OvObject::DelObject(object);
}

} // namespace

bool isRegisteredAs(Timeline* timeline, const OvObject* object, const QString& key)
{
    if (!timeline || !object)
        return false;
    // The registry maps an object's address to its key; the const_cast serves only the lookup, and
    // the object is never dereferenced.
    auto entry = timeline->objs.constFind(const_cast<OvObject*>(object));
    return entry != timeline->objs.constEnd() && entry.value() == key;
}

ClipAndReader obtain(Timeline* timeline, const QString& clipKey, const QString& readerKey, ReaderClass readerClass,
                     const QString& path)
{
    ClipAndReader result;
    if (!timeline)
        return result;

    bool clipExisted = false;
    bool readerExisted = false;
    Clip* clip = Clip::NewObject(ObjectKey{timeline, clipKey}, clipExisted);
    ReaderBase* reader = newReader(timeline, readerKey, readerClass, readerExisted);
    // A pair fits when both exist or both are new. An existing reader must also read `path`,
    // except for subtitle readers, which are not compared by file name.
    const bool usable = clip && reader && clipExisted == readerExisted
                        && (!readerExisted || readerClass == ReaderClass::Subtitle || reader->mFileName == path);
    if (!usable) {
        qInfo() << "MTimelineUtils: engine objects replaced. clip:" << clipKey << "reader:" << readerKey;
        // Anything registered under either key is deleted, whatever its class, so the second
        // NewObject calls start from empty keys.
        deleteRegistered(timeline, clipKey);
        deleteRegistered(timeline, readerKey);
        clip = Clip::NewObject(ObjectKey{timeline, clipKey}, clipExisted);
        reader = newReader(timeline, readerKey, readerClass, readerExisted);
        if (!clip || !reader)
            return result;
    }
    result.clip = clip;
    result.reader = reader;
    // Taken from the last NewObject call, so after a replacement the reader counts as fresh.
    result.fresh = !readerExisted;
    return result;
}

} // namespace RegisteredObjects
