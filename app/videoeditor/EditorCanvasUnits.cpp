/*
 * Converts editor boxes between video pixels and the reference canvas. Crops go through
 * ReferenceCanvas's fitted picture area, and overlays go through a separate stretch factor for
 * each axis.
 */
#include "videoeditor/EditorCanvasUnits.h"

#include <QtMath>

#include <algorithm>

#include "project/ReferenceCanvas.h"

namespace EditorCanvasUnits {

QRect cropToReference(const QRect& box, const QSize& video)
{
    const QRectF area = ReferenceCanvas::pictureArea(video);
    if (area.isEmpty())
        return {};
    // One factor serves both axes because the picture area keeps the video's aspect; for a
    // 1280x720 video filling 640x360 it is 0.5.
    const double scale = area.width() / video.width();
    // Edges are converted rather than origin and size, so a box reaching the picture's edge
    // reaches the picture area's edge.
    const int left = qRound(area.x() + box.x() * scale);
    const int top = qRound(area.y() + box.y() * scale);
    const int right = qRound(area.x() + (double(box.x()) + box.width()) * scale);
    const int bottom = qRound(area.y() + (double(box.y()) + box.height()) * scale);
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

QRect cropFromReference(int width, int height, int x, int y, const QSize& video)
{
    const QRect whole(QPoint(0, 0), video);
    // Only when both sizes are below 1 does this return the whole picture directly; a single size
    // below 1 still goes through storedBox.
    if (width < 1 && height < 1)
        return whole;
    const QRect crop = ReferenceCanvas::cropInPicturePixels(ReferenceCanvas::storedBox(x, y, width, height), video);
    return crop.isEmpty() ? whole : crop;
}

QRect overlayToReference(const QRect& box, const QSize& video)
{
    // Each axis has its own factor because the overlay canvas is stretched to the video rather
    // than fitted.
    const double sx = double(ReferenceCanvas::kWidth) / video.width();
    const double sy = double(ReferenceCanvas::kHeight) / video.height();
    return QRect(qRound(box.x() * sx), qRound(box.y() * sy), std::max(1, qRound(box.width() * sx)),
                 std::max(1, qRound(box.height() * sy)));
}

QPoint overlayFromReference(int x, int y, const QSize& video)
{
    // An empty video size gives back the reference values unchanged instead of converting them.
    if (video.isEmpty())
        return QPoint(x, y);
    return ReferenceCanvas::toCanvas(x, y, video);
}

} // namespace EditorCanvasUnits
