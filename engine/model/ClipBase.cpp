#include "model/ClipBase.h"

#include <algorithm>
#include <cmath>

void ClipBase::SetMaxSize(int width, int height)
{
    maxWidth = width;
    maxHeight = height;
}

long long ClipBase::firstTimelineFrame(float fps) const
{
    return static_cast<int>(std::round(position * fps) + 1.0f);
}

long long ClipBase::lastTimelineFrame(float fps) const
{
    return static_cast<int>(std::round((position + std::max(end - start, 0.0f)) * fps));
}

long long ClipBase::clipFrameAt(long long timelineFrame, float fps) const
{
    return static_cast<int>(static_cast<int>(start * fps + 1.0f) + (timelineFrame - firstTimelineFrame(fps)));
}
