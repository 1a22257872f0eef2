#include "BassVoice.h"

#include <cmath>

#include "Chord.h"
#include "StereoBuffer.h"

namespace {

constexpr double kAttack = 0.01;
constexpr double kRelease = 0.12;

} // namespace

void BassVoice::play(StereoBuffer& out, double start, double length, int note, float level) const
{
    const double hz = Chord::frequency(note);
    const qint64 first = StereoBuffer::frameAt(start);
    const qint64 count = StereoBuffer::frameAt(length + kRelease);
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        double envelope = t < kAttack ? t / kAttack : 0.7 + 0.3 * std::exp(-(t - kAttack) / 0.25);
        if (t > length)
            envelope *= std::exp(-(t - length) / (kRelease / 4.0));
        const double x = 2.0 * M_PI * hz * t;
        const double wave = std::sin(x) + 0.35 * std::sin(2 * x) + 0.12 * std::sin(3 * x);
        out.add(first + n, float(wave * envelope) * level, 0.0f);
    }
}
