#pragma once

#include "shell/MBaseWidget.h"

/// The half-transparent box that shows where a drop onto a track would land. The track
/// positions it during a drag and reads it back on the drop; the view may move it sideways
/// to snap it onto the end of a main-track clip.
class MShadeItem : public MBaseWidget
{
public:
    explicit MShadeItem(QWidget* parent = nullptr);

    bool isActive = true;    // stands for an accepted drop; only an active box is dropped
    qint64 duration = 0;     // ms, all dragged records together
    qint64 startTime = 0;    // ms, where the first dropped record would start
    int insertIndex = -1;    // index in the track's item list, or a transition's boundary key
    int placement = 0;       // transitions: 1 at the track start, 0 between clips, -1 at the end
};
