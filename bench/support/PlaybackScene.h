#pragma once

#include <QSize>
#include <QString>

#include <functional>

class ReaderBase;
class Timeline;

// The scene both playback benchmarks play: 30 s at 20 frames per second on a 640 x 360 canvas,
// a main track of two clips with a 1 s transition across their cut (the second clip starts
// 15 s into its file) and two overlays over a quarter of the canvas each.
namespace PlaybackScene {

constexpr int kFps = 20;
constexpr int kSeconds = 30;
constexpr int kFrames = kFps * kSeconds;
constexpr double kPeriodMs = 1000.0 / kFps;
const QSize kCanvas(640, 360);

// An H.264 file with AAC sound at 30 frames per second and `size`, 31 s long, made with the
// project's ffmpeg on first use and kept in the temporary folder; empty when it cannot be made.
QString sourceFile(QSize size);

// Puts the four clips and the transition on `timeline` (between its Begin and End); each clip
// reads from what `makeReader` gives for its key and layer. False when the transition cannot be
// built.
bool addTo(Timeline* timeline, const std::function<ReaderBase*(const QString& key, int layer)>& makeReader);

// The reader of `source` the preview uses, owned by `timeline` under `key`.
ReaderBase* videoReader(Timeline* timeline, const QString& key, const QString& source);

// Silent runs of at least 64 stereo samples between the first and the last sound of a raw
// 16-bit stereo file (what SDL's disk audio driver writes); -1 when it cannot be read.
int soundGaps(const QString& path);

} // namespace PlaybackScene
