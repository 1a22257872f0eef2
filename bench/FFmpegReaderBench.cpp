// Media reader figures on a 1080p30 H.264 file of 60 s with a key frame every 2 s and AAC sound
// (made with the project's ffmpeg on first use and kept in the temporary folder), printed side
// by side:
//   - resident memory with 1, 4 and 8 timeline readers open and decoding;
//   - sequential frames per second of a stand-alone pixel reader at the file's own size, beside
//     `ffmpeg -i FILE -an -pix_fmt rgba -f null -` on the same file (pictures only, as the
//     reader), and of a timeline reader that uploads and places every picture on the GPU;
//   - the latency of GetFrame for 100 random frame numbers (p50, p95, and how many requests hit
//     the 1600 ms limit).
// Needs a display for the GPU figures: xvfb-run -a build/bench/bench_FFmpegReaderBench
// For a 2-core figure run it under `taskset -c 0,1`.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGLFormat>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "model/Frame.h"
#include "model/ObjectKey.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/FFmpegStartup.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 1800;
constexpr int kTimelineFrames = 600;
constexpr int kRandomRequests = 100;

QString ffmpegProgram()
{
    return QStringLiteral(VORLIN_FFMPEG_PROGRAM);
}

QString benchFile()
{
    const QString folder = QDir::temp().filePath("vorlin-bench");
    QDir().mkpath(folder);
    const QString path = folder + "/reader-1080p30-60s-gop60.mp4";
    if (QFile::exists(path))
        return path;
    std::printf("making %s ...\n", qPrintable(path));
    std::fflush(stdout);
    QProcess ffmpeg;
    ffmpeg.start(ffmpegProgram(),
                 {"-y", "-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=60", "-f", "lavfi",
                  "-i", "sine=frequency=440:sample_rate=48000:duration=60", "-c:v", "libx264", "-preset", "veryfast",
                  "-g", "60", "-keyint_min", "60", "-pix_fmt", "yuv420p", "-c:a", "aac", path + ".part.mp4"});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return {};
    }
    QFile::rename(path + ".part.mp4", path);
    return path;
}

double ffmpegFramesPerSecond(const QString& path)
{
    QProcess ffmpeg;
    QElapsedTimer clock;
    clock.start();
    ffmpeg.start(ffmpegProgram(),
                 {"-v", "error", "-nostdin", "-i", path, "-an", "-pix_fmt", "rgba", "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    return kFrames * 1000.0 / clock.elapsed();
}

double pixelFramesPerSecond(const QString& path, int* missing)
{
    FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, kWidth, kHeight, Qt::KeepAspectRatio);
    reader.Open();
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= kFrames; ++n)
        *missing += reader.GetFrame(n) ? 0 : 1;
    return kFrames * 1000.0 / clock.elapsed();
}

// A 1080p canvas on this thread with a timeline over it, as a player's render thread has.
struct Canvas {
    Canvas()
        : hidden(QGLFormat::defaultFormat())
        , display(format, &hidden)
        , timeline(&display, kWidth, kHeight, Fraction(30, 1), 48000, 2, CHANNEL_LAYOUT_STEREO)
    {
        hidden.contextThread = QThread::currentThread();
        hidden.initializeGLProgram();
        hidden.setGLSize(kWidth, kHeight);
        hidden.createBindFramebufferTexture();
    }
    ~Canvas()
    {
        timeline.Begin();
        timeline.End();
    }

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden;
    GLDisplayWidget display;
    Timeline timeline;
};

double timelineFramesPerSecond(const QString& path, int* missing)
{
    Canvas canvas;
    bool existed = false;
    FFmpegReader* reader = FFmpegReader::NewObject({&canvas.timeline, "bench_reader"}, existed);
    reader->setFileName(path, true, 256, false, false, true);
    reader->Open();
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= kTimelineFrames; ++n) {
        std::shared_ptr<Frame> frame = reader->GetFrame(n);
        *missing += frame && frame->fbo_idx >= 0 ? 0 : 1;
    }
    return kTimelineFrames * 1000.0 / clock.elapsed();
}

struct Latency {
    qint64 p50 = 0;
    qint64 p95 = 0;
    qint64 worst = 0;
    int atLimit = 0;
};

Latency randomLatency(const QString& path)
{
    FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, kWidth, kHeight, Qt::KeepAspectRatio);
    reader.Open();
    reader.GetFrame(1);
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> frame(1, kFrames);
    std::vector<qint64> times;
    Latency result;
    for (int i = 0; i < kRandomRequests; ++i) {
        QElapsedTimer clock;
        clock.start();
        const bool got = reader.GetFrame(frame(random)) != nullptr;
        const qint64 elapsed = clock.elapsed();
        times.push_back(elapsed);
        result.atLimit += (!got || elapsed >= 1600) ? 1 : 0;
    }
    std::sort(times.begin(), times.end());
    result.p50 = times[times.size() / 2];
    result.p95 = times[times.size() * 95 / 100];
    result.worst = times.back();
    return result;
}

long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void residentMemory(const QString& path)
{
    const long base = residentKiB();
    std::vector<std::unique_ptr<FFmpegReader>> readers;
    for (int count : {1, 4, 8}) {
        while (static_cast<int>(readers.size()) < count) {
            auto reader =
                std::make_unique<FFmpegReader>(path, FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
            reader->Open();
            // Decoding and caching as during playback: pictures and sound a second in.
            for (int n = 1; n <= 30; ++n) {
                reader->GetFrame(n);
                reader->GetAudioFrame(n);
            }
            readers.push_back(std::move(reader));
        }
        const long rss = residentKiB();
        std::printf("  %d reader(s) open: %7.1f MiB resident (%7.1f MiB above the start)\n", count, rss / 1024.0,
                    (rss - base) / 1024.0);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    useCNumericLocale();
    const QString path = benchFile();
    if (path.isEmpty())
        return 1;
    std::printf("FFmpegReader on %s (%d threads available)\n", qPrintable(path), QThread::idealThreadCount());

    // Memory first, while the process holds nothing else.
    std::printf("resident memory (timeline readers without a timeline, each a second into picture and sound):\n");
    residentMemory(path);

    int pixelMissing = 0;
    int timelineMissing = 0;
    const double ffmpeg = ffmpegFramesPerSecond(path);
    const double pixels = pixelFramesPerSecond(path, &pixelMissing);
    const double timeline = timelineFramesPerSecond(path, &timelineMissing);
    std::printf("sequential frames per second, 1920x1080:\n");
    std::printf("  ffmpeg -an -pix_fmt rgba -f null: %7.1f\n", ffmpeg);
    std::printf("  pixel reader (thumbnail mode)   : %7.1f  (%.2f of ffmpeg; %d of %d frames missing)\n", pixels,
                pixels / ffmpeg, pixelMissing, kFrames);
    std::printf("  timeline reader (GPU passes)    : %7.1f  (first %d frames; %d missing)\n", timeline,
                kTimelineFrames, timelineMissing);

    const Latency latency = randomLatency(path);
    std::printf("random GetFrame over %d requests: p50 %lld ms, p95 %lld ms, worst %lld ms, at the 1600 ms limit: %d\n",
                kRandomRequests, static_cast<long long>(latency.p50), static_cast<long long>(latency.p95),
                static_cast<long long>(latency.worst), latency.atLimit);
    return 0;
}
