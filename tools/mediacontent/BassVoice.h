#pragma once

class StereoBuffer;

// A round synth bass: a sine with a little of its second and third harmonic, a quick attack and
// a short release, in the middle.
class BassVoice
{
public:
    void play(StereoBuffer& out, double start, double length, int note, float level) const;
};
