#pragma once

#include "Drawing.h"

// Plain shapes in soft colours: circle, rounded square, triangle, star, heart, diamond, hexagon
// and ring.
class ShapeElements : public Drawing
{
public:
    ShapeElements();
};
