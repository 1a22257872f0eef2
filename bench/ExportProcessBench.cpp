// The slideshow job of the engine's export benchmark, rendered through the program's own road:
// an export data file of 20 pictures (4000 x 3000 JPEG, 3 s each), a 1 s "Trans019" across every
// cut, one caption over the whole 60 s and a music track, loaded by MExportWnd and exported with
// profile "1003" set to 1920*1080, 30 fps, 8000 kbit/s video and 192 kbit/s sound, timed from
// the Export press to the closed file. Beside it the same job by the ffmpeg program with the
// writer's settings. Printed (medians of 3): both wall times, the ratio, realtime factors, peak
// memory, the writer's time per stage, with VORLIN_BENCH_ENGINE set the gap to the engine-only
// figure of bench_ExportBench (run from beside this program; it takes minutes), and the time from starting `vorlin --export` to its
// shown window, alone and on two cores beside a busy loop on each. Goals (printed, not
// asserted): the program's export at least 0.7 of the ffmpeg program's speed; the window within
// 1 s, within 3 s on the loaded cores. Only the window figures:
// --benchmark_filter=export_window. Needs a display: xvfb-run -a build/bench/bench_ExportProcessBench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QComboBox>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "BenchApplication.h"
#include "BusyLoops.h"
#include "SlideshowGraph.h"
#include "export/ExportTargetSource.h"
#include "export/Exporter.h"
#include "export/FFmpegWriter.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MExportData.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"
#include "export/MFormatInfo.h"
#include "project/CatalogueLists.h"
#include "project/MCaption.h"
#include "project/MEncodeResult.h"
#include "project/MItemData.h"
#include "project/MTransition.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ProcessHelpers.h"

namespace {

constexpr int kPictures = 20;
constexpr int kPictureSeconds = 3;
// 20 pictures of 3 s each make 60 s. That figure is the caption and music length, the ffmpeg -t
// cut and the numerator of every realtime factor.
constexpr int kSeconds = kPictures * kPictureSeconds;
constexpr int kFps = 30;
// These rates are in kbit/s. They go into the encode result unchanged, and are multiplied by 1000
// for ffmpeg's -b:v and -b:a, giving 8000000 and 192000.
constexpr int kVideoKbps = 8000;
constexpr int kAudioKbps = 192;

// Holds one wall time per repetition under each figure's name ("program", "ffmpeg_cli", "window",
// "window_loaded"). printComparison reads it only after all benchmarks have run.
std::map<std::string, std::vector<double>> g_wallSeconds;
// Overwritten at every position the exporter reports, so afterwards it holds the stages as of the
// last reported position of the last export.
ExportTimings g_lastTimings;

// The media of the engine's export benchmark: the same folder, so either program makes them once.
QString mediaFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("vorlin-bench/export"));
    // mkpath runs on every call, so the folder exists before any file is written into it.
    QDir().mkpath(folder);
    return folder;
}

QString picture(int k)
{
    // The number is zero-padded to two digits, so picture(3) gives ".../picture03.jpg". This
    // matches the picture%02d pattern that makeMedia hands ffmpeg with -start_number 1.
    return QStringLiteral("%1/picture%2.jpg").arg(mediaFolder()).arg(k, 2, 10, QLatin1Char('0'));
}

QString music()
{
    return mediaFolder() + QStringLiteral("/music.mp3");
}

// One Dialogue line from 0 to 1 minute covers the 60 s job. The same text is written to
// caption.ass and embedded in the data file's caption item.
const char* kCaptionScript =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n"
    "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
    "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
    "MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,DejaVu Sans,72,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,3,2,2,40,40,60,1"
    "\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:01:00.00,Default,,0,0,0,,Twenty pictures, one caption, one song\n";

QString captionFile()
{
    return mediaFolder() + QStringLiteral("/caption.ass");
}

bool runFfmpeg(const QStringList& arguments, QByteArray* errors = nullptr)
{
    QProcess ffmpeg;
    // -y lets ffmpeg overwrite outputs left by earlier runs, and -nostdin keeps it from reading
    // the terminal.
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM), QStringList{"-y", "-nostdin"} + arguments);
    // The wait has no time limit. Success needs both a normal exit and exit code 0, so a crash or
    // a nonzero code returns false.
    const bool ok = ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit
                    && ffmpeg.exitCode() == 0;
    // Standard error is collected even on success. ffmpegCli shows it as the skip message when the
    // run fails.
    if (errors)
        *errors = ffmpeg.readAllStandardError();
    return ok;
}

bool makeMedia()
{
    // Each medium is made only when it is missing. The pictures are checked through the last one,
    // picture20, so a set without it is made again in full.
    if (!QFile::exists(picture(kPictures))
        && !runFfmpeg({"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=4000x3000:r=1", "-frames:v",
                       QString::number(kPictures), "-q:v", "3", "-start_number", "1",
                       mediaFolder() + QStringLiteral("/picture%02d.jpg")}))
        return false;
    // The tone lasts kSeconds + 1 = 61 s, one second longer than the job it is cut to.
    if (!QFile::exists(music())
        && !runFfmpeg({"-v", "error", "-f", "lavfi", "-i",
                       QStringLiteral("aevalsrc=0.3*sin(2*PI*220*t)+0.2*sin(2*PI*330*t):s=44100:d=%1")
                           .arg(kSeconds + 1),
                       "-ac", "2", "-c:a", "libmp3lame", "-b:a", "192k", music()}))
        return false;
    QFile script(captionFile());
    // The caption is written only when absent. If it cannot be opened, makeMedia still returns
    // true.
    if (!script.exists() && script.open(QIODevice::WriteOnly))
        script.write(kCaptionScript);
    return true;
}

// On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. RUSAGE_SELF covers
// this process. RUSAGE_CHILDREN covers the largest terminated, waited-for child so far.
double peakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Takes the vector by value and sorts the copy. With an even count it picks the upper middle
// value, so {1, 2, 3, 4} gives 3. An empty list gives 0, which printComparison treats as "no
// figure".
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The catalogue entries the export process resolves the items' ids against.
void registerCatalogueEntries()
{
    // The entries are static so the pointers stored in the global lists stay valid for the whole
    // process. The contains check stops later calls from adding them twice.
    static MTransition transition;
    static MCaption caption;
    if (transitionList.contains(&transition))
        return;
    // This id is the one every transition item in writeDataFile carries as its itemid.
    transition.transId = QStringLiteral("Trans019");
    transition.name = QStringLiteral("Fade through grey");
    transitionList << &transition;
    caption.id = QStringLiteral("BenchCaption");
    caption.rootDir = mediaFolder() + QLatin1Char('/');
    caption.folder = QStringLiteral("no-template");
    captionList << &caption;
}

// The export data file of the job, as the editor writes it.
QString writeDataFile()
{
    // owner parents every item, so all of them are deleted when the function returns, after their
    // XML has been gathered.
    QObject owner;
    QList<MItemData*> items;
    // Positions and lengths are in milliseconds. Picture k starts at (k - 1) * 3000 and lasts
    // 3000.
    auto add = [&](int kind, qint64 position, qint64 length, int layer) {
        auto* item = new MItemData(&owner);
        item->itemtype = kind;
        item->timelinePostion = position;
        item->timelineLayer = layer;
        item->starttime = 0;
        item->endtime = length;
        item->max_duration = length;
        items << item;
        return item;
    };
    for (int k = 1; k <= kPictures; ++k) {
        MItemData* item = add(ItemTypeVideo, (k - 1) * kPictureSeconds * 1000, kPictureSeconds * 1000, 0);
        item->imageFiles << picture(k);
        item->imageWidth = 4000;
        item->imageHeight = 3000;
    }
    // There are 19 cuts for 20 pictures. Each 1000 ms transition starts 500 ms before its cut, so
    // cut 1 spans 2500 to 3500 ms.
    for (int cut = 1; cut < kPictures; ++cut)
        add(ItemTypeTransition, cut * kPictureSeconds * 1000 - 500, 1000, 0)->itemid = QStringLiteral("Trans019");
    MItemData* caption = add(ItemTypeCaption, 0, kSeconds * 1000, 30);
    caption->itemid = QStringLiteral("BenchCaption");
    caption->assContent = QString::fromUtf8(kCaptionScript);
    add(ItemTypeAudio, 0, kSeconds * 1000, 10)->audioFile = music();

    // count is 20 pictures + 19 transitions + 1 caption + 1 audio = 41 items, and totalframe is
    // kSeconds * 20 = 1200.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project count='%1' aspect='169' "
                                  "totalframe='%2' name='Slideshow' >")
                       .arg(items.size())
                       .arg(kSeconds * 20);
    for (MItemData* item : items)
        text += item->toXml();
    text += QStringLiteral("</Project>");
    // The file is rewritten at the same path on every call, and both program and windowShown pass
    // it on.
    const QString path = mediaFolder() + QStringLiteral("/exp_bench.data");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

// The chooser's part: profile "1003" at the job's size, rate and bit rates.
class JobTarget : public QWidget, public ExportTargetSource
{
public:
    // The export window gets this target through the factory set in program. Only getEncodeResult
    // carries the job; the other overrides do nothing.
    explicit JobTarget(QWidget* parent)
        : QWidget(parent)
    {
    }
    QWidget* widget() override { return this; }
    void setName(const QString&) override {}
    void setDuration(qint64) override {}
    MEncodeResult* getEncodeResult() override
    {
        // Gives nullptr until the format list holds profile "1003", which program loads before its
        // first run.
        const MFormatInfo* profile = findFormatInfo(0, QStringLiteral("1003"));
        if (!profile)
            return nullptr;
        // Starts from the profile's own result, then overrides size, rate, bit rates and sample
        // rate. The output goes to program.mp4, which each run overwrites.
        MEncodeResult* result = profile->toEncodeResult(1);
        result->resolution = QStringLiteral("1920*1080");
        result->frameRate = kFps;
        result->videoBitrate = kVideoKbps;
        result->audioBitrate = kAudioKbps;
        result->sampleRate = 44100;
        result->outputPath = mediaFolder() + QStringLiteral("/program.mp4");
        result->outputType = 0;
        return result;
    }
    bool canBuildTarget() const override { return true; }
    void uploadExported(int, const QString&) override {}
};

void program(benchmark::State& state)
{
    if (!makeMedia()) {
        state.SkipWithError("the media could not be made");
        return;
    }
    // The format table is loaded once per process, and later repetitions reuse it.
    if (formatProfiles.isEmpty()) {
        initFourCCTable();
        loadFormatList(0);
    }
    registerCatalogueEntries();
    const QString data = writeDataFile();
    // Both hooks stay installed for every repetition and are cleared afterwards. The answerer
    // returns 1 for any message box, so no dialog waits for a click.
    MExportWnd::setTargetFactory([](int, QWidget* parent) { return new JobTarget(parent); });
    setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return 1; });
    for (auto _ : state) {
        // A new window is built for each repetition. The clock starts only once its data is
        // loaded, so reading the data file is not timed.
        MExportWnd window(data, 0);
        window.show();
        while (!window.dataLoaded)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QElapsedTimer clock;
        clock.start();
        // The click creates the export panel, which is why the panel is read only after it.
        window.btnExport->click();
        MExportPanel* panel = window.exportPanel;
        panel->finishAction->setCurrentIndex(0);
        int status = 1;
        bool reported = false;
        // Takes the compose and read-back times from the exporter. Convert and encode come from
        // the writer once the panel has one.
        QObject::connect(panel->exporter, &Exporter::sigPositionChanged, panel,
                         [panel] {
                             g_lastTimings = panel->exporter->timings();
                             if (panel->writer) {
                                 const ExportTimings writer = panel->writer->Timings();
                                 g_lastTimings.convert = writer.convert;
                                 g_lastTimings.encode = writer.encode;
                             }
                         });
        // A status of 0 means the export succeeded; any other value skips the benchmark. The
        // lambda captures locals by reference, which is only sound because the loop below waits
        // for it.
        QObject::connect(panel, &MExportPanel::signalExportFinished, panel, [&](int s) {
            status = s;
            reported = true;
        });
        // There is no timeout: the loop waits for as long as the export takes to report.
        while (!reported)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (status != 0) {
            state.SkipWithError("the export failed");
            return;
        }
        g_wallSeconds["program"].push_back(seconds);
        state.counters["realtime_x"] = kSeconds / seconds;
        // This is the peak of the whole benchmark process so far, GUI and earlier repetitions
        // included.
        state.counters["peak_MB"] = peakMegabytes(RUSAGE_SELF);
        state.counters["compose_s"] = g_lastTimings.compose;
        state.counters["readback_s"] = g_lastTimings.readBack;
        state.counters["convert_s"] = g_lastTimings.convert;
        state.counters["encode_s"] = g_lastTimings.encode;
        // Waits for the window to hide before the next repetition builds another one.
        while (window.isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    MExportWnd::setTargetFactory({});
    setMessageBoxAnswererForTest({});
}

// The same job as one ffmpeg command, with the writer's encoder settings.
QStringList cliArguments(const QString& output)
{
    // Scales the picture to fit inside 1920 x 1080 with its aspect kept, then pads it centred. A
    // 4000 x 3000 picture becomes 1440 x 1080 with 240 px of padding on each side.
    const QString fit = QStringLiteral("scale=1920:1080:force_original_aspect_ratio=decrease:flags=bicubic,"
                                       "pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,format=yuv420p");
    QStringList arguments{"-v", "error", "-nostats"};
    for (int k = 1; k <= kPictures; ++k)
        arguments << "-framerate" << QString::number(kFps) << "-i" << picture(k);
    arguments << "-i" << music();
    QString previous;
    // slideshowGraph sets previous to its last output label, so the caption is burned in after the
    // last transition.
    QStringList graph = slideshowGraph(kPictures, kPictureSeconds, kFps, fit, previous);
    graph << QStringLiteral("[%1]ass='%2'[v]").arg(previous, captionFile());
    // The music is the input after the 20 pictures, so "%1:a" becomes "20:a". The thread count
    // comes from hardware_concurrency rather than from any affinity.
    arguments << "-filter_complex" << graph.join(QLatin1Char(';')) << "-map" << "[v]" << "-map"
              << QStringLiteral("%1:a").arg(kPictures) << "-c:v" << "libx264" << "-b:v"
              << QString::number(kVideoKbps * 1000) << "-g" << "12" << "-bf" << "0" << "-qmin" << "2" << "-qmax"
              << "30" << "-threads"
              << QString::number(FFmpegWriter::EncoderThreadCount(std::thread::hardware_concurrency())) << "-c:a"
              << "aac" << "-b:a" << QString::number(kAudioKbps * 1000) << "-ar" << "44100" << "-ac" << "2" << "-t"
              << QString::number(kSeconds) << output;
    return arguments;
}

void ffmpegCli(benchmark::State& state)
{
    if (!makeMedia()) {
        state.SkipWithError("the media could not be made");
        return;
    }
    const QStringList arguments = cliArguments(mediaFolder() + QStringLiteral("/ffmpeg-process.mp4"));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QByteArray report;
        if (!runFfmpeg(arguments, &report)) {
            state.SkipWithError(report.constData());
            return;
        }
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_wallSeconds["ffmpeg_cli"].push_back(seconds);
        state.counters["realtime_x"] = kSeconds / seconds;
        // Reads the children's peak, which here covers the ffmpeg processes this benchmark waited
        // for.
        state.counters["peak_MB"] = peakMegabytes(RUSAGE_CHILDREN);
    }
}

QString siblingProgram(const QString& relative)
{
    // The path is resolved against the benchmark's own folder, not the working directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

// From starting `vorlin --export -1 FILE` until another process finds its window by title:
// alone, or pinned to two cores that a busy loop each keeps loaded.
void windowShown(benchmark::State& state, bool loaded)
{
    const QString vorlin = siblingProgram(QStringLiteral("../app/vorlin"));
    if (!QFile::exists(vorlin)) {
        state.SkipWithError("build the vorlin target first");
        return;
    }
    // The result is ignored here. The timing only needs vorlin to show its window, not to export.
    makeMedia();
    const QString data = writeDataFile();
    const QString cores = benchCores();
    std::unique_ptr<BusyLoops> loops;
    // The busy loops are started once, before the timed loop, and last until the function returns,
    // so every repetition sees the same load.
    if (loaded)
        loops = std::make_unique<BusyLoops>(cores);
    const char* figure = loaded ? "window_loaded" : "window";
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        const QStringList arguments{QStringLiteral("--export"), QStringLiteral("-1"), data};
        // taskset -c pins vorlin to the same cores the busy loops keep loaded.
        if (loaded)
            process.start(QStringLiteral("taskset"), QStringList{"-c", cores, vorlin} + arguments);
        else
            process.start(vorlin, arguments);
        // Polls every 5 ms. If no window titled "Export " appears within 120 s, the time recorded
        // is that 120 s limit.
        while (!activateWindowByTitle(QStringLiteral("Export ")) && clock.elapsed() < 120000)
            QThread::msleep(5);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_wallSeconds[figure].push_back(seconds);
        // The kill and wait ensure no vorlin instance is still running when the next repetition
        // starts.
        process.kill();
        process.waitForFinished();
    }
}

// The engine-only median of the engine's export benchmark, when that program lies beside this one.
double engineOnlySeconds()
{
    const QString bench = siblingProgram(QStringLiteral("bench_ExportBench"));
    if (!QFile::exists(bench))
        return 0.0;
    QProcess process;
    // Runs only the engine benchmarks of the other program and parses its JSON output. real_time
    // is in seconds because that benchmark reports in kSecond.
    process.start(bench, {QStringLiteral("--benchmark_filter=^engine"), QStringLiteral("--benchmark_format=json")});
    process.waitForFinished(-1);
    const QJsonArray runs = QJsonDocument::fromJson(process.readAllStandardOutput()).object()["benchmarks"].toArray();
    // Returns the first median aggregate in the output, or 0 when there is none or the output does
    // not parse.
    for (const QJsonValue& run : runs) {
        if (run["aggregate_name"].toString() == QLatin1String("median"))
            return run["real_time"].toDouble();
    }
    return 0.0;
}

// Three runs by default; VORLIN_BENCH_REPETITIONS sets another count (a busy machine, a quick look).
int repetitions()
{
    // An unset variable, 0 or a negative value falls back to 3.
    const int wanted = qEnvironmentVariableIntValue("VORLIN_BENCH_REPETITIONS");
    return wanted > 0 ? wanted : 3;
}

// Each repetition is one iteration timed by SetIterationTime, so the aggregates are over single
// exports.
BENCHMARK(program)->Iterations(1)->Repetitions(repetitions())->ReportAggregatesOnly(true)->UseManualTime()->Unit(
    benchmark::kSecond);
BENCHMARK(ffmpegCli)
    ->Name("ffmpeg_cli")
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// The captured bool is passed as loaded, giving the idle and the loaded window figures.
BENCHMARK_CAPTURE(windowShown, idle, false)
    ->Name("export_window_shown")
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowShown, loaded, true)
    ->Name("export_window_shown_on_2_loaded_cores")
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void printComparison(bool withEngine)
{
    const double programSeconds = median(g_wallSeconds["program"]);
    const double cliSeconds = median(g_wallSeconds["ffmpeg_cli"]);
    if (programSeconds > 0.0 && cliSeconds > 0.0) {
        std::printf("\nmedian wall time: program %.2f s (%.2fx realtime), ffmpeg %.2f s (%.2fx realtime)\n",
                    programSeconds, kSeconds / programSeconds, cliSeconds, kSeconds / cliSeconds);
        // Speed is the inverse of time, so ffmpeg's time over the program's time is the program's
        // relative speed. For example, 50 s against 40 s gives 1.25.
        std::printf("program speed / ffmpeg speed: %.2f (goal >= 0.7)\n", cliSeconds / programSeconds);
        std::printf("writer stages of the last run: compose %.2f s, read-back %.2f s, convert %.2f s, encode %.2f s\n",
                    g_lastTimings.compose, g_lastTimings.readBack, g_lastTimings.convert, g_lastTimings.encode);
    }
    // Only reached when VORLIN_BENCH_ENGINE was set and the program figure exists, because
    // engineOnlySeconds runs the whole other benchmark.
    if (withEngine && programSeconds > 0.0) {
        const double engine = engineOnlySeconds();
        if (engine > 0.0)
            std::printf("engine alone (bench_ExportBench) %.2f s: the program's road adds %.2f s (builder, "
                        "progress, previews, the 500 ms start)\n",
                        engine, programSeconds - engine);
    }
    const double window = median(g_wallSeconds["window"]);
    if (window > 0.0)
        std::printf("vorlin --export to its shown window: %.0f ms (goal < 1000 ms)\n", window * 1000.0);
    const double loadedWindow = median(g_wallSeconds["window_loaded"]);
    if (loadedWindow > 0.0)
        std::printf("the same on 2 cores beside 2 busy loops (%s): %.0f ms (goal < 3000 ms)\n",
                    benchCores().toLocal8Bit().constData(), loadedWindow * 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    // This is set before the application is constructed, so it is in this process's environment
    // and in that of the vorlin processes QProcess starts from it.
    qputenv("VORLIN_ANALYTICS_SERVER", "http://127.0.0.1:9");
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    // Runs after the application object is built. Any argument the benchmark library does not
    // recognise ends the program with code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const bool withEngine = qEnvironmentVariableIsSet("VORLIN_BENCH_ENGINE");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after all benchmarks, once every figure in g_wallSeconds has been collected.
    printComparison(withEngine);
    return 0;
}
