#pragma once

#include <QString>

// One record of the effect catalogue: what an effect id names.
struct STEffectsInfo {
    enum Type { Transition = 1, Filter = 2, Motion = 4 };

    int type = 0; // Transition, Filter or Motion
    QString effectName; // program name and base name of its description
    QString motionName; // direction of a motion; empty otherwise
};
