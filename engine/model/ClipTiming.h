#pragma once

// Where a clip sits on the timeline, as one consistent set of values, and the timeline frames
// that follow from it at a frame rate. All arithmetic is single precision with halves rounded
// away from zero, as the GUI computes the same frames.
struct ClipTiming {
    float position = 0.0f; // seconds from the start of the timeline
    int layer = 0;
    float start = 0.0f; // trim start, seconds into the source
    float end = 0.0f; // trim end, seconds into the source

    // Seconds of the source the clip shows; 0 while end is not after start.
    float length() const;
    // The first and last timeline frame the clip covers.
    long long firstFrame(float fps) const;
    long long lastFrame(float fps) const;
    bool covers(long long timelineFrame, float fps) const;
    // The clip's own frame number at a timeline frame: an untrimmed clip shows its frame 1 on
    // its first timeline frame.
    long long frameAt(long long timelineFrame, float fps) const;
};
