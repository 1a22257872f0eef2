#pragma once

#include <QElapsedTimer>

// Seconds spent in each stage of an export so far, summed over frames. Each object fills the
// stages it performs and leaves the others at 0.
struct ExportTimings {
    double compose = 0.0; // the timeline composing pictures and mixing sound
    double readBack = 0.0; // copying the picture out of the GPU
    double convert = 0.0; // converting pictures to the encoder's format and size
    double encode = 0.0; // encoding and muxing pictures and sound
};

// The seconds `timer` has run, for adding to a stage.
inline double secondsSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}
