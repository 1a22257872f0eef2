#pragma once

#include <random>

class StereoBuffer;

// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period
// long, softened a little on every pass.
class PluckVoice
{
public:
    void play(StereoBuffer& out, double start, int note, float level, float pan);

private:
    std::minstd_rand m_noise{1234};
};
