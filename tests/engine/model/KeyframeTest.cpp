/*
 * Exercises Keyframe as a set of points kept sorted by X, plus a per-frame value table that is
 * rebuilt whenever the points change. Helpers build a keyframe from point specs in call order and
 * read back its table or its point coordinates by index, so the tests compare whole vectors. A
 * table holds one entry per whole frame from 0 to the last point's X, and each segment is shaped
 * by the interpolation of the point that ends it. Reads beyond either end are clamped, and the
 * error paths answer a (-1, -1) point and write to the log, which LogCapture collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "model/Keyframe.h"

namespace {

struct PointSpec
{
    double x;
    double y;
    InterpolationType type;
};

// Points go in through AddPoint in the order given, so the specs need not be sorted.
Keyframe makeKeyframe(const std::vector<PointSpec>& points)
{
    Keyframe keyframe;
    for (const PointSpec& p : points)
        keyframe.AddPoint(p.x, p.y, p.type);
    return keyframe;
}

// Reads every table entry, frame 0 included, so the result's size is GetLength().
std::vector<double> tableOf(Keyframe& keyframe)
{
    std::vector<double> values;
    for (long long i = 0; i < keyframe.GetLength(); ++i)
        values.push_back(keyframe.GetValue(i));
    return values;
}

std::vector<double> pointXs(Keyframe& keyframe)
{
    std::vector<double> xs;
    for (long long i = 0; i < keyframe.GetCount(); ++i)
        xs.push_back(keyframe.GetPoint(i).co.X);
    return xs;
}

std::vector<double> pointYs(Keyframe& keyframe)
{
    std::vector<double> ys;
    for (long long i = 0; i < keyframe.GetCount(); ++i)
        ys.push_back(keyframe.GetPoint(i).co.Y);
    return ys;
}

TEST(Keyframe, SingleValueIsFlatEverywhere)
{
    Keyframe keyframe(0.8);
    ASSERT_EQ(keyframe.GetCount(), 1);
    EXPECT_DOUBLE_EQ(keyframe.GetPoint(0).co.X, 1.0);
    EXPECT_EQ(keyframe.GetPoint(0).interpolation, CONSTANT);
    EXPECT_EQ(keyframe.GetLength(), 1);
    // The value is kept as a float, so reads equal 0.8f widened to double rather than the double
    // 0.8.
    const double stored = static_cast<double>(0.8f);
    for (long long frame : {-5LL, 0LL, 1LL, 2LL, 1000LL}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(keyframe.GetValue(frame), stored);
        // The integer reads round 0.8 to 1, for negative and far frames alike.
        EXPECT_EQ(keyframe.GetInt(frame), 1);
        EXPECT_EQ(keyframe.GetLong(frame), 1);
    }
}

// With no points every read gives a neutral answer instead of failing: zero values, increasing, a
// 1/1 repeat and no delta.
TEST(Keyframe, EmptyTableAnswersNeutralValues)
{
    Keyframe keyframe;
    EXPECT_EQ(keyframe.GetLength(), 0);
    EXPECT_EQ(keyframe.GetValue(3), 0.0);
    EXPECT_EQ(keyframe.GetInt(3), 0);
    EXPECT_EQ(keyframe.GetLong(3), 0);
    EXPECT_TRUE(keyframe.IsIncreasing(3));
    EXPECT_EQ(keyframe.GetRepeatFraction(3).num, 1);
    EXPECT_EQ(keyframe.GetRepeatFraction(3).den, 1);
    EXPECT_EQ(keyframe.GetDelta(3), 0.0);
}

struct TableCase
{
    std::string name;
    std::vector<PointSpec> points;
    std::vector<double> table;
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyframeTable : public ::testing::TestWithParam<TableCase>
{
};

// Entries are compared within 1e-9 because Bezier entries are not exact.
TEST_P(KeyframeTable, HoldsOneValuePerFrame)
{
    const TableCase& c = GetParam();
    Keyframe keyframe = makeKeyframe(c.points);
    const std::vector<double> table = tableOf(keyframe);
    ASSERT_EQ(table.size(), c.table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_NEAR(table[i], c.table[i], 1e-9) << "entry " << i;
}

// The last point's X sets the size: points at 1 and 11 give twelve entries, with entry 0 copying
// frame 1. A CONSTANT end point holds the previous value until its own frame. In MixedKinds, for
// example, the segment from 3 to 5 stays at 4 until frame 5. The name generator labels each test
// with its case name.
INSTANTIATE_TEST_SUITE_P(
    Interpolations, KeyframeTable,
    ::testing::Values(
        TableCase{"Linear", {{1, 0, LINEAR}, {11, 10, LINEAR}}, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        TableCase{"Constant", {{1, 0, LINEAR}, {11, 10, CONSTANT}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}},
        TableCase{"LinearUpAndDown", {{1, 1, LINEAR}, {5, 5, LINEAR}, {9, 1, LINEAR}}, {1, 1, 2, 3, 4, 5, 4, 3, 2, 1}},
        TableCase{"ConstantSegmentsInARow",
                  {{1, 2, LINEAR}, {4, 5, CONSTANT}, {6, 1, CONSTANT}},
                  {2, 2, 2, 2, 5, 5, 1}},
        // Frames before a late first point hold its value.
        TableCase{"LateFirstPoint", {{3, 0, LINEAR}, {5, 4, LINEAR}}, {0, 0, 0, 0, 2, 4}},
        // Each frame takes the curve's value at the last sample that still rounds to it.
        TableCase{"Bezier", {{1, 0, BEZIER}, {3, 10, BEZIER}}, {0, 0.8715251690458301, 8.174305033809167, 10}},
        // The second segment starts after the frame the first one ended on.
        TableCase{"BezierTwoSegments",
                  {{1, 0, BEZIER}, {3, 10, BEZIER}, {5, 0, BEZIER}},
                  {0, 0.8715251690458301, 8.174305033809167, 10, 1.8256949661908324, 0}},
        TableCase{"MixedKinds",
                  {{1, 0, LINEAR}, {3, 4, LINEAR}, {5, 10, CONSTANT}},
                  {0, 0, 2, 4, 4, 10}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// Points at 1, 3 and 7 give a table of eight entries. The whole frames 3 and 7 land exactly on the
// point values, with no rounding error.
TEST(Keyframe, BezierEndsExactlyOnItsPointsAtWholeFrames)
{
    Keyframe keyframe = makeKeyframe({{1, 0, BEZIER}, {3, 10, BEZIER}, {7, -2, BEZIER}});
    ASSERT_EQ(keyframe.GetLength(), 8);
    EXPECT_EQ(keyframe.GetValue(3), 10.0);
    EXPECT_EQ(keyframe.GetValue(7), -2.0);
    for (long long frame = 0; frame < 8; ++frame) {
        // An ease-in-out curve between two points stays inside their range.
        EXPECT_GE(keyframe.GetValue(frame), -2.0) << frame;
        EXPECT_LE(keyframe.GetValue(frame), 10.0) << frame;
    }
}

// Frame 50 lies past the last entry and reads the last value; frame -3 reads the first.
TEST(Keyframe, ReadsOutsideTheTableAreClamped)
{
    Keyframe keyframe = makeKeyframe({{1, 0, LINEAR}, {11, 10, LINEAR}});
    EXPECT_EQ(keyframe.GetValue(50), 10.0);
    EXPECT_EQ(keyframe.GetInt(50), 10);
    EXPECT_EQ(keyframe.GetValue(-3), 0.0);
}

// Going from -2.5 to 2.5 over two frames puts 0 in the middle, and both ends are halves that round
// away from zero.
TEST(Keyframe, IntegerReadsRoundHalvesAwayFromZero)
{
    Keyframe keyframe = makeKeyframe({{1, -2.5, LINEAR}, {3, 2.5, LINEAR}});
    EXPECT_EQ(keyframe.GetInt(1), -3);
    EXPECT_EQ(keyframe.GetInt(2), 0);
    EXPECT_EQ(keyframe.GetInt(3), 3);
    EXPECT_EQ(keyframe.GetLong(3), 3);
}

// IsIncreasing looks at the change to the next frame: frame 4 rises to 5 and frame 5 falls to 4.
// GetDelta gives the change from the frame before, such as 4 minus 5 at frame 6, while frame 1
// reports its own value, 1.
TEST(Keyframe, AnnotationsFollowTheRoundedValues)
{
    Keyframe keyframe = makeKeyframe({{1, 1, LINEAR}, {5, 5, LINEAR}, {9, 1, LINEAR}});
    EXPECT_TRUE(keyframe.IsIncreasing(4));
    EXPECT_FALSE(keyframe.IsIncreasing(5));
    EXPECT_FALSE(keyframe.IsIncreasing(9)); // the last entry keeps the direction it was going
    EXPECT_EQ(keyframe.GetDelta(1), 1.0);
    EXPECT_EQ(keyframe.GetDelta(6), -1.0);
}

// Each frame in a run of equal values gets its place over the run length: the three 1s read 1/3,
// 2/3 and 3/3, and the lone 3 reads 1/1. Flat frames count as increasing when their run ends in a
// rise.
TEST(Keyframe, RepeatFractionCountsPositionWithinARun)
{
    // Entries 1..4: 1, 1, 1, 3.
    Keyframe keyframe = makeKeyframe({{1, 1, LINEAR}, {4, 3, CONSTANT}});
    const int expected[][2] = {{1, 3}, {2, 3}, {3, 3}, {1, 1}};
    for (int frame = 1; frame <= 4; ++frame) {
        const Fraction repeat = keyframe.GetRepeatFraction(frame);
        EXPECT_EQ(repeat.num, expected[frame - 1][0]) << frame;
        EXPECT_EQ(repeat.den, expected[frame - 1][1]) << frame;
        EXPECT_TRUE(keyframe.IsIncreasing(frame)) << frame;
    }
    EXPECT_EQ(keyframe.GetDelta(2), 0.0);
    EXPECT_EQ(keyframe.GetDelta(4), 2.0);

    Keyframe falling = makeKeyframe({{1, 5, LINEAR}, {3, 2, CONSTANT}});
    // The entries 5, 5, 2 read as not increasing at both the flat start and the last frame, and
    // the drop shows as a delta of -3 at frame 3.
    EXPECT_FALSE(falling.IsIncreasing(1));
    EXPECT_FALSE(falling.IsIncreasing(3));
    EXPECT_EQ(falling.GetDelta(3), -3.0);
}

// Inserting in the order 9, 1, 5 still yields sorted points.
TEST(Keyframe, PointsStaySortedAndAPointAtTheSameFrameReplacesTheOld)
{
    Keyframe keyframe;
    keyframe.AddPoint(9, 1);
    keyframe.AddPoint(1, 0);
    keyframe.AddPoint(5, 3);
    EXPECT_EQ(pointXs(keyframe), (std::vector<double>{1, 5, 9}));

    // A second AddPoint at X 5 overwrites Y 3 with 8 instead of adding a fourth point.
    keyframe.AddPoint(5, 8);
    EXPECT_EQ(keyframe.GetCount(), 3);
    EXPECT_EQ(pointYs(keyframe), (std::vector<double>{0, 8, 1}));
}

TEST(Keyframe, ChangingPointsRebuildsTheTable)
{
    Keyframe keyframe = makeKeyframe({{1, 0, LINEAR}, {3, 2, LINEAR}});
    EXPECT_EQ(keyframe.GetValue(3), 2.0);
    // Replacing the end point with Y 6 makes frame 2 the midpoint, 3.
    keyframe.AddPoint(3, 6, LINEAR);
    EXPECT_EQ(keyframe.GetValue(2), 3.0);
    // The long long argument picks RemovePoint by index, here the point at X 3. With only the
    // first point left, the table shrinks to one entry and frame 2 clamps to 0.
    keyframe.RemovePoint(1LL);
    EXPECT_EQ(keyframe.GetLength(), 1);
    EXPECT_EQ(keyframe.GetValue(2), 0.0);
}

TEST(Keyframe, UpdatePointReplacesAndReorders)
{
    Keyframe keyframe = makeKeyframe({{1, 0, LINEAR}, {5, 5, LINEAR}});
    // UpdatePoint swaps the point at index 0 for one at X 9 and then re-sorts, so the old second
    // point moves to index 0.
    keyframe.UpdatePoint(0, MPoint(9.0f, 3.0f, LINEAR));
    EXPECT_EQ(pointXs(keyframe), (std::vector<double>{5, 9}));
    EXPECT_EQ(pointYs(keyframe), (std::vector<double>{5, 3}));
}

TEST(Keyframe, BadIndexesAndMissingPointsAreLoggedAndIgnored)
{
    Keyframe keyframe = makeKeyframe({{1, 0, LINEAR}, {5, 5, LINEAR}});
    LogCapture log;

    // Index -1 and index 2, one past the last of two points, both land on the error point.
    MPoint& error = keyframe.GetPoint(-1);
    EXPECT_EQ(error.co.X, -1.0);
    EXPECT_EQ(error.co.Y, -1.0);
    EXPECT_TRUE(log.contains("Keyframe::GetPoint error index: "));
    error.co.X = 42; // a caller writing through the error point must not spoil the next one
    EXPECT_EQ(keyframe.GetPoint(2).co.X, -1.0);

    // FindIndex needs both X and Y to match: the point at X 5 holds Y 5, so Y 4 is not found.
    EXPECT_EQ(keyframe.FindIndex(MPoint(5.0f, 4.0f)), -1);
    EXPECT_TRUE(log.contains("Keyframe::AddPoint error p_x: "));

    // An out-of-range index and an absent point only log; the count stays at two.
    keyframe.RemovePoint(7LL);
    EXPECT_TRUE(log.contains("Keyframe::RemovePoint error index: "));
    keyframe.RemovePoint(MPoint(5.0f, 4.0f));
    EXPECT_TRUE(log.contains("Keyframe::RemovePoint error p_x: "));
    EXPECT_EQ(keyframe.GetCount(), 2);

    // A point whose X and Y both match is found at index 1 and can be removed.
    EXPECT_EQ(keyframe.FindIndex(MPoint(5.0f, 5.0f)), 1);
    keyframe.RemovePoint(MPoint(5.0f, 5.0f));
    EXPECT_EQ(keyframe.GetCount(), 1);
}

TEST(Keyframe, ScalePointsKeepsTheFirstAndRoundsTheRest)
{
    Keyframe doubled = makeKeyframe({{1, 0, LINEAR}, {3, 1, LINEAR}, {5, 2, LINEAR}});
    // ScalePoints multiplies each X after the first: 3 and 5 become 6 and 10, so the table grows
    // to 11 entries.
    doubled.ScalePoints(2);
    EXPECT_EQ(pointXs(doubled), (std::vector<double>{1, 6, 10}));
    EXPECT_EQ(doubled.GetLength(), 11);

    Keyframe halves = makeKeyframe({{1, 0, LINEAR}, {2, 1, LINEAR}, {6, 2, LINEAR}});
    // 2 times 1.25 is 2.5 and 6 times 1.25 is 7.5; both round up, to 3 and 8.
    halves.ScalePoints(1.25);
    EXPECT_EQ(pointXs(halves), (std::vector<double>{1, 3, 8}));
}

TEST(Keyframe, FlipPointsRunsTheValuesBackwards)
{
    Keyframe keyframe = makeKeyframe({{1, 0, LINEAR}, {5, 2, LINEAR}, {9, 7, CONSTANT}});
    EXPECT_EQ(keyframe.GetValue(9), 7.0);
    // FlipPoints keeps each X and each interpolation in place and reverses the Ys, so 0, 2, 7
    // become 7, 2, 0.
    keyframe.FlipPoints();
    EXPECT_EQ(pointXs(keyframe), (std::vector<double>{1, 5, 9}));
    EXPECT_EQ(pointYs(keyframe), (std::vector<double>{7, 2, 0}));
    EXPECT_EQ(keyframe.GetPoint(2).interpolation, CONSTANT);
    EXPECT_EQ(keyframe.GetValue(9), 0.0);
    // The segment from 5 to 9 is still CONSTANT, so frame 8 holds 2 until the value 0 at frame 9.
    EXPECT_EQ(keyframe.GetValue(8), 2.0);
}

TEST(Keyframe, GetClosestPoint)
{
    Keyframe keyframe = makeKeyframe({{2, 20, LINEAR}, {5, 50, LINEAR}, {9, 90, LINEAR}});
    struct Case
    {
        double queryX;
        bool useLeft;
        double expectedX;
    };
    // Without useLeft the answer is the first point at or after the query, so 6 gives 9. With
    // useLeft it is the last point strictly before the query, so 5 gives 2.
    const Case cases[] = {
        {5, false, 5},  {6, false, 9}, {0.5, false, 2},
        {10, false, 9}, // beyond the last point: the last point
        {5, true, 2},   {10, true, 9},
        {1, true, 2},   // nothing to the left of a query at or below 1: the first point
        {2, true, 9},   // nothing to the left of a later query: the last point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "query " << c.queryX << " useLeft " << c.useLeft);
        EXPECT_EQ(keyframe.GetClosestPoint(MPoint(static_cast<float>(c.queryX), 0.0f), c.useLeft).co.X, c.expectedX);
    }
    // useLeft defaults to false, so 7 looks rightwards and finds 9.
    EXPECT_EQ(keyframe.GetClosestPoint(MPoint(7.0f, 0.0f)).co.X, 9.0);

    Keyframe early = makeKeyframe({{-3, 0, LINEAR}, {0, 1, LINEAR}});
    EXPECT_EQ(early.GetClosestPoint(MPoint(1.0f, 0.0f)).co.X, -3.0);

    // An empty keyframe answers the (-1, -1) point.
    Keyframe empty;
    const MPoint none = empty.GetClosestPoint(MPoint(3.0f, 0.0f));
    EXPECT_EQ(none.co.X, -1.0);
    EXPECT_EQ(none.co.Y, -1.0);
}

TEST(Keyframe, PreviousMaxAndContains)
{
    Keyframe keyframe = makeKeyframe({{1, 4, LINEAR}, {5, 9, LINEAR}, {9, 9, LINEAR}});
    EXPECT_EQ(keyframe.GetPreviousPoint(MPoint(5.0f, 9.0f)).co.X, 1.0);
    // The previous point of the first point is the first point itself.
    EXPECT_EQ(keyframe.GetPreviousPoint(MPoint(1.0f, 4.0f)).co.X, 1.0);
    {
        // A point whose X and Y do not both match any point gives X -1 and a log line, which the
        // scoped capture catches.
        LogCapture log;
        EXPECT_EQ(keyframe.GetPreviousPoint(MPoint(5.0f, 1.0f)).co.X, -1.0);
    }

    EXPECT_EQ(keyframe.GetMaxPoint().co.X, 9.0); // the later of two equal maxima

    // Contains matches on X alone, so Y 123 at X 5 still counts.
    EXPECT_TRUE(keyframe.Contains(MPoint(5.0f, 123.0f)));
    EXPECT_FALSE(keyframe.Contains(MPoint(6.0f, 9.0f)));

    // With every Y below -1 the result has X -1, and an empty keyframe gives Y -1.
    Keyframe low = makeKeyframe({{1, -4, LINEAR}, {5, -2, LINEAR}});
    EXPECT_EQ(low.GetMaxPoint().co.X, -1.0);
    EXPECT_EQ(Keyframe().GetMaxPoint().co.Y, -1.0);
}

TEST(Keyframe, CopiesAreIndependent)
{
    Keyframe original = makeKeyframe({{1, 0, LINEAR}, {3, 2, LINEAR}});
    Keyframe copy = original;
    // Changing the copy's end point leaves the original's table alone.
    copy.AddPoint(3, 8, LINEAR);
    EXPECT_EQ(original.GetValue(3), 2.0);
    EXPECT_EQ(copy.GetValue(3), 8.0);
}

TEST(Keyframe, BernsteinWeights)
{
    Keyframe keyframe;
    // Ni(3, i) is the binomial coefficient: 3 for i = 1 and 1 for i = 3.
    EXPECT_EQ(keyframe.Ni(3, 1), 3.0);
    EXPECT_EQ(keyframe.Ni(3, 3), 1.0);
    EXPECT_EQ(keyframe.Bernstein(3, 0, 0.0), 1.0);
    EXPECT_EQ(keyframe.Bernstein(3, 3, 1.0), 1.0);
    EXPECT_EQ(keyframe.Bernstein(3, 0, 1.0), 0.0);
    // The four cubic Bernstein weights at any t add up to 1.
    for (double t : {0.0, 0.25, 0.5, 0.9}) {
        double sum = 0.0;
        for (int i = 0; i <= 3; ++i)
            sum += keyframe.Bernstein(3, i, t);
        EXPECT_NEAR(sum, 1.0, 1e-12) << t;
    }
}

TEST(Keyframe, PrintValuesWritesOneTabbedLinePerFrame)
{
    Keyframe keyframe = makeKeyframe({{1, 1, LINEAR}, {3, 3, LINEAR}});
    ::testing::internal::CaptureStdout();
    keyframe.PrintValues();
    const std::string output = ::testing::internal::GetCapturedStdout();
    // PrintValues writes a header and then frames 1 to the last, skipping entry 0. Values have
    // four decimals and the flag prints as 1.
    EXPECT_EQ(output,
              "Frame Number (X)\tValue (Y)\tIs Increasing\tRepeat Numerator\tRepeat Denominator\t"
              "Delta (Y Difference)\n"
              "1\t1.0000\t1\t1\t1\t1.0000\n"
              "2\t2.0000\t1\t1\t1\t1.0000\n"
              "3\t3.0000\t1\t1\t1\t1.0000\n");

    ::testing::internal::CaptureStdout();
    // PrintPoints writes each point's X and Y to four decimals, tab separated, one point per line.
    keyframe.PrintPoints();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1.0000\t1.0000\n3.0000\t3.0000\n");
}

} // namespace
