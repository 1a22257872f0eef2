#include "model/Fraction.h"

#include <cmath>
#include <limits>

Fraction::Fraction()
    : num(1)
    , den(1)
{
}

Fraction::Fraction(int num, int den)
    : num(num)
    , den(den)
{
}

float Fraction::ToFloat() const
{
    return static_cast<float>(num) / static_cast<float>(den);
}

double Fraction::ToDouble() const
{
    return static_cast<double>(num) / static_cast<double>(den);
}

int Fraction::ToInt() const
{
    // A zero denominator gives an infinity or NaN, whose conversion to int would be undefined:
    // saturate instead, and call NaN zero.
    const double rounded = std::round(ToDouble());
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int Fraction::GreatestCommonDenominator() const
{
    int r = num;
    int a = den;
    while (a != 0) {
        const int next = r % a;
        r = a;
        a = next;
    }
    return r;
}

void Fraction::Reduce()
{
    const int divisor = GreatestCommonDenominator();
    // Only 0/0 has no common divisor; it stays as it is.
    if (divisor == 0)
        return;
    num /= divisor;
    den /= divisor;
}

Fraction Fraction::Reciprocal() const
{
    return Fraction(den, num);
}
