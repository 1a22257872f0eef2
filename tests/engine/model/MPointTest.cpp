/*
 * Checks the default annotations of Coordinate and how each MPoint constructor places the point,
 * picks its interpolation and handle type, and sets the handles. It then checks that the handles
 * can be set and reset.
 */
#include <gtest/gtest.h>

#include "model/Coordinate.h"
#include "model/MPoint.h"

namespace {

TEST(Coordinate, AnnotationsStartAtTheirDefaults)
{
    // Only X and Y are given; the increasing flag, the repeat fraction and the delta start at
    // their defaults.
    const Coordinate c(2.5, -3.0);
    EXPECT_DOUBLE_EQ(c.X, 2.5);
    EXPECT_DOUBLE_EQ(c.Y, -3.0);
    EXPECT_TRUE(c.increasing);
    EXPECT_EQ(c.repeated.num, 1);
    EXPECT_EQ(c.repeated.den, 1);
    EXPECT_DOUBLE_EQ(c.delta, 0.0);

    const Coordinate origin;
    EXPECT_DOUBLE_EQ(origin.X, 0.0);
    EXPECT_DOUBLE_EQ(origin.Y, 0.0);
}

// Every point starts with its left handle at (0.5, 1) and its right handle at (0.5, 0).
void expectDefaultHandles(const MPoint& p)
{
    EXPECT_DOUBLE_EQ(p.leftHandle.X, 0.5);
    EXPECT_DOUBLE_EQ(p.leftHandle.Y, 1.0);
    EXPECT_DOUBLE_EQ(p.rightHandle.X, 0.5);
    EXPECT_DOUBLE_EQ(p.rightHandle.Y, 0.0);
}

TEST(MPoint, ConstructorsPlaceThePointAndSetDefaultHandles)
{
    struct Case
    {
        MPoint point;
        double x;
        double y;
        InterpolationType interpolation;
        HandleType handleType;
    };
    // A single value lands at X 1 with CONSTANT interpolation, and every other constructor
    // defaults to BEZIER. Only an explicit MANUAL changes the handle type from AUTO.
    const Case cases[] = {
        {MPoint(), 1, 0, BEZIER, AUTO},
        {MPoint(4.5f), 1, 4.5, CONSTANT, AUTO},
        {MPoint(3.0f, 7.0f), 3, 7, BEZIER, AUTO},
        {MPoint(3.0f, 7.0f, LINEAR), 3, 7, LINEAR, AUTO},
        {MPoint(Coordinate(2, 9)), 2, 9, BEZIER, AUTO},
        {MPoint(Coordinate(2, 9), CONSTANT), 2, 9, CONSTANT, AUTO},
        {MPoint(Coordinate(2, 9), LINEAR, MANUAL), 2, 9, LINEAR, MANUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "point (" << c.x << ", " << c.y << ")");
        EXPECT_DOUBLE_EQ(c.point.co.X, c.x);
        EXPECT_DOUBLE_EQ(c.point.co.Y, c.y);
        EXPECT_EQ(c.point.interpolation, c.interpolation);
        EXPECT_EQ(c.point.handleType, c.handleType);
        expectDefaultHandles(c.point);
    }
}

TEST(MPoint, HandlesCanBeSetAndReset)
{
    MPoint p(5.0f, 5.0f);
    p.Initialize_LeftHandle(0.25f, 0.75f);
    p.Initialize_RightHandle(0.1f, 0.2f);
    EXPECT_DOUBLE_EQ(p.leftHandle.X, 0.25);
    EXPECT_DOUBLE_EQ(p.leftHandle.Y, 0.75);
    // The right handle is compared as a float because 0.1f widened to double does not equal 0.1.
    EXPECT_FLOAT_EQ(static_cast<float>(p.rightHandle.X), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(p.rightHandle.Y), 0.2f);
    // Initialize_Handles puts both handles back to their defaults.
    p.Initialize_Handles();
    expectDefaultHandles(p);
}

} // namespace
