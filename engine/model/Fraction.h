#pragma once

// A rational number: frame rates, time bases and pixel ratios. Never reduced behind the
// caller's back; the sign sits wherever the arithmetic left it.
class Fraction
{
public:
    Fraction();
    Fraction(int num, int den);

    float ToFloat() const;
    double ToDouble() const;
    // Nearest integer, halves away from zero (29.97 fps counts as 30).
    int ToInt() const;

    // Euclid on the signed values with the truncating remainder; a zero denominator gives
    // the numerator.
    int GreatestCommonDenominator() const;
    void Reduce();
    Fraction Reciprocal() const;

    int num;
    int den;
};
