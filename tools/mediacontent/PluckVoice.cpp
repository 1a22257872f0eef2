/*
 * Sounds one plucked note into a stereo buffer. The delay line is read round and round for 1.6
 * seconds, and each read value is replaced by a damped average of itself and the next, so the tone
 * dulls as it decays.
 */
#include "PluckVoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Chord.h"
#include "StereoBuffer.h"

namespace {

constexpr double kRing = 1.6;
constexpr float kDamping = 0.996f;

} // namespace

void PluckVoice::play(StereoBuffer& out, double start, int note, float level, float pan)
{
    const double period = StereoBuffer::kRate / Chord::frequency(note);
    // For a 441 Hz note the line holds 44100 / 441 = 100 frames. The floor of 2 keeps the next
    // index apart from the current one.
    const int length = std::max(2, int(std::lround(period)));
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> line(static_cast<size_t>(length));
    // Low-passed noise gives a round attack, like a finger rather than a pick.
    float smooth = 0.0f;
    for (float& sample : line) {
        smooth += 0.3f * (noise(m_noise) - smooth);
        sample = 2.0f * smooth;
    }
    const qint64 first = StereoBuffer::frameAt(start);
    const qint64 count = StereoBuffer::frameAt(kRing);
    const StereoBuffer::Pan place(pan);
    size_t at = 0;
    for (qint64 n = 0; n < count; ++n) {
        const size_t next = (at + 1) % line.size();
        const float value = line[at];
        line[at] = kDamping * 0.5f * (value + line[next]);
        at = next;
        const double t = double(n) / StereoBuffer::kRate;
        // A linear fade over the last 0.2 seconds brings the note to zero: at t = 1.5 s the gain
        // is 0.5.
        const float fade = t > kRing - 0.2 ? float((kRing - t) / 0.2) : 1.0f;
        out.add(first + n, value * level * fade, place);
    }
}
