#pragma once

#include <random>

class StereoBuffer;

// Drums made of a pitched sine sweep (kick) and filtered noise bursts (snare, hats). Kept soft:
// short decays and no hard clicks.
class DrumKit
{
public:
    void kick(StereoBuffer& out, double at, float level);
    void snare(StereoBuffer& out, double at, float level);
    // A closed hat, or an open one that rings longer.
    void hat(StereoBuffer& out, double at, float level, bool open);
    void shaker(StereoBuffer& out, double at, float level);

private:
    float noise();

    std::minstd_rand m_noise{987};
    std::uniform_real_distribution<float> m_range{-1.0f, 1.0f};
};
