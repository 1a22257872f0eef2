#pragma once

#include <memory>

#include "model/ClipBase.h"
#include "render/OvObject.h"

class Frame;
class ReaderBase;

// One reader placed on the timeline; its own effects (the GUI's pan-and-zoom motions) run on
// every picture it hands out.
class Clip : public ClipBase, public OvObject
{
public:
    Clip();
    // Deletes the reader when it is the FrameMapper the timeline put in front of the reader
    // first given; that reader belongs to the registry.
    ~Clip() override;

    void SetMaxSize(int width, int height) override;
    ReaderBase* Reader();
    // Frame `frameNumber` of the reader (a clip frame number) with the clip's effects drawn.
    std::shared_ptr<Frame> GetFrame(long long frameNumber);

    ReaderBase* m_reader = nullptr;
};
