#pragma once

#include "shell/SharedUtils.h"

/// A fixed pixel size of the wizard's layout at the display's scale, truncated.
inline int scaledPixels(double pixels)
{
    return int(pixels * uiScale());
}
