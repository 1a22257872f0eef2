/*
 * Builds the scene the playback benchmarks play. sourceFile makes a test video in the temporary
 * folder or reuses one made earlier. videoReader opens a file as a reader owned by the timeline.
 * addTo places four clips and one transition on a timeline, taking each clip's reader from a
 * factory the caller passes in. soundGaps counts dropouts in the raw stereo sound recorded while
 * the scene plays. The functions share only the namespace constants.
 */
#include "PlaybackScene.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>

#include <cstdio>

#include "model/Clip.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/ScalingFlags.h"

namespace PlaybackScene {

namespace {

constexpr const char* kTransition = "Trans038";
// A run must reach this many silent stereo samples in a row to count as a gap; a longer run still
// counts once.
constexpr int kGapSamples = 64;

} // namespace

QString sourceFile(QSize size)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("vorlin-bench"));
    QDir().mkpath(folder);
    // The size is part of the name, so each size is cached apart: 1280 x 720 gives
    // playback-1280x720-30fps-31s.mp4.
    const QString path =
        QStringLiteral("%1/playback-%2x%3-30fps-31s.mp4").arg(folder).arg(size.width()).arg(size.height());
    // An existing file is reused unchecked; an encode in progress writes under the .part.mp4 name
    // and is renamed only once ffmpeg succeeds.
    if (QFile::exists(path))
        return path;
#ifdef VORLIN_FFMPEG_PROGRAM
    std::printf("making %s ...\n", qPrintable(path));
    std::fflush(stdout);
    QProcess ffmpeg;
    // Two generated inputs, each 31 s: a 30 fps test pattern of the asked size and a 440 Hz sine
    // at 48 kHz. They are encoded as H.264 with a keyframe every 60 frames (2 s) and as
    // two-channel AAC.
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                 {"-y", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=s=%1x%2:r=30:d=31").arg(size.width()).arg(size.height()), "-f", "lavfi",
                  "-i", "sine=frequency=440:sample_rate=48000:duration=31", "-ac", "2", "-c:v", "libx264", "-preset",
                  "veryfast", "-g", "60", "-pix_fmt", "yuv420p", "-c:a", "aac", path + ".part.mp4"});
    // -1 waits with no timeout; a process that fails to start also ends here with an empty path.
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return {};
    }
    QFile::rename(path + ".part.mp4", path);
    return path;
#else
    // A build that does not name the project's ffmpeg has no video sources.
    return {};
#endif
}

bool addTo(Timeline* timeline, const std::function<ReaderBase*(const QString& key, int layer)>& makeReader)
{
    // Each main clip lasts half the scene: 30 / 2 = 15 s.
    const float half = kSeconds / 2.0f;
    const QSize quarter = kCanvas / 2;
    // The clip plays `seconds` of its source from `start`, placed at `position` on the timeline.
    // An empty `place` leaves the reader at its own size; otherwise the reader is limited to the
    // rectangle and offset to its corner.
    auto add = [&](const QString& key, int layer, float position, float start, float seconds, const QRect& place) {
        ReaderBase* reader = makeReader(key, layer);
        if (!place.isEmpty()) {
            reader->SetMaxSize(place.width(), place.height());
            reader->setParentPos(place.x(), place.y());
        }
        bool existed = false;
        Clip* clip = Clip::NewObject(ObjectKey{timeline, key}, existed);
        clip->layer = layer;
        clip->position = position;
        clip->start = start;
        clip->end = start + seconds;
        clip->Reader(reader);
        timeline->AddClip(clip);
    };
    add(QStringLiteral("main1"), 0, 0.0f, 0.0f, half, QRect());
    // main2 begins at 15 s on the timeline and 15 s into its own file.
    add(QStringLiteral("main2"), 0, half, half, half, QRect());
    // Overlays span the whole scene on layers above the main track: this one takes the top-left
    // 320 x 180 quarter, the next one the bottom-right quarter at (320, 180).
    add(QStringLiteral("overlay1"), 10, 0.0f, 0.0f, kSeconds, QRect(QPoint(0, 0), quarter));
    add(QStringLiteral("overlay2"), 20, 0.0f, 0.0f, kSeconds, QRect(QPoint(quarter.width(), quarter.height()), quarter));
    // The transition starts at 15 - 0.5 = 14.5 s and lasts 1 s, centred on the cut; only a 0
    // return from AddEffect counts as success.
    return timeline->AddEffect(QString::fromLatin1(kTransition), QStringLiteral("t"), 3, QStringLiteral("transition"),
                               half - 0.5f, 1.0f, 1)
           == 0;
}

ReaderBase* videoReader(Timeline* timeline, const QString& key, const QString& source)
{
    bool existed = false;
    FFmpegReader* video = FFmpegReader::NewObject(ObjectKey{timeline, key + QStringLiteral("_reader")}, existed);
    video->setFileName(source, true, ScalingFlags::preview(), false, false, false);
    return video;
}

int soundGaps(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // The bytes are read as interleaved 16-bit left/right pairs; `count` holds whole 4-byte pairs,
    // so a trailing partial pair is ignored.
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const long long count = bytes.size() / 4;
    auto silent = [&](long long i) { return samples[2 * i] == 0 && samples[2 * i + 1] == 0; };
    long long first = 0;
    // Leading and trailing silence is trimmed so the quiet start and end are not counted. An
    // all-silent file leaves first == count and last below it, so the result is 0.
    while (first < count && silent(first))
        ++first;
    long long last = count - 1;
    while (last > first && silent(last))
        --last;
    int gaps = 0;
    long long run = 0;
    for (long long i = first; i <= last; ++i) {
        // `run` is reset by any sound and equals kGapSamples once per silent stretch: 200 silent
        // samples count one gap, 63 count none.
        run = silent(i) ? run + 1 : 0;
        if (run == kGapSamples)
            ++gaps;
    }
    return gaps;
}

} // namespace PlaybackScene
