#pragma once

#include <cstdint>

#include "model/Coordinate.h"

// How the segment that ends at a point is filled.
enum InterpolationType : std::int32_t {
    BEZIER = 0,
    LINEAR = 1,
    // The left point's value held, the right point's value on the segment's last frame.
    CONSTANT = 2,
};

// Stored with every point for the editors; the curve arithmetic never looks at it.
enum HandleType : std::int32_t {
    AUTO = 0,
    MANUAL = 1,
};

// One control point of a Keyframe curve.
class MPoint
{
public:
    MPoint();
    // A point at frame 1 that holds its value: a curve made of it alone is flat.
    explicit MPoint(float y);
    MPoint(float x, float y);
    MPoint(float x, float y, InterpolationType interpolation);
    explicit MPoint(const Coordinate& co);
    MPoint(const Coordinate& co, InterpolationType interpolation);
    MPoint(const Coordinate& co, InterpolationType interpolation, HandleType handleType);

    void Initialize_LeftHandle(float x, float y);
    void Initialize_RightHandle(float x, float y);
    // Both handles at the segment's middle X, flat at their ends: an ease-in-out Bezier.
    void Initialize_Handles();

    // X is a frame number, Y the value.
    Coordinate co;
    // In fractions of the segment ending here (X of its width, Y of its height), measured from
    // the segment's left point.
    Coordinate leftHandle;
    // In fractions of the segment starting here, measured from this point.
    Coordinate rightHandle;
    InterpolationType interpolation;
    HandleType handleType;
};
