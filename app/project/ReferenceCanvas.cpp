#include "project/ReferenceCanvas.h"

#include <QtMath>

#include <algorithm>
#include <limits>
#include <utility>

namespace ReferenceCanvas {

namespace {

double held(double value, double limit)
{
    return std::clamp(value, -limit, limit);
}

// One axis of storedBox: the origin and the extent.
std::pair<int, int> storedSpan(int origin, int extent)
{
    if (extent <= 0)
        return {int(held(origin, kFarthest)), std::max(extent, -kFarthest)};
    // A box keeps at least one unit of extent: 0 would turn it into "the whole extent".
    const qint64 first = std::clamp<qint64>(origin, -kFarthest, kFarthest - 1);
    const qint64 last = std::clamp<qint64>(qint64(origin) + extent, first + 1, kFarthest);
    return {int(first), int(last - first)};
}

} // namespace

QRect storedBox(int x, int y, int width, int height)
{
    const std::pair<int, int> horizontal = storedSpan(x, width);
    const std::pair<int, int> vertical = storedSpan(y, height);
    return QRect(horizontal.first, vertical.first, horizontal.second, vertical.second);
}

QRectF pictureArea(const QSize& picture)
{
    if (picture.isEmpty())
        return {};
    const QSizeF fitted = QSizeF(picture).scaled(QSizeF(kWidth, kHeight), Qt::KeepAspectRatio);
    return QRectF(QPointF((kWidth - fitted.width()) / 2.0, (kHeight - fitted.height()) / 2.0), fitted);
}

QRect cropInPicturePixels(const QRect& box, const QSize& picture)
{
    const QRectF area = pictureArea(picture);
    if (area.isEmpty())
        return {};
    const double scale = double(picture.width()) / area.width();
    // Edges are converted rather than origin and size, so adjacent boxes stay adjacent. Edges
    // beyond the picture are held just outside it before rounding, which changes no result.
    const auto toPicture = [scale](double reference, double offset, int extent) {
        return qRound(std::clamp((held(reference, kFarthest) - offset) * scale, -1.0, extent + 1.0));
    };
    // QRect::width() is right - left + 1 in int arithmetic, which a box from a file can overflow.
    const double boxWidth = double(box.right()) - box.left() + 1;
    const double boxHeight = double(box.bottom()) - box.top() + 1;

    int left = 0;
    int right = picture.width();
    if (boxWidth > 0) {
        left = std::max(left, toPicture(box.left(), area.x(), picture.width()));
        right = std::min(right, toPicture(box.left() + boxWidth, area.x(), picture.width()));
    }
    int top = 0;
    int bottom = picture.height();
    if (boxHeight > 0) {
        top = std::max(top, toPicture(box.top(), area.y(), picture.height()));
        bottom = std::min(bottom, toPicture(box.top() + boxHeight, area.y(), picture.height()));
    }
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

QPoint toCanvas(int x, int y, const QSize& canvas)
{
    const double sx = double(kWidth) / canvas.width();
    const double sy = double(kHeight) / canvas.height();
    // Held within the int range: a canvas of any size times kFarthest still fits in a double.
    constexpr double kLargest = std::numeric_limits<int>::max() / 2;
    return QPoint(int(held(held(x, kFarthest) / sx, kLargest)), int(held(held(y, kFarthest) / sy, kLargest)));
}

} // namespace ReferenceCanvas
