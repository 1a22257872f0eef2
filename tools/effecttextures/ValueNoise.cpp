/*
 * Deterministic hash noise. mix64 (the SplitMix64 finalizer) scrambles a 64-bit key, and unit
 * turns it into a double in [0,1). lattice hashes the seed with grid coordinates, smooth blends
 * four corner values, and fractal sums smooth layers. next() advances m_state only, so it never
 * changes the lattice values.
 */
#include "ValueNoise.h"

#include <cmath>

namespace {

uint64_t mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double unit(uint64_t bits)
{
    // 9007199254740992 is 2^53. Keeping the top 53 bits fills a double's mantissa exactly, so the
    // result stays below 1.
    return static_cast<double>(bits >> 11) / 9007199254740992.0;
}

double fade(double t)
{
    // Smoothstep 3t²−2t³ has zero slope at 0 and 1, which hides the seams between grid cells.
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

ValueNoise::ValueNoise(uint64_t seed)
    : m_seed(seed)
    , m_state(seed)
{
}

double ValueNoise::lattice(int64_t x, int64_t y) const
{
    const uint64_t key = m_seed ^ (static_cast<uint64_t>(x) * 0x9e3779b97f4a7c15ULL)
                         ^ (static_cast<uint64_t>(y) * 0xc2b2ae3d27d4eb4fULL);
    return unit(mix64(key));
}

double ValueNoise::smooth(double x, double y) const
{
    // floor, not truncation, so a negative coordinate such as -0.3 lands in cell -1 with a
    // fraction of 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int64_t ix = static_cast<int64_t>(fx);
    const int64_t iy = static_cast<int64_t>(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double bottom = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const double top = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return bottom + (top - bottom) * ty;
}

double ValueNoise::fractal(double x, double y, int octaves) const
{
    double sum = 0.0;
    // Weights run 0.5, 0.25 and so on; dividing by their total brings the sum back into [0,1).
    // Example: three octaves give a total of 0.875.
    double weight = 0.5;
    double total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * smooth(x, y);
        total += weight;
        x *= 2.0;
        y *= 2.0;
        weight *= 0.5;
    }
    return sum / total;
}

double ValueNoise::next()
{
    // The SplitMix64 counter step, which adds the golden-ratio increment.
    m_state += 0x9e3779b97f4a7c15ULL;
    return unit(mix64(m_state));
}

uint64_t seedOf(const char* text)
{
    // FNV-1a 64-bit: an offset basis, then an xor and a multiply by the FNV prime for each byte.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char* c = text; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001b3ULL;
    return hash;
}
