#pragma once

#include "Drawing.h"

// Overlays that frame the video: borders, a film strip, cinema bars, a camera viewfinder and
// borders of small hearts and stars. The middle stays transparent.
class FrameOverlays : public Drawing
{
public:
    FrameOverlays();
};
