#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Item records keep crop and overlay boxes in a 640 x 360 canvas, whatever the project's size.
// The picture a crop box was drawn on is shown in that canvas fitted, centred, aspect kept.
namespace ReferenceCanvas {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
/// How far outside the canvas a value of a box still counts: a project file may hold any 32-bit
/// value, and every edge farther out than this is as good as this far, so no arithmetic on a box
/// or its conversion to canvas pixels can overflow.
constexpr int kFarthest = 8 * kWidth;

/// The box stored as origin and size, its edges computed in 64 bits and held within kFarthest of
/// the canvas; the part of the canvas it covers is unchanged. A width or height of 0 or less
/// keeps its value (down to -kFarthest), as it stands for "the whole extent" or "not set".
QRect storedBox(int x, int y, int width, int height);

/// A horizontal value x and a vertical value y of the reference canvas on a canvas of `canvas`
/// pixels (the reference canvas stretched to it), each truncated toward zero; values beyond
/// kFarthest count as kFarthest. The canvas must not be empty.
QPoint toCanvas(int x, int y, const QSize& canvas);

/// Where a picture of `picture` pixels sits in the reference canvas (empty for an empty size).
QRectF pictureArea(const QSize& picture);

/// The part of the picture, in its own pixels, that a crop box of the reference canvas covers.
/// A width or height of 0 or less stands for the picture's whole extent in that direction.
/// Empty when the box misses the picture or the picture size is unknown.
QRect cropInPicturePixels(const QRect& box, const QSize& picture);

} // namespace ReferenceCanvas
