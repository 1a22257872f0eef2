/*
 * Probes filePath for its length: 3.25 seconds becomes 3250 ms plus its short time text.
 */
#include "easymode/MAudio.h"

#include "project/MTimelineUtils.h"
#include "shell/SharedUtils.h"

void MAudio::updateDuration()
{
    durationMs = qint64(MTimelineUtils::getMediaDuration(filePath) * 1000.0f);
    durationText = msToShortTimeString(durationMs, true);
}
