#include "SampleVideo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "FfmpegPipe.h"
#include "MusicComposer.h"
#include "MusicRecipe.h"
#include "ShapePaths.h"

namespace {

const QSize kSize(960, 540);

// A range of hills: a sum of slow waves, scrolled by `shift` (in picture widths).
QPainterPath hills(const QSizeF& size, qreal baseline, qreal height, qreal shift, int seed)
{
    QPainterPath path;
    path.moveTo(0, size.height());
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const qreal x = qreal(i) / steps;
        const qreal u = (x + shift) * 2 * M_PI;
        const qreal wave = 0.55 * qSin(u * 1.0 + seed) + 0.3 * qSin(u * 2.0 + seed * 1.7) + 0.15 * qSin(u * 5.0 + seed * 0.3);
        path.lineTo(x * size.width(), size.height() * (baseline - height * wave));
    }
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}

// Frame `index` (from 0) of the clip; `cloud` is the outline of one cloud.
QImage frame(int index, const QSize& size, const QPainterPath& cloud)
{
    constexpr int kFrames = SampleVideo::kFrames;
    const qreal t = qreal(index) / kFrames; // 0 .. 1 over the clip
    const qreal w = size.width(), h = size.height();
    QImage picture(size, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, h * 0.75));
    sky.setColorAt(0.0, QColor::fromRgbF(0.16 + 0.14 * t, 0.28 + 0.18 * t, 0.55 + 0.15 * t));
    sky.setColorAt(1.0, QColor::fromRgbF(1.0, 0.62 + 0.15 * t, 0.42 + 0.2 * t));
    p.fillRect(picture.rect(), sky);

    // The sun rises across the clip, its glow around it.
    const QPointF sun(w * 0.62, h * (0.72 - 0.26 * t));
    QRadialGradient glow(sun, h * 0.45);
    glow.setColorAt(0.0, QColor(255, 240, 200, 200));
    glow.setColorAt(1.0, QColor(255, 200, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, h * 0.45, h * 0.45);
    p.setBrush(QColor(255, 246, 220));
    p.drawEllipse(sun, h * 0.07, h * 0.07);

    // Clouds drift slowly to the right.
    p.setBrush(QColor(255, 255, 255, 190));
    for (int i = 0; i < 4; ++i) {
        const qreal x = std::fmod(0.1 + i * 0.3 + t * (0.08 + 0.03 * i), 1.3) - 0.15;
        const qreal y = 0.1 + 0.07 * (i % 3);
        p.drawPath(cloud.translated(x * w, y * h));
    }

    // Three ranges of hills, nearer ones darker and faster.
    const QColor colours[] = {QColor(120, 110, 150), QColor(70, 110, 100), QColor(40, 80, 60)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawPath(hills(size, 0.68 + i * 0.1, 0.07 + 0.02 * i, t * (0.05 + 0.1 * i), i * 3 + 1));
    }
    return picture;
}

// A calm bell tune over two chords as long as the clip, faded out over its last second, so the
// sample has sound to try the volume controls on. Written as raw 16-bit stereo samples.
bool writeSound(const QString& path, double seconds, QString* error)
{
    MusicRecipe tune;
    tune.tempo = 96;
    tune.bars = 2;
    Chord chord;
    for (const char* symbol : {"Cmaj7", "Am7"}) {
        Chord::parse(QLatin1String(symbol), chord);
        tune.chords.append(chord);
    }
    tune.lead = QStringLiteral("bell");
    tune.arpeggio = QStringLiteral("up");
    tune.bass = QStringLiteral("whole");
    tune.drums = QStringLiteral("none");
    StereoBuffer sound = MusicComposer::compose(tune);

    const qint64 end = std::min(sound.frames(), StereoBuffer::frameAt(seconds));
    const qint64 fadeFrom = end - StereoBuffer::frameAt(1.0);
    for (qint64 n = std::max<qint64>(0, fadeFrom); n < end; ++n) {
        const float gain = float(end - n) / float(end - fadeFrom);
        sound.left()[n] *= gain;
        sound.right()[n] *= gain;
    }
    QFile file(path);
    const QByteArray samples = sound.pcm16(0, end);
    if (!file.open(QIODevice::WriteOnly) || file.write(samples) != samples.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool SampleVideo::make(const QString& contentFolder, const QString& ffmpeg, QString* error)
{
    const QString folder = contentFolder + QStringLiteral("/sample/video");
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    const QString sound = scratch.filePath(QStringLiteral("sound.raw"));
    if (!scratch.isValid() || !writeSound(sound, double(kFrames) / kFps, error))
        return false;
    FfmpegPipe pipe(ffmpeg);
    const QStringList arguments{
        QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"),
        QStringLiteral("-s"), QStringLiteral("%1x%2").arg(kSize.width()).arg(kSize.height()),
        QStringLiteral("-r"), QString::number(kFps), QStringLiteral("-i"), QStringLiteral("-"),
        QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QString::number(StereoBuffer::kRate),
        QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-i"), sound,
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
        QStringLiteral("-crf"), QStringLiteral("26"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-movflags"), QStringLiteral("+faststart"), folder + QStringLiteral("/sunrise_hills.mp4")};
    if (!pipe.start(arguments, error))
        return false;
    // Uniting the puffs of a cloud costs more than drawing a whole frame: made once.
    const QPainterPath cloud = ShapePaths::cloud(QRectF(0, 0, kSize.width() * 0.16, kSize.height() * 0.15), 7);
    for (int i = 0; i < kFrames; ++i) {
        const QImage picture = frame(i, kSize, cloud);
        // RGB32 rows are unpadded, each pixel B, G, R, 0xff in memory on little-endian machines.
        if (!pipe.write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes(), error))
            return false;
    }
    return pipe.finish(error);
}
