#pragma once

#include <set>

#include "TestPatternReader.h"
#include "model/ObjectKey.h"
#include "render/OvObject.h"

class Timeline;

// The test pattern reader as a registry object, the way the file readers join a timeline's
// registry. The set of living instances shows which ones a rebuild deleted.
class RegistrableReader : public TestPatternReader, public OvObject
{
public:
    RegistrableReader();
    ~RegistrableReader() override;

    static RegistrableReader* NewObject(const ObjectKey& key, bool& existed);
    void SetGLWidget(Timeline* timeline) override;

    static std::set<const RegistrableReader*>& living();
};
