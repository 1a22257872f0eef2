/*
 * Builds one cycle of a soft harmonic wave at construction. Notes are played by reading that cycle
 * through two detuned oscillators with linear interpolation and adding both into a stereo buffer.
 */
#include "PadVoice.h"

#include <algorithm>
#include <cmath>

#include "Chord.h"
#include "StereoBuffer.h"

namespace {

constexpr int kTableSize = 4096;
constexpr int kHarmonics = 10;
constexpr double kPadRelease = 1.2;
constexpr double kDetuneCents = 7.0;

} // namespace

PadVoice::PadVoice()
    : m_table(kTableSize)
{
    for (int i = 0; i < kTableSize; ++i) {
        const double x = 2.0 * M_PI * i / kTableSize;
        double sum = 0.0;
        // Harmonics falling faster than a sawtooth's: bright enough to carry, never buzzy.
        for (int k = 1; k <= kHarmonics; ++k)
            sum += std::sin(k * x + 0.7 * k) / std::pow(k, 1.5);
        m_table[size_t(i)] = float(sum * 0.6);
    }
}

float PadVoice::lookup(double phase) const
{
    // Wraps any phase to its fraction, so 2.25 reads at index 1024, and the last index
    // interpolates towards index 0.
    const double at = (phase - std::floor(phase)) * kTableSize;
    const int i = int(at);
    const float f = float(at - i);
    return m_table[size_t(i)] * (1.0f - f) + m_table[size_t((i + 1) % kTableSize)] * f;
}

void PadVoice::play(StereoBuffer& out, double start, double length, int note, float level, float pan) const
{
    const double attack = std::min(0.8, length * 0.35);
    const double hz = Chord::frequency(note);
    // Seven cents is a factor of about 1.004; A is raised and B lowered by it.
    const double detune = std::pow(2.0, kDetuneCents / 1200.0);
    const qint64 first = StereoBuffer::frameAt(start);
    const qint64 count = StereoBuffer::frameAt(length + kPadRelease);
    double phaseA = 0.13, phaseB = 0.61;
    const double stepA = hz * detune / StereoBuffer::kRate, stepB = hz / detune / StereoBuffer::kRate;
    const StereoBuffer::Pan left(std::clamp(pan - 0.35f, -1.0f, 1.0f));
    const StereoBuffer::Pan right(std::clamp(pan + 0.35f, -1.0f, 1.0f));
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        // A sine-shaped swell over at most 0.8 s or 35% of the note. After the note, the level
        // decays exponentially with a time constant of 1.2/7 s and is about 0.0009 when the
        // release ends.
        double envelope = t < attack ? std::sin(0.5 * M_PI * t / attack) : 1.0;
        if (t > length)
            envelope *= std::exp(-(t - length) / (kPadRelease / 7.0));
        const float a = lookup(phaseA) * float(envelope) * level;
        const float b = lookup(phaseB) * float(envelope) * level;
        out.add(first + n, a, left);
        out.add(first + n, b, right);
        phaseA += stepA;
        phaseB += stepB;
    }
}
