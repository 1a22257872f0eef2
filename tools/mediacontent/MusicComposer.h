#pragma once

#include "StereoBuffer.h"

struct MusicRecipe;

// Plays a recipe: a pad holding each bar's chord, a bass line, an arpeggiated lead through a
// ping-pong echo and a drum pattern, with an intro, a closing chord and a fade. Every track comes
// out equally loud, its peaks kept under full scale.
class MusicComposer
{
public:
    // Seconds the closing chord rings after the last bar.
    static constexpr double kTail = 2.5;

    static StereoBuffer compose(const MusicRecipe& recipe);
};
