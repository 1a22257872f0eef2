/*
 * Checks seven polynomial smoothing routines, each taking n input doubles and writing n smoothed
 * ones. Every case loops over kMembers, so one entry's window and fitted degree drive all the
 * checks. Polynomials up to that degree must come back unchanged at every index, and an
 * alternating signal must change. Inputs shorter than the window must be copied. Two routines also
 * have their edge and centre rows checked coefficient by coefficient.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "timeline/WaveformSmoothing.h"

namespace {

using SmoothFunction = void (*)(const double*, double*, int);

// One routine under test: its name for failure messages, its window width in samples, and the
// degree up to which its output must equal its input.
struct Member
{
    const char* name;
    SmoothFunction function;
    int window;
    int degree; // highest polynomial degree the fit reproduces
};

const Member kMembers[] = {
    {"smoothLinear3", smoothLinear3, 3, 1},       {"smoothLinear5", smoothLinear5, 5, 1},
    {"smoothLinear7", smoothLinear7, 7, 1},       {"smoothQuadratic5", smoothQuadratic5, 5, 2},
    {"smoothQuadratic7", smoothQuadratic7, 7, 2}, {"smoothCubic5", smoothCubic5, 5, 3},
    {"smoothCubic7", smoothCubic7, 7, 3},
};

// Sums coefficient d times x to the d for d up to degree, so degree must stay within 0..3; degree
// 2 at x = 4 gives 1.5 - 3 + 2 = 0.5.
double polynomial(int degree, double x)
{
    // Distinct coefficients so no term cancels another.
    const double coefficients[] = {1.5, -0.75, 0.125, -0.03125};
    double sum = 0;
    for (int d = 0; d <= degree; ++d)
        sum += coefficients[d] * std::pow(x, d);
    return sum;
}

} // namespace

TEST(WaveformSmoothingTest, EveryMemberReproducesPolynomialsOfItsDegreeAtEveryIndex)
{
    for (const Member& member : kMembers) {
        // The lengths are the shortest input that gets smoothed, one sample more, and a long run
        // where interior rows dominate; out starts at -1e9 so any index left unwritten fails.
        for (int n : {member.window, member.window + 1, 40}) {
            for (int degree = 0; degree <= member.degree; ++degree) {
                std::vector<double> in(n), out(n, -1e9);
                for (int i = 0; i < n; ++i)
                    in[i] = polynomial(degree, i);
                member.function(in.data(), out.data(), n);
                for (int i = 0; i < n; ++i)
                    EXPECT_NEAR(out[i], in[i], 1e-9)
                        << member.name << " n=" << n << " degree=" << degree << " index=" << i;
            }
        }
    }
}

TEST(WaveformSmoothingTest, ANoisyInputIsChangedSoTheTablesAreReallyApplied)
{
    // A polynomial one degree above the fit is not reproduced: the smoothing is not a copy.
    for (const Member& member : kMembers) {
        const int n = 20;
        std::vector<double> in(n), out(n);
        // Samples alternate +1 and -1, and no fit of degree 3 or less can follow a sign flip at
        // every sample; a routine that copied its input would give a difference of 0 and fail.
        for (int i = 0; i < n; ++i)
            in[i] = (i % 2 == 0) ? 1.0 : -1.0;
        member.function(in.data(), out.data(), n);
        double difference = 0;
        for (int i = 0; i < n; ++i)
            difference += std::fabs(out[i] - in[i]);
        EXPECT_GT(difference, 1.0) << member.name;
    }
}

TEST(WaveformSmoothingTest, InputsShorterThanTheWindowAreCopiedAndNothingIsWrittenForNone)
{
    for (const Member& member : kMembers) {
        for (int n = 0; n < member.window; ++n) {
            // Buffers of 8 exceed every window (at most 7), and out is filled with 99 so any write
            // at or past n shows, including n = 0.
            std::vector<double> in(8), out(8, 99.0);
            for (int i = 0; i < n; ++i)
                in[i] = i * 3.25 - 7;
            member.function(in.data(), out.data(), n);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(out[i], in[i]) << member.name << " n=" << n;
            for (int i = n; i < 8; ++i)
                EXPECT_EQ(out[i], 99.0) << member.name << " wrote past n=" << n;
        }
    }
}

TEST(WaveformSmoothingTest, Linear3OnThreeValuesUsesTheEdgeRowMirroredAndTheMean)
{
    const double in[] = {3.0, 9.0, 0.0};
    double out[3] = {};
    smoothLinear3(in, out, 3);
    // With inputs 3, 9, 0, the edge row 5, 2, -1 over 6 gives 5.5, the centre mean gives 4, and
    // the mirrored row gives (0 + 18 - 3) / 6 = 2.5.
    EXPECT_DOUBLE_EQ(out[0], (5 * 3.0 + 2 * 9.0 - 1 * 0.0) / 6);
    EXPECT_DOUBLE_EQ(out[1], (3.0 + 9.0 + 0.0) / 3);
    EXPECT_DOUBLE_EQ(out[2], (5 * 0.0 + 2 * 9.0 - 1 * 3.0) / 6);
}

TEST(WaveformSmoothingTest, Cubic7OnSevenValuesTakesEachRowOfTheTable)
{
    // A spike at one place shows which coefficient each output applied to it.
    const double rows[3][7] = {{39, 8, -4, -4, 1, 4, -2}, {8, 19, 16, 6, -4, -7, 4}, {-4, 16, 19, 12, 2, -4, 1}};
    const double centre[7] = {-2, 3, 6, 7, 6, 3, -2};
    for (int spike = 0; spike < 7; ++spike) {
        double in[7] = {};
        // With a spike of 42, each output equals its coefficient times 42, so the edge rows above
        // are coefficients scaled by 42; the centre row is doubled in the check, so it is scaled
        // by 21. The last three outputs read the first rows in reverse.
        in[spike] = 42.0;
        double out[7] = {};
        smoothCubic7(in, out, 7);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(out[k], rows[k][spike]) << "output " << k << " spike " << spike;
            EXPECT_DOUBLE_EQ(out[6 - k], rows[k][6 - spike]) << "output " << 6 - k << " spike " << spike;
        }
        EXPECT_DOUBLE_EQ(out[3], centre[spike] * 2) << "spike " << spike;
    }
}
