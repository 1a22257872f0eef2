/*
 * Builds the control points of a curve. Every constructor forwards to the three-argument one,
 * which stores the coordinate, interpolation and handle type and then resets both handles to the
 * default ease shape. Handles set before construction therefore never survive it; a caller wanting
 * other handles sets them afterwards.
 */
#include "model/MPoint.h"

// A Bezier point with value 0 at frame 1.
MPoint::MPoint()
    : MPoint(Coordinate(1.0, 0.0), BEZIER, AUTO)
{
}

MPoint::MPoint(float y)
    : MPoint(Coordinate(1.0, y), CONSTANT, AUTO)
{
}

MPoint::MPoint(float x, float y)
    : MPoint(Coordinate(x, y), BEZIER, AUTO)
{
}

MPoint::MPoint(float x, float y, InterpolationType interpolation)
    : MPoint(Coordinate(x, y), interpolation, AUTO)
{
}

MPoint::MPoint(const Coordinate& co)
    : MPoint(co, BEZIER, AUTO)
{
}

MPoint::MPoint(const Coordinate& co, InterpolationType interpolation)
    : MPoint(co, interpolation, AUTO)
{
}

MPoint::MPoint(const Coordinate& co, InterpolationType interpolation, HandleType handleType)
    : co(co)
    , interpolation(interpolation)
    , handleType(handleType)
{
    Initialize_Handles();
}

void MPoint::Initialize_LeftHandle(float x, float y)
{
    leftHandle = Coordinate(x, y);
}

void MPoint::Initialize_RightHandle(float x, float y)
{
    rightHandle = Coordinate(x, y);
}

void MPoint::Initialize_Handles()
{
    Initialize_LeftHandle(0.5f, 1.0f);
    Initialize_RightHandle(0.5f, 0.0f);
}
