// Export of eight 0.5 s cuts taken from all over the middle of a 10 s 1920 x 1080 H.264 file
// (30 frames per second, a key frame every 2 s, B-frames, a grain that costs decoding time, AAC
// sound; made with the project's ffmpeg on first use) into a 4 s 1080p H.264 and AAC file, on two cores, each way on idle cores
// and beside a busy loop on each of them:
//   - engine: the timelineexport tool (the Exporter and the FFmpegWriter) at its default
//     settings (2 Mbit/s);
//   - ffmpeg_cli: the project's ffmpeg with -ss/-t per cut and the concat filter at the same bit
//     rate.
// Medians of 3 runs (VORLIN_BENCH_REPETITIONS changes the count). For each way, same_frames is 1
// when the loaded run's decoded pictures have the checksums of the idle run's.
// Goal (printed, not asserted): the engine on idle cores no slower than before its exports
// waited for every frame, and the same frames loaded as idle. Choose the two cores with
// VORLIN_BENCH_CORES (default: the last two this process may use); needs a display:
//   xvfb-run -a build/bench/bench_CutExportBench
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "BusyLoops.h"

namespace {

const double kCutStarts[] = {5.1, 2.7, 3.3, 7.4, 2.6, 6.9, 4.8, 7.9};
constexpr double kCutSeconds = 0.5;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool done = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
                      && process.exitCode() == 0;
    if (output)
        *output = process.readAllStandardOutput();
    return done;
}

const QString& source()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("source.mp4"));
        run(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
            {"-y", "-v", "error", "-f", "lavfi", "-i",
             "testsrc2=size=1920x1080:rate=30:duration=10,noise=alls=8:allf=t", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264", "-preset", "veryfast", "-crf",
             "26", "-g", "60", "-bf", "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file});
        return file;
    }();
    return path;
}

QString sceneFile()
{
    const QString path = folder().filePath(QStringLiteral("cuts.json"));
    QStringList clips;
    int index = 0;
    for (double start : kCutStarts) {
        clips << QStringLiteral(R"({ "id": "cut%1", "position": %2, "start": %3, "end": %4,
            "reader": { "type": "video", "path": "%5" } })")
                     .arg(index)
                     .arg(index * kCutSeconds)
                     .arg(start)
                     .arg(start + kCutSeconds)
                     .arg(source());
        ++index;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral(R"({ "width": 1920, "height": 1080, "fps": 30, "clips": [ %1 ] })")
                       .arg(clips.join(QStringLiteral(", ")))
                       .toUtf8());
    return path;
}

QStringList ffmpegArguments(const QString& output)
{
    QStringList arguments{"-y", "-v", "error"};
    QString graph;
    int index = 0;
    for (double start : kCutStarts) {
        arguments << "-ss" << QString::number(start, 'f', 3) << "-t" << QString::number(kCutSeconds, 'f', 3) << "-i"
                  << source();
        graph += QStringLiteral("[%1:v][%1:a]").arg(index++);
    }
    graph += QStringLiteral("concat=n=%1:v=1:a=1[v][a]").arg(index);
    arguments << "-filter_complex" << graph << "-map" << "[v]" << "-map" << "[a]" << "-c:v" << "libx264" << "-b:v"
              << "2000000" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << "-b:a" << "128000" << output;
    return arguments;
}

// A digest of the checksums of every decoded picture (sound decoded after a seek may differ in
// its last bit with where the seek landed, which depends on timing).
QByteArray framesDigest(const QString& path)
{
    QByteArray sums;
    if (!run(QStringLiteral(VORLIN_FFMPEG_PROGRAM), {"-v", "error", "-i", path, "-map", "0:v", "-f", "framemd5", "-"}, &sums))
        return {};
    QByteArray lines;
    for (const QByteArray& line : sums.split('\n')) {
        if (!line.startsWith('#'))
            lines += line + '\n';
    }
    return QCryptographicHash::hash(lines, QCryptographicHash::Md5);
}

std::map<QString, QByteArray>& idleDigests()
{
    static std::map<QString, QByteArray> digests;
    return digests;
}

void exportCuts(benchmark::State& state, const QString& way, bool loaded)
{
    const QString output = folder().filePath(QStringLiteral("%1-%2.mp4").arg(way, loaded ? "loaded" : "idle"));
    const QString program = way == QLatin1String("engine") ? QStringLiteral(VORLIN_TIMELINEEXPORT_PROGRAM)
                                                           : QStringLiteral(VORLIN_FFMPEG_PROGRAM);
    const QStringList arguments = way == QLatin1String("engine") ? QStringList{sceneFile(), output, "--quiet"}
                                                                 : ffmpegArguments(output);
    std::unique_ptr<BusyLoops> load;
    if (loaded)
        load = std::make_unique<BusyLoops>(benchCores());
    for (auto _ : state) {
        if (!run(QStringLiteral("taskset"), QStringList{"-c", benchCores(), program} + arguments)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    load.reset();
    const QByteArray digest = framesDigest(output);
    if (!loaded)
        idleDigests()[way] = digest;
    else if (idleDigests().count(way))
        state.counters["same_frames"] = !digest.isEmpty() && idleDigests()[way] == digest ? 1 : 0;
}

void BM_EightCuts_Engine_Idle(benchmark::State& state)
{
    exportCuts(state, QStringLiteral("engine"), false);
}
void BM_EightCuts_Engine_Loaded(benchmark::State& state)
{
    exportCuts(state, QStringLiteral("engine"), true);
}
void BM_EightCuts_FfmpegCli_Idle(benchmark::State& state)
{
    exportCuts(state, QStringLiteral("ffmpeg_cli"), false);
}
void BM_EightCuts_FfmpegCli_Loaded(benchmark::State& state)
{
    exportCuts(state, QStringLiteral("ffmpeg_cli"), true);
}

int repetitions()
{
    const int wanted = qEnvironmentVariableIntValue("VORLIN_BENCH_REPETITIONS");
    return wanted > 0 ? wanted : 3;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication application(argc, argv, BenchApplication::Log::Quiet);
    if (!application.isValid())
        return 1;
    if (!QFile::exists(source())) {
        std::fprintf(stderr, "could not make the 1080p source\n");
        return 1;
    }
    std::printf("cores: %s\n", qPrintable(benchCores()));
    for (auto bench : {std::make_pair("EightCuts/engine/idle", &BM_EightCuts_Engine_Idle),
                       std::make_pair("EightCuts/engine/loaded", &BM_EightCuts_Engine_Loaded),
                       std::make_pair("EightCuts/ffmpeg_cli/idle", &BM_EightCuts_FfmpegCli_Idle),
                       std::make_pair("EightCuts/ffmpeg_cli/loaded", &BM_EightCuts_FfmpegCli_Loaded)}) {
        benchmark::RegisterBenchmark(bench.first, bench.second)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(repetitions())
            ->ReportAggregatesOnly(true);
    }
    return runRegisteredBenchmarks(argc, argv);
}
