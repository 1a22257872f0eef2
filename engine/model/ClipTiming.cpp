/*
 * Turns a clip's placement into timeline and source frame numbers at a given rate.
 */
#include "model/ClipTiming.h"

#include <algorithm>
#include <cmath>

float ClipTiming::length() const
{
    return std::max(end - start, 0.0f);
}

long long ClipTiming::firstFrame(float fps) const
{
    // Position 2.0 s at 25 fps gives round(50) + 1 = 51. With 4 s of length, lastFrame gives
    // round(150) = 150, so the clip covers 100 frames.
    return static_cast<int>(std::round(position * fps) + 1.0f);
}

long long ClipTiming::lastFrame(float fps) const
{
    return static_cast<int>(std::round((position + length()) * fps));
}

bool ClipTiming::covers(long long timelineFrame, float fps) const
{
    return firstFrame(fps) <= timelineFrame && timelineFrame <= lastFrame(fps);
}

long long ClipTiming::frameAt(long long timelineFrame, float fps) const
{
    // Counted in 32 bits, as the clip's source frame numbers are.
    return static_cast<int>(static_cast<int>(start * fps + 1.0f) + (timelineFrame - firstFrame(fps)));
}
