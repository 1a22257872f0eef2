/*
 * Answers frame questions by building a ClipTiming from the public fields on each call, without a
 * lock; Clip::timing() wraps currentTiming in its settings mutex.
 */
#include "model/ClipBase.h"

void ClipBase::SetMaxSize(int width, int height)
{
    maxWidth = width;
    maxHeight = height;
}

ClipTiming ClipBase::currentTiming() const
{
    return ClipTiming{position, layer, start, end};
}

long long ClipBase::firstTimelineFrame(float fps) const
{
    return currentTiming().firstFrame(fps);
}

long long ClipBase::lastTimelineFrame(float fps) const
{
    return currentTiming().lastFrame(fps);
}

long long ClipBase::clipFrameAt(long long timelineFrame, float fps) const
{
    return currentTiming().frameAt(timelineFrame, fps);
}
