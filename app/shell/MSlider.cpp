/*
 * Adds click-to-position and a background picture to QSlider. valueAt() maps a point on the track
 * to a value, using the handle size from the style. mousePressEvent() uses it for left clicks off
 * the handle, and paintEvent() draws the cached picture beneath the normal slider painting.
 */
#include "shell/MSlider.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionSlider>

namespace {

// The owner rewrites the picture file under the same name, so the cache key carries the
// file's modification time and size: a rewritten file gets a new key, an unchanged one is
// never read again.
QPixmap cachedPicture(const QString& path)
{
    const QFileInfo info(path);
    // A missing file gives a null picture, which paintEvent skips; nothing is cached for it.
    if (!info.exists())
        return QPixmap();
    const QString key = QStringLiteral("MSlider|%1|%2|%3")
                            .arg(path)
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture.load(path);
    // A file that fails to load is not cached, so it is tried again on the next paint.
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

MSlider::MSlider(QWidget* parent)
    : QSlider(parent)
{
}

MSlider::MSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

void MSlider::setBackgroundImageCount(int count)
{
    m_backgroundImageCount = count;
}

int MSlider::getBackgroundImageCount()
{
    return m_backgroundImageCount;
}

QString MSlider::getBackgroundImage()
{
    return m_backgroundImage;
}

void MSlider::setBackgroundImage(const QString& path)
{
    m_backgroundImage = path;
    repaint();
}

QRect MSlider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int MSlider::valueAt(const QPoint& pos) const
{
    const QRect handle = handleRect();
    double half = 0;
    double p = 0;
    double span = 0;
    if (orientation() == Qt::Horizontal) {
        // Half the handle plus half a pixel is kept free at each end, so the handle's centre never
        // goes closer to the edge.
        half = handle.width() * 0.5 + 0.5;
        p = pos.x();
        span = width();
    } else {
        half = handle.height() * 0.5 + 0.5;
        span = height();
        // Measured from the bottom, so the minimum lies at the bottom of a vertical slider.
        p = span - pos.y();
    }
    if (half > p)
        p = int(half);
    if (p > span - half)
        p = int(span - half);
    const double usable = span - 2 * half;
    // A slider no wider than its handle has no track to click on.
    const double ratio = usable > 0 ? (p - half) / usable : 0.0;
    // E.g. horizontal width 200 and handle 20 give a half of 10.5 and 179 usable pixels; a click
    // at x 100 gives ratio 0.5 and value 50 for a 0–100 range.
    return int(ratio * (double(maximum()) - double(minimum())) + minimum());
}

void MSlider::mousePressEvent(QMouseEvent* e)
{
    const QPoint pressed(qRound(e->localPos().x()), qRound(e->localPos().y()));
    // Other buttons and presses on the handle keep QSlider's own handling, so dragging the handle
    // works as usual.
    if (e->button() != Qt::LeftButton || handleRect().contains(pressed)) {
        QSlider::mousePressEvent(e);
        return;
    }
    const int v = valueAt(pressed);
    setValue(invertedAppearance() ? maximum() - v : v);
    emit sliderMoved(v);
    e->accept();
}

void MSlider::paintEvent(QPaintEvent* e)
{
    QMutexLocker lock(&m_paintMutex);
    if (!m_backgroundImage.isEmpty()) {
        const QPixmap picture = cachedPicture(m_backgroundImage);
        if (!picture.isNull()) {
            QPainter painter(this);
            // Stretched over the full width and over the height below the top 10 pixels; the
            // slider is drawn afterwards, on top of it.
            painter.drawPixmap(QRectF(0, 10, width(), height() - 10), picture, QRectF(picture.rect()));
        }
    }
    QSlider::paintEvent(e);
}
