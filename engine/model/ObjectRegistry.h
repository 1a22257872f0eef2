#pragma once

#include "model/ObjectKey.h"
#include "model/Timeline.h"
#include "render/OvObject.h"

// The factory behind every registrable class's static NewObject. A class that derives from
// OvObject (and, for a reader, overrides the virtual SetGLWidget(Timeline*) so that both of its
// bases take the timeline's widgets) becomes registrable with:
//
//     // MyReader.h
//     static MyReader* NewObject(const ObjectKey& key, bool& existed);
//     // MyReader.cpp
//     MyReader* MyReader::NewObject(const ObjectKey& key, bool& existed)
//     {
//         return ObjectRegistry::NewObject<MyReader>(key, existed, "MyReader");
//     }
//
// The class needs a default constructor; the registry owns what it makes and deletes it
// through OvObject's virtual destructor.
class ObjectRegistry
{
public:
    // The object registered under key.key on key.timeline, or a new T registered there (its
    // key, timeline and GL widgets set); either way marked in use. `existed` tells which.
    // Null when the key has no timeline, or when the key already names an object of another
    // class: keys of different classes must differ, so the caller deletes the old object
    // (OvObject::DelObject) and asks again. On null, `existed` is left as it was and a line
    // starting "<className>::NewObject error" is logged.
    template <typename T>
    static T* NewObject(const ObjectKey& key, bool& existed, const char* className)
    {
        if (!key.timeline) {
            logNoTimeline(className);
            return nullptr;
        }
        T* object = nullptr;
        if (OvObject* found = key.timeline->Find(key.key)) {
            object = dynamic_cast<T*>(found);
            if (!object) {
                logOtherClass(className, key.key, found);
                return nullptr;
            }
            existed = true;
        } else {
            object = new T();
            enter(*object, key);
            existed = false;
        }
        static_cast<OvObject*>(object)->m_inUse = true;
        return object;
    }

private:
    // Gives a new object its key, timeline and widgets and enters it into the registry.
    static void enter(OvObject& object, const ObjectKey& key);
    static void logNoTimeline(const char* className);
    static void logOtherClass(const char* className, const QString& key, OvObject* found);
};
