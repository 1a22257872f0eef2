#pragma once

#include "Drawing.h"

// Overlays that change the light over the whole picture: vignettes, light leaks, bokeh and
// falling snow. They are mostly translucent, the middle nearly clear.
class LightOverlays : public Drawing
{
public:
    LightOverlays();
};
