#pragma once

#include <QRect>
#include <QSize>

// The video editor's boxes in the video's own pixels and the records' boxes in the 640 x 360
// reference canvas. A crop box is drawn on the picture fitted into the reference canvas
// (centred, aspect kept); an overlay box lies on the reference canvas stretched to the video.
namespace EditorCanvasUnits {

/// A crop box of the video's pixels in the reference canvas (rounded to whole units, at least
/// one unit per side). The video size must not be empty.
QRect cropToReference(const QRect& box, const QSize& video);
/// A record's crop box in the video's pixels; a width or height below 1 stands for the whole
/// extent. The whole picture when the box misses it.
QRect cropFromReference(int width, int height, int x, int y, const QSize& video);
/// An overlay box of the video's pixels in the reference canvas. The video size must not be empty.
QRect overlayToReference(const QRect& box, const QSize& video);
/// A reference-canvas value pair (a size or a position) in the video's pixels.
QPoint overlayFromReference(int x, int y, const QSize& video);

} // namespace EditorCanvasUnits
