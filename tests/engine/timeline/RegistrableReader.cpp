/*
 * A 100-frame, 20 fps test pattern reader that the object registry can create by key. Each live
 * instance is kept in a static set, so tests can see when the registry has deleted one.
 */
#include "RegistrableReader.h"

#include "model/ObjectRegistry.h"

namespace {

TestPatternReader::Options defaultPattern()
{
    TestPatternReader::Options options;
    options.fps = Fraction(20, 1);
    options.frames = 100;
    return options;
}

} // namespace

RegistrableReader::RegistrableReader()
    : TestPatternReader(defaultPattern())
{
    living().insert(this);
}

RegistrableReader::~RegistrableReader()
{
    living().erase(this);
}

RegistrableReader* RegistrableReader::NewObject(const ObjectKey& key, bool& existed)
{
    return ObjectRegistry::NewObject<RegistrableReader>(key, existed, "RegistrableReader");
}

void RegistrableReader::SetGLWidget(Timeline* timeline)
{
    // Both bases receive the timeline.
    OvObject::SetGLWidget(timeline);
    ReaderBase::SetGLWidget(timeline);
}

std::set<const RegistrableReader*>& RegistrableReader::living()
{
    static std::set<const RegistrableReader*> instances;
    return instances;
}
