#pragma once

#include <vector>

class StereoBuffer;

// A warm string pad: two slightly detuned wavetable oscillators of softly falling harmonics,
// spread left and right, with a slow swell and a long release.
class PadVoice
{
public:
    PadVoice();
    void play(StereoBuffer& out, double start, double length, int note, float level, float pan) const;

private:
    float lookup(double phase) const;
    std::vector<float> m_table; // one cycle
};
