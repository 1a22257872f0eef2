/*
 * Draws a 240 by 180 tile for a track: a diagonal gradient chosen by category, forty rounded bars
 * sized by the loudness of equal slices of the audio, and a note in a white circle filled with the
 * gradient's end colour.
 */
#include "MusicThumbnail.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "StereoBuffer.h"

namespace {

const QSize kThumbnailSize(240, 180);
constexpr int kBars = 40;

QPair<QColor, QColor> colours(const QString& category)
{
    static const QHash<QString, QPair<QColor, QColor>> known{
        {QStringLiteral("Calm"), {QColor(78, 205, 196), QColor(40, 90, 160)}},
        {QStringLiteral("Happy"), {QColor(255, 210, 80), QColor(255, 120, 80)}},
        {QStringLiteral("Cinematic"), {QColor(110, 80, 180), QColor(25, 25, 60)}},
        {QStringLiteral("Upbeat"), {QColor(250, 110, 160), QColor(120, 60, 200)}},
    };
    // An unknown category falls back to a grey pair rather than failing.
    return known.value(category, {QColor(150, 160, 180), QColor(60, 70, 90)});
}

// Loudness (RMS of both channels) of each of `count` equal slices, scaled to the loudest.
QVector<qreal> loudness(const StereoBuffer& music, int count)
{
    QVector<qreal> levels(count, 0.0);
    // Frames left over after the division are ignored. A buffer of fewer than count frames gives
    // slices of zero length and all levels zero.
    const qint64 slice = music.frames() / count;
    qreal loudest = 0.0;
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (qint64 n = i * slice; n < (i + 1) * slice; ++n)
            sum += double(music.left()[n]) * music.left()[n] + double(music.right()[n]) * music.right()[n];
        levels[i] = slice > 0 ? std::sqrt(sum / (2.0 * slice)) : 0.0;
        loudest = std::max(loudest, levels[i]);
    }
    // Scaled so the loudest slice is 1, so the bars show the track's shape rather than its
    // absolute level.
    for (qreal& level : levels)
        level = loudest > 0.0 ? level / loudest : 0.0;
    return levels;
}

} // namespace

QImage MusicThumbnail::draw(const StereoBuffer& music, const QString& category)
{
    // An RGB32 image starts uninitialised and has no alpha, so the gradient fill must cover every
    // pixel.
    QImage picture(kThumbnailSize, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [top, bottom] = colours(category);
    QLinearGradient background(QPointF(0, 0), QPointF(kThumbnailSize.width(), kThumbnailSize.height()));
    background.setColorAt(0.0, top);
    background.setColorAt(1.0, bottom);
    p.fillRect(picture.rect(), background);

    const QVector<qreal> levels = loudness(music, kBars);
    // (240 - 32) / 40 gives 5.2 px per bar with a 16 px margin on each side. Each bar is 60% of
    // that wide and centred in its slot.
    const qreal pitch = (kThumbnailSize.width() - 32.0) / kBars;
    const qreal middle = kThumbnailSize.height() * 0.62;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    for (int i = 0; i < kBars; ++i) {
        // Heights run from 4 px for silence to 58 px for the loudest slice, centred 111.6 px down.
        const qreal h = 4.0 + levels[i] * kThumbnailSize.height() * 0.3;
        p.drawRoundedRect(QRectF(16 + i * pitch + pitch * 0.2, middle - h / 2, pitch * 0.6, h), pitch * 0.3, pitch * 0.3);
    }

    // A note in a circle, top left.
    const QPointF centre(44, 44);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(centre, 26, 26);
    p.setBrush(bottom);
    // save and restore limit the rotation to the note head, so the stem and flag are drawn
    // upright.
    p.save();
    p.translate(centre + QPointF(-5, 9));
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 8, 6);
    p.restore();
    p.drawRect(QRectF(centre.x() + 1.5, centre.y() - 14, 3.5, 23));
    QPainterPath flag;
    flag.moveTo(centre.x() + 5, centre.y() - 14);
    flag.cubicTo(centre.x() + 12, centre.y() - 10, centre.x() + 16, centre.y() - 6, centre.x() + 11, centre.y() + 2);
    flag.cubicTo(centre.x() + 12, centre.y() - 5, centre.x() + 9, centre.y() - 8, centre.x() + 5, centre.y() - 8);
    flag.closeSubpath();
    p.drawPath(flag);
    return picture;
}
