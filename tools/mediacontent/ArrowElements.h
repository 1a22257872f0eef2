#pragma once

#include "Drawing.h"

// Arrows for pointing things out: straight ones in four directions, a curved and a double one.
class ArrowElements : public Drawing
{
public:
    ArrowElements();
};
