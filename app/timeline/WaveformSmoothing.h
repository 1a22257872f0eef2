#pragma once

// Least-squares polynomial smoothing over a sliding window (Savitzky–Golay). Each function
// reads n values from `in` and writes n values to `out` (a different array) and allocates
// nothing. Outputs with enough neighbours on both sides use the centre row; the first and
// last outputs of the array use the edge rows, mirrored at the end. Arrays shorter than the
// window are copied unchanged (nothing is written for n < 1).

/// Straight line over 3 points; copies when n <= 2.
void smoothLinear3(const double* in, double* out, int n);
/// Straight line over 5 points; copies when n <= 4.
void smoothLinear5(const double* in, double* out, int n);
/// Straight line over 7 points; copies when n <= 6.
void smoothLinear7(const double* in, double* out, int n);
/// Quadratic over 5 points; copies when n <= 4.
void smoothQuadratic5(const double* in, double* out, int n);
/// Quadratic over 7 points; copies when n <= 6.
void smoothQuadratic7(const double* in, double* out, int n);
/// Cubic over 5 points; copies when n <= 4.
void smoothCubic5(const double* in, double* out, int n);
/// Cubic over 7 points; copies when n <= 6. The timeline's waveform uses this one.
void smoothCubic7(const double* in, double* out, int n);
