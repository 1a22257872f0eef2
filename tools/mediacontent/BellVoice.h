#pragma once

class StereoBuffer;

// Two-operator FM: a sine carrier whose phase a second sine modulates, the modulation fading
// faster than the note. Ratio 1 gives an electric piano, ratio 3.5 a glockenspiel.
class BellVoice
{
public:
    BellVoice(double ratio, double index, double decay)
        : m_ratio(ratio)
        , m_index(index)
        , m_decay(decay)
    {
    }

    void play(StereoBuffer& out, double start, int note, float level, float pan) const;

private:
    double m_ratio;
    double m_index;
    double m_decay; // seconds for the level to fall by e
};
