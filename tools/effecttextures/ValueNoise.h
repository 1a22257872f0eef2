#pragma once

#include <cstdint>

// Deterministic noise of our own (no library generator, whose sequences differ between
// implementations), so the painted pictures come out the same on every machine.
class ValueNoise
{
public:
    explicit ValueNoise(uint64_t seed);

    // A number in [0, 1) for a lattice point.
    double lattice(int64_t x, int64_t y) const;
    // Smoothly interpolated lattice noise in [0, 1).
    double smooth(double x, double y) const;
    // Sum of `octaves` smooth layers, each at twice the frequency and half the weight; in [0, 1).
    double fractal(double x, double y, int octaves) const;
    // The next number of a plain sequence in [0, 1).
    double next();

private:
    uint64_t m_seed;
    uint64_t m_state;
};

// A seed from a text (the texture's file name), so every picture has its own noise.
uint64_t seedOf(const char* text);
