#include "BellVoice.h"

#include <cmath>

#include "Chord.h"
#include "StereoBuffer.h"

void BellVoice::play(StereoBuffer& out, double start, int note, float level, float pan) const
{
    const double hz = Chord::frequency(note);
    const qint64 first = StereoBuffer::frameAt(start);
    const qint64 count = StereoBuffer::frameAt(m_decay * 5.0);
    constexpr double kAttack = 0.004;
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        const double envelope = t < kAttack ? t / kAttack : std::exp(-(t - kAttack) / m_decay);
        const double index = m_index * std::exp(-t / (m_decay * 0.4)) + 0.15;
        const double modulator = std::sin(2.0 * M_PI * hz * m_ratio * t);
        const double wave = std::sin(2.0 * M_PI * hz * t + index * modulator);
        out.add(first + n, float(wave * envelope) * level, pan);
    }
}
