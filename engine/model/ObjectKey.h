#pragma once

#include <QString>

class Timeline;

// Names one object of a timeline's registry: the timeline that owns it and its key there.
// The GUI keys a clip by its item's id and the clip's reader by the id + "_reader".
struct ObjectKey {
    Timeline* timeline = nullptr;
    QString key;
};
