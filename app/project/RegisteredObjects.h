#pragma once

#include <QString>

class Clip;
class OvObject;
class ReaderBase;
class Timeline;

// Finding and replacing the engine objects the builder keeps by key in a timeline's registry.
namespace RegisteredObjects {

// Whether `object` is still registered in `timeline` under `key`. The object itself is not
// touched: a rebuild may have deleted it, and a later object may have taken its address.
bool isRegisteredAs(Timeline* timeline, const OvObject* object, const QString& key);

enum class ReaderClass { Media, Picture, Subtitle };

// A clip and its reader under two keys, made when missing.
struct ClipAndReader {
    Clip* clip = nullptr;
    ReaderBase* reader = nullptr;
    // The reader is new (no file set yet) and not attached to the clip.
    bool fresh = false;
};

// The clip and the reader of `readerClass` registered under the keys. When the keys no
// longer go together (the reader key names another class, the existing reader reads another
// file than `path`, or only the clip survived) both old objects are deleted and made anew,
// since a clip's reader cannot be swapped. Both null without a timeline.
ClipAndReader obtain(Timeline* timeline, const QString& clipKey, const QString& readerKey, ReaderClass readerClass,
                     const QString& path);

} // namespace RegisteredObjects
