#include "project/ReferenceCanvas.h"

#include <QtMath>

#include <algorithm>

namespace ReferenceCanvas {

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
    // Edges are converted rather than origin and size, so adjacent boxes stay adjacent.
    const auto toPicture = [scale](double reference, double offset) { return qRound((reference - offset) * scale); };

    int left = 0;
    int right = picture.width();
    if (box.width() > 0) {
        left = std::max(left, toPicture(box.x(), area.x()));
        right = std::min(right, toPicture(double(box.x()) + box.width(), area.x()));
    }
    int top = 0;
    int bottom = picture.height();
    if (box.height() > 0) {
        top = std::max(top, toPicture(box.y(), area.y()));
        bottom = std::min(bottom, toPicture(double(box.y()) + box.height(), area.y()));
    }
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

QPoint toCanvas(int x, int y, const QSize& canvas)
{
    const double sx = double(kWidth) / canvas.width();
    const double sy = double(kHeight) / canvas.height();
    return QPoint(int(x / sx), int(y / sy));
}

} // namespace ReferenceCanvas
