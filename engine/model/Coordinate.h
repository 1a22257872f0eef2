#pragma once

#include "model/Fraction.h"

// An X/Y pair. As an entry of a Keyframe's value table it also carries the annotations that
// Keyframe::Process fills in; as a point position or a Bezier handle only X and Y mean anything.
class Coordinate
{
public:
    Coordinate();
    Coordinate(double x, double y);

    // Whether the curve's rounded value rises after this entry.
    bool increasing;
    // Position within a run of equal rounded values (numerator, from 1) and the run's length.
    Fraction repeated;
    // This entry's rounded value minus the previous entry's.
    double delta;
    double X;
    double Y;
};
