// The video editor's still frames from a 1920 x 1080 H.264 file (10 s, a key frame every 2 s,
// made with the project's ffmpeg on first use): one grab through sandrel beside the project's
// ffmpeg doing the same grab (`-ss T -i file -frames:v 1 -vf scale=W:H -y out.png`), and the
// full 8-cell strip of the trim range selector (640 x 78, from the call to the eighth repaint).
// Goal: a grab within 1.5x of ffmpeg, the strip under 3 s; run on 2 cores (taskset -c 4,5)
// under a virtual display:
//   taskset -c 4,5 scripts/headless.sh build/bench/bench_VideoEditorGrabBench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "BenchHome.h"
#include "readers/FFmpegStartup.h"
#include "shell/MConfig.h"
#include "videoeditor/MMergeSlider.h"

namespace {

const QString kSeek = QStringLiteral("00:00:05.500"); // mid-way between two key frames
const QString kScale = QStringLiteral("scale=80:78"); // one cell of the strip

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& clip()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("full-hd.mp4"));
        QProcess::execute(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                          {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=10", "-c:v",
                           "libx264", "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", file});
        return file;
    }();
    return path;
}

// Handles events for `ms` milliseconds.
void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

void grabWith(benchmark::State& state, const QString& program, const QStringList& head)
{
    const QString output = folder().filePath(QStringLiteral("grab.png"));
    for (auto _ : state) {
        if (!run(program, head + QStringList{"-ss", kSeek, "-i", clip(), "-f", "image2", "-frames:v", "1", "-vf",
                                             kScale, "-y", output})) {
            state.SkipWithError("the grab failed");
            return;
        }
    }
}

void BM_GrabFfmpeg(benchmark::State& state)
{
    grabWith(state, QStringLiteral(VORLIN_FFMPEG_PROGRAM), {"-v", "error"});
}
BENCHMARK(BM_GrabFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_GrabSandrel(benchmark::State& state)
{
    grabWith(state, QStringLiteral(VORLIN_SANDREL_PROGRAM), {"-type", "convert", "ffmpeg"});
}
BENCHMARK(BM_GrabSandrel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Strip8Cells(benchmark::State& state)
{
    g_config.toolsPath = QStringLiteral(VORLIN_SANDREL_PROGRAM);
    MMergeSlider selector(672, 98);
    selector.show();
    pump(300);
    auto cells = std::make_shared<int>(0);
    QObject::connect(&selector, &MMergeSlider::sigRepaint, &selector, [cells] { ++*cells; }, Qt::QueuedConnection);
    for (auto _ : state) {
        *cells = 0;
        selector.loadVideoStrip(clip(), 10000);
        QElapsedTimer clock;
        clock.start();
        while (*cells < 8 && clock.elapsed() < 120000)
            pump(5);
        if (*cells < 8) {
            state.SkipWithError("the strip did not fill");
            return;
        }
    }
}
BENCHMARK(BM_Strip8Cells)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    BenchHome home;
    QApplication app(argc, argv);
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    loadConfig();
    if (!QFileInfo::exists(clip())) {
        std::fprintf(stderr, "could not make the 1080p clip\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
