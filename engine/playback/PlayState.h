#pragma once

#include <QMetaType>

// The play state a Player reports with sigPlayStateChanged. The values cross the engine's
// interface as they stand.
enum PlayState {
    StateOpened = 2,
    StatePlaying = 3,
    StatePaused = 4,
    StateStopped = -2,
};

Q_DECLARE_METATYPE(PlayState)
