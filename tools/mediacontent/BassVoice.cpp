#include "BassVoice.h"

#include <cmath>

#include "Chord.h"
#include "StereoBuffer.h"

namespace {

constexpr double kAttack = 0.01;
constexpr double kBassRelease = 0.12;

} // namespace

void BassVoice::play(StereoBuffer& out, double start, double length, int note, float level) const
{
    const double hz = Chord::frequency(note);
    const qint64 first = StereoBuffer::frameAt(start);
    const qint64 count = StereoBuffer::frameAt(length + kBassRelease);
    const StereoBuffer::Pan middle(0.0f);
    // The fundamental turns as a unit phasor; its harmonics follow from it
    // (sin 2x = 2 sin x cos x, sin 3x = 3 sin x - 4 sin^3 x), with no sine call per sample.
    const double step = 2.0 * M_PI * hz / StereoBuffer::kRate;
    const double turnCos = std::cos(step), turnSin = std::sin(step);
    double c = 1.0, s = 0.0;
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        double envelope = t < kAttack ? t / kAttack : 0.7 + 0.3 * std::exp(-(t - kAttack) / 0.25);
        if (t > length)
            envelope *= std::exp(-(t - length) / (kBassRelease / 7.0));
        const double wave = s + 0.35 * (2.0 * s * c) + 0.12 * (3.0 * s - 4.0 * s * s * s);
        out.add(first + n, float(wave * envelope) * level, middle);
        const double nextC = c * turnCos - s * turnSin;
        s = s * turnCos + c * turnSin;
        c = nextC;
    }
}
