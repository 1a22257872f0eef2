// The video editor's still frames from a 1920 x 1080 H.264 file (10 s, a key frame every 2 s,
// made with the project's ffmpeg on first use): one grab through sandrel beside the project's
// ffmpeg doing the same grab (`-ss T -i file -frames:v 1 -vf scale=W:H -y out.png`), and the
// full 8-cell strip of the trim range selector (640 x 78, from the call to the eighth repaint).
// Goal: a grab within 1.5x of ffmpeg, the strip under 3 s; run on 2 cores (taskset -c 4,5)
// under a virtual display. tool_cpu_ms is the CPU time of the tool runs per iteration, which
// the other work of a shared machine does not change:
//   taskset -c 4,5 scripts/headless.sh build/bench/bench_VideoEditorGrabBench
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

#include "BenchApplication.h"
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

// Handles events for `ms` milliseconds, sleeping while there are none (a busy loop would take
// the tools' CPU).
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds (user + system) of the ended child processes so far: on a shared machine the
// wall time depends on the other work, this does not.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        if (!run(program, head + QStringList{"-ss", kSeek, "-i", clip(), "-f", "image2", "-frames:v", "1", "-vf",
                                             kScale, "-y", output})) {
            state.SkipWithError("the grab failed");
            return;
        }
    }
    state.counters["tool_cpu_ms"] =
        benchmark::Counter((childCpuSeconds() - cpuBefore) * 1000.0, benchmark::Counter::kAvgIterations);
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
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        *cells = 0;
        selector.loadVideoStrip(clip(), 10000);
        QElapsedTimer clock;
        clock.start();
        while (*cells < 8 && clock.elapsed() < 120000)
            pump(20);
        if (*cells < 8) {
            state.SkipWithError("the strip did not fill");
            return;
        }
    }
    state.counters["tool_cpu_ms"] =
        benchmark::Counter((childCpuSeconds() - cpuBefore) * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Strip8Cells)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication application(argc, argv, BenchApplication::Log::Quiet);
    if (!application.isValid())
        return 1;
    loadConfig();
    if (!QFileInfo::exists(clip())) {
        std::fprintf(stderr, "could not make the 1080p clip\n");
        return 1;
    }
    return runRegisteredBenchmarks(argc, argv);
}
