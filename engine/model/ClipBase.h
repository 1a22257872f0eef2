#pragma once

#include <string>

// Where a clip sits on the timeline and which part of its source it uses. The GUI writes the
// fields directly (seconds).
class ClipBase
{
public:
    virtual void SetMaxSize(int width, int height);

    // Timeline frames of the clip at `fps` (single precision, halves away from zero): the
    // first and last frame it covers, and its own frame number at a timeline frame, so that
    // an untrimmed clip shows its frame 1 on its first timeline frame.
    long long firstTimelineFrame(float fps) const;
    long long lastTimelineFrame(float fps) const;
    long long clipFrameAt(long long timelineFrame, float fps) const;

    std::string id;
    float position = 0.0f; // seconds from the start of the timeline
    int layer = 0; // 0 is the main track; overlays are drawn in ascending order
    float start = 0.0f; // trim start, seconds into the source
    float end = 0.0f; // trim end; 0 until the reader's duration is known
    int maxWidth = 0;
    int maxHeight = 0;

protected:
    // Clips are deleted as clips, never through this base.
    ~ClipBase() = default;
};
