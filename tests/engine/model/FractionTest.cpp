/*
 * Checks Fraction's conversions, reduction and reciprocal through its public num and den fields.
 * The rounding and reduction rules sit in parameter tables, so each row reports as its own test.
 * The cases pin the edge rules: a zero denominator gives an infinity or NaN as a floating value
 * and saturates as an int, and after reduction the sign ends up in the numerator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Fraction.h"

namespace {

struct ToIntCase
{
    int num;
    int den;
    int expected;
};

// Lets a failing parameterised case print as num/den instead of as raw bytes.
void PrintTo(const ToIntCase& c, std::ostream* os)
{
    *os << c.num << "/" << c.den;
}

class FractionToInt : public ::testing::TestWithParam<ToIntCase>
{
};

TEST_P(FractionToInt, RoundsHalvesAwayFromZero)
{
    const ToIntCase c = GetParam();
    EXPECT_EQ(Fraction(c.num, c.den).ToInt(), c.expected);
}

// 30000/1001 is 29.97 and rounds to 30. 5/2 is exactly 2.5 and goes to 3, and -5/2 goes to -3
// whichever part holds the minus. 7/3, at 2.33, drops to 2.
INSTANTIATE_TEST_SUITE_P(Rates, FractionToInt,
                         ::testing::Values(ToIntCase{30000, 1001, 30}, ToIntCase{2997, 100, 30},
                                           ToIntCase{5, 2, 3}, ToIntCase{-5, 2, -3}, ToIntCase{5, -2, -3},
                                           ToIntCase{7, 3, 2}, ToIntCase{-7, 3, -2}, ToIntCase{24, 1, 24},
                                           ToIntCase{0, 5, 0}));

TEST(Fraction, DefaultIsOneOverOneAndConstructorKeepsValues)
{
    const Fraction defaulted;
    EXPECT_EQ(defaulted.num, 1);
    EXPECT_EQ(defaulted.den, 1);

    // The constructor does not reduce: 640/480 stays as given until Reduce is called.
    const Fraction unreduced(640, 480);
    EXPECT_EQ(unreduced.num, 640);
    EXPECT_EQ(unreduced.den, 480);
}

TEST(Fraction, FloatingConversions)
{
    EXPECT_FLOAT_EQ(Fraction(30000, 1001).ToFloat(), 30000.0f / 1001.0f);
    EXPECT_DOUBLE_EQ(Fraction(30000, 1001).ToDouble(), 30000.0 / 1001.0);
    EXPECT_TRUE(std::isinf(Fraction(7, 0).ToDouble()));
    EXPECT_TRUE(std::isnan(Fraction(0, 0).ToFloat()));
}

TEST(Fraction, ToIntOfZeroDenominatorSaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(Fraction(7, 0).ToInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Fraction(-7, 0).ToInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(Fraction(0, 0).ToInt(), 0);
}

struct ReduceCase
{
    int num;
    int den;
    int gcd;
    int reducedNum;
    int reducedDen;
};

void PrintTo(const ReduceCase& c, std::ostream* os)
{
    *os << c.num << "/" << c.den;
}

class FractionReduce : public ::testing::TestWithParam<ReduceCase>
{
};

TEST_P(FractionReduce, DividesByEuclidsDivisor)
{
    const ReduceCase c = GetParam();
    Fraction f(c.num, c.den);
    EXPECT_EQ(f.GreatestCommonDenominator(), c.gcd);
    f.Reduce();
    EXPECT_EQ(f.num, c.reducedNum);
    EXPECT_EQ(f.den, c.reducedDen);
}

// A negative denominator yields a negative divisor, -2 for 4/-6, so dividing moves the sign up to
// give -2/3. Zero over n reduces to 0/1, and n over zero reduces to 1/0.
INSTANTIATE_TEST_SUITE_P(Values, FractionReduce,
                         ::testing::Values(ReduceCase{640, 480, 160, 4, 3}, ReduceCase{-4, 6, 2, -2, 3},
                                           ReduceCase{4, -6, -2, -2, 3}, ReduceCase{7, 0, 7, 1, 0},
                                           ReduceCase{0, 5, 5, 0, 1}, ReduceCase{30000, 1001, 1, 30000, 1001}));

TEST(Fraction, ReductionOfZeroOverZeroLeavesItAlone)
{
    Fraction f(0, 0);
    f.Reduce();
    EXPECT_EQ(f.num, 0);
    EXPECT_EQ(f.den, 0);
}

// Reciprocal returns the swapped fraction and leaves the receiver untouched.
TEST(Fraction, ReciprocalIsANewValue)
{
    const Fraction rate(24, 1);
    const Fraction period = rate.Reciprocal();
    EXPECT_EQ(period.num, 1);
    EXPECT_EQ(period.den, 24);
    EXPECT_EQ(rate.num, 24);
    EXPECT_EQ(rate.den, 1);
}

} // namespace
