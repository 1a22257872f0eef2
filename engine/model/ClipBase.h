#pragma once

#include <string>

#include "model/ClipTiming.h"

// Where a clip sits on the timeline and which part of its source it uses. The GUI writes the
// fields directly (seconds).
class ClipBase
{
public:
    // Largest picture size to ask of the reader.
    virtual void SetMaxSize(int width, int height);

    // Timeline frames of the clip at `fps`, from the fields as they are now (see ClipTiming).
    long long firstTimelineFrame(float fps) const;
    long long lastTimelineFrame(float fps) const;
    long long clipFrameAt(long long timelineFrame, float fps) const;

    std::string id; // the engine never reads it
    float position = 0.0f; // seconds from the start of the timeline
    int layer = 0; // 0 is the main track; overlays are drawn in ascending order
    float start = 0.0f; // trim start, seconds into the source
    float end = 0.0f; // trim end; 0 until the reader's duration is known
    int maxWidth = 0;
    int maxHeight = 0;

protected:
    // Clips are deleted as clips, never through this base.
    ~ClipBase() = default;

    ClipTiming currentTiming() const;
};
