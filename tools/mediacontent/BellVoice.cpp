#include "BellVoice.h"

#include <cmath>

#include "Chord.h"
#include "StereoBuffer.h"

void BellVoice::play(StereoBuffer& out, double start, int note, float level, float pan) const
{
    const double hz = Chord::frequency(note);
    const qint64 first = StereoBuffer::frameAt(start);
    // Seven decay times: the note has fallen below -60 dB where it is cut.
    const qint64 count = StereoBuffer::frameAt(m_decay * 7.0);
    constexpr double kAttack = 0.004;
    const StereoBuffer::Pan place(pan);
    // The decays advance by one factor per sample and the modulator turns as a unit phasor:
    // one sine call per sample, for the carrier.
    const double levelFall = std::exp(-1.0 / (m_decay * StereoBuffer::kRate));
    const double indexFall = std::exp(-1.0 / (m_decay * 0.4 * StereoBuffer::kRate));
    const double step = 2.0 * M_PI * hz * m_ratio / StereoBuffer::kRate;
    const double turnCos = std::cos(step), turnSin = std::sin(step);
    double c = 1.0, s = 0.0, decay = 1.0, indexDecay = 1.0;
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        const double envelope = t < kAttack ? t / kAttack : decay;
        if (t >= kAttack)
            decay *= levelFall;
        const double index = m_index * indexDecay + 0.15;
        indexDecay *= indexFall;
        const double wave = std::sin(2.0 * M_PI * hz * t + index * s);
        out.add(first + n, float(wave * envelope) * level, place);
        const double nextC = c * turnCos - s * turnSin;
        s = s * turnCos + c * turnSin;
        c = nextC;
    }
}
