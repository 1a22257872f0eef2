#include "DrumKit.h"

#include <cmath>

#include "StereoBuffer.h"

float DrumKit::noise()
{
    return m_range(m_noise);
}

void DrumKit::kick(StereoBuffer& out, double at, float level)
{
    const qint64 first = StereoBuffer::frameAt(at);
    // Long enough for the body to fall below -60 dB: a low sine cut early clicks.
    const qint64 count = StereoBuffer::frameAt(1.1);
    double phase = 0.0;
    const StereoBuffer::Pan middle(0.0f);
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        // The pitch falls from about 125 Hz to 48 Hz in the first tens of milliseconds.
        const double hz = 48.0 + 77.0 * std::exp(-t / 0.035);
        phase += 2.0 * M_PI * hz / StereoBuffer::kRate;
        const double attack = std::min(1.0, t / 0.002);
        const double envelope = attack * std::exp(-t / 0.16);
        out.add(first + n, float(std::sin(phase) * envelope) * level, middle);
    }
}

void DrumKit::snare(StereoBuffer& out, double at, float level)
{
    const qint64 first = StereoBuffer::frameAt(at);
    const qint64 count = StereoBuffer::frameAt(0.6);
    float previous = 0.0f;
    const StereoBuffer::Pan place(-0.1f);
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        const float value = noise();
        // A first difference takes the rumble out of the noise; a lowpass after it the fizz.
        const float bright = 0.5f * (value - previous);
        previous = value;
        const double body = std::sin(2.0 * M_PI * 185.0 * t) * std::exp(-t / 0.05);
        const double rattle = 0.7 * bright * std::exp(-t / 0.08);
        const double attack = std::min(1.0, t / 0.001);
        out.add(first + n, float((0.55 * body + 0.9 * rattle) * attack) * level, place);
    }
}

void DrumKit::hat(StereoBuffer& out, double at, float level, bool open)
{
    const qint64 first = StereoBuffer::frameAt(at);
    const double decay = open ? 0.08 : 0.025;
    const qint64 count = StereoBuffer::frameAt(decay * 6.0);
    float a = 0.0f, b = 0.0f;
    const StereoBuffer::Pan place(0.3f);
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        const float value = noise();
        // Two first differences: only the hiss stays.
        const float once = value - a;
        const float twice = once - b;
        a = value;
        b = once;
        out.add(first + n, float(0.15 * twice * std::exp(-t / decay)) * level, place);
    }
}

void DrumKit::shaker(StereoBuffer& out, double at, float level)
{
    const qint64 first = StereoBuffer::frameAt(at);
    const qint64 count = StereoBuffer::frameAt(0.09);
    float previous = 0.0f;
    const StereoBuffer::Pan place(-0.35f);
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) / StereoBuffer::kRate;
        const float value = noise();
        const float bright = value - previous;
        previous = value;
        // Swells in and dies away, like grains shaken once.
        const double envelope = std::sin(M_PI * std::min(1.0, t / 0.09)) * std::exp(-t / 0.04);
        out.add(first + n, float(0.3 * bright * envelope) * level, place);
    }
}
