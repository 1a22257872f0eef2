#pragma once

#include <QImage>
#include <QString>

// Marks a motion thumbnail with the way the picture moves, since a still frame cannot show
// it: one arrow for a pan (the direction words of the engine's motion name, as in
// "Panupleft"), four arrows from or towards the centre for "Zoomin…" and "Zoomout…".
void drawMotionMark(QImage& picture, const QString& motionName);
