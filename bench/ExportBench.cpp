// Export of a 60 s 1920 x 1080 timeline at 30 frames per second to H.264 and AAC in MP4: 20 still
// pictures (4000 x 3000 JPEG, 3 s each) on the main track with a 1 s "Trans019" (fade through
// grey) across every cut, one caption over the whole length and a music track. Besides that
// full job, two parts of it show the cost of each kind of work: the stills and transitions
// without the caption, and the caption alone over black. Ways, medians of 3 runs each (or
// VORLIN_BENCH_REPETITIONS), printed side by side:
//   - engine/<job>: the Exporter and the FFmpegWriter, from building the timeline to closing the
//     file, with the time per stage (compose, read-back, convert, encode; encode runs beside
//     composing, so the stages add up to more than the wall time; pictures converted on the GPU
//     count under read-back, and convert is the processor's conversion, 0 when none was
//     needed), the GL passes per frame and the process's peak memory so far;
//   - ffmpeg_cli/<job>: the same job by the ffmpeg program (each picture decoded and fitted once,
//     xfade=transition=fadegrays, ass, the music) with the writer's encoder settings, and for
//     the full job also at x264's -preset medium -crf 20; with its own peak memory;
//   - x264_floor: libx264 alone encoding the 1800 pictures (the stills fitted to the canvas,
//     without transitions or caption) with the same settings: the encode-only floor.
// The runs of the ways are interleaved in random order (unless the command line says
// otherwise), so a machine whose load changes slows each way alike.
// Goals (printed, not asserted): the engine at least 1.2 times the ffmpeg program's speed on the
// full job with 6 or more cores and 1.0 times with fewer, and 1.0 times on the other jobs. Run
// it once on 2 cores and once on 6 (taskset); encoder threads follow the affinity. The media
// are made with the project's ffmpeg on first use and kept in the temporary folder. Needs a
// display: xvfb-run -a build/bench/bench_ExportBench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGLFormat>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include "SlideshowGraph.h"
#include "export/Exporter.h"
#include "export/FFmpegWriter.h"
#include "model/Clip.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/FFmpegStartup.h"
#include "readers/QtImageReader.h"
#include "readers/SubtitleReader.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kPictures = 20;
constexpr int kPictureSeconds = 3;
constexpr int kSeconds = kPictures * kPictureSeconds;
constexpr int kFrames = kSeconds * kFps;
constexpr int kVideoBitRate = 8000000;
constexpr int kAudioBitRate = 192000;
constexpr int kBicubic = 4; // swscale's flag, as the export opens its readers

// The parts of the job a run exports.
enum Job : int { FullJob = 0, StillsJob = 1, CaptionJob = 2 };

const char* jobName(int job)
{
    switch (job) {
    case StillsJob:
        return "stills";
    case CaptionJob:
        return "caption";
    default:
        return "full";
    }
}

bool hasPictures(int job)
{
    return job != CaptionJob;
}

bool hasCaption(int job)
{
    return job != StillsJob;
}

int threads()
{
    return FFmpegWriter::EncoderThreadCount(FFmpegWriter::AvailableProcessors());
}

// Runs of each way: 3, or VORLIN_BENCH_REPETITIONS for a quicker look.
int repetitions()
{
    const int asked = qEnvironmentVariableIntValue("VORLIN_BENCH_REPETITIONS");
    return asked > 0 ? asked : 3;
}

// Medians of the three ways, for the closing comparison.
std::map<std::string, std::vector<double>> g_wallSeconds;

QString mediaFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("vorlin-bench/export"));
    QDir().mkpath(folder);
    return folder;
}

QString picture(int k)
{
    return QStringLiteral("%1/picture%2.jpg").arg(mediaFolder()).arg(k, 2, 10, QLatin1Char('0'));
}

QString music()
{
    return mediaFolder() + QStringLiteral("/music.mp3");
}

QString caption()
{
    return mediaFolder() + QStringLiteral("/caption.ass");
}

QString stills()
{
    return mediaFolder() + QStringLiteral("/stills-1920x1080.yuv");
}

bool runFfmpeg(const QStringList& arguments, QByteArray* errors = nullptr)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM), QStringList{"-y", "-nostdin"} + arguments);
    const bool ok = ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit
                    && ffmpeg.exitCode() == 0;
    if (errors)
        *errors = ffmpeg.readAllStandardError();
    else if (!ok)
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
    return ok;
}

// The fit of a picture into the canvas, as the engine places it: aspect kept, centred.
QString fitFilter()
{
    return QStringLiteral("scale=%1:%2:force_original_aspect_ratio=decrease:flags=bicubic,"
                          "pad=%1:%2:(ow-iw)/2:(oh-ih)/2,setsar=1,format=yuv420p")
        .arg(kWidth)
        .arg(kHeight);
}

bool makeMedia()
{
    if (!QFile::exists(picture(kPictures))) {
        std::printf("making %d pictures of 4000 x 3000 ...\n", kPictures);
        std::fflush(stdout);
        if (!runFfmpeg({"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=4000x3000:r=1", "-frames:v",
                        QString::number(kPictures), "-q:v", "3", "-start_number", "1",
                        mediaFolder() + QStringLiteral("/picture%02d.jpg")}))
            return false;
    }
    if (!QFile::exists(music())
        && !runFfmpeg({"-v", "error", "-f", "lavfi", "-i",
                       QStringLiteral("aevalsrc=0.3*sin(2*PI*220*t)+0.2*sin(2*PI*330*t)+0.1*sin(2*PI*440*t):s=44100:"
                                      "d=%1")
                           .arg(kSeconds + 1),
                       "-ac", "2", "-c:a", "libmp3lame", "-b:a", "192k", music()}))
        return false;
    if (!QFile::exists(caption())) {
        QFile script(caption());
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n"
                     "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                     "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
                     "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                     "Style: Default,DejaVu Sans,72,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,"
                     "1,3,2,2,40,40,60,1\n\n"
                     "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                     "Dialogue: 0,0:00:00.00,0:01:00.00,Default,,0,0,0,,Twenty pictures, one caption, one song\n");
    }
    if (!QFile::exists(stills())
        && !runFfmpeg({"-v", "error", "-framerate", "1", "-start_number", "1", "-i",
                       mediaFolder() + QStringLiteral("/picture%02d.jpg"), "-vf", fitFilter(), "-f", "rawvideo",
                       stills()}))
        return false;
    return true;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The project as the GUI builds it for an export.
class Project
{
public:
    Project(GLDisplayWidget* display, int job)
        : timeline(display, kWidth, kHeight, Fraction(kFps, 1), 44100, 2, CHANNEL_LAYOUT_STEREO)
    {
        timeline.Begin();
        bool existed = false;
        for (int k = 1; hasPictures(job) && k <= kPictures; ++k) {
            QtImageReader* reader =
                QtImageReader::NewObject(ObjectKey{&timeline, QStringLiteral("picture%1_reader").arg(k)}, existed);
            reader->setFileName(picture(k), true, kBicubic, false);
            place(QStringLiteral("picture%1").arg(k), reader, 0, (k - 1) * kPictureSeconds, kPictureSeconds);
        }
        ready = true;
        if (hasCaption(job)) {
            QFile script(caption());
            script.open(QIODevice::ReadOnly);
            QByteArray text = script.readAll();
            SubtitleReader* subtitles =
                SubtitleReader::NewObject(ObjectKey{&timeline, QStringLiteral("caption_reader")}, existed);
            ready = subtitles->Initial(QString(), text.data(), text.size()) == 0;
            place(QStringLiteral("caption"), subtitles, 20, 0, kSeconds);
        }
        FFmpegReader* song = FFmpegReader::NewObject(ObjectKey{&timeline, QStringLiteral("music_reader")}, existed);
        song->setFileName(music(), true, kBicubic, false, true, false);
        place(QStringLiteral("music"), song, 30, 0, kSeconds);
        for (int cut = 1; hasPictures(job) && cut < kPictures; ++cut) {
            ready = ready
                    && timeline.AddEffect(QStringLiteral("Trans019"), QStringLiteral("transition%1").arg(cut), 3,
                                          QStringLiteral("Trans019"), cut * kPictureSeconds - 0.5f, 1.0f, 1)
                           == 0;
        }
        timeline.End();
    }

    ~Project()
    {
        timeline.Begin();
        timeline.End();
    }

    Timeline timeline;
    bool ready = false;

private:
    void place(const QString& key, ReaderBase* reader, int layer, float position, float seconds)
    {
        bool existed = false;
        Clip* clip = Clip::NewObject(ObjectKey{&timeline, key}, existed);
        clip->layer = layer;
        clip->position = position;
        clip->start = 0.0f;
        clip->end = seconds;
        clip->Reader(reader);
        timeline.AddClip(clip);
    }
};

void engine(benchmark::State& state)
{
    if (!makeMedia()) {
        state.SkipWithError("the media could not be made");
        return;
    }
    const int job = static_cast<int>(state.range(0));
    const QString output = mediaFolder() + QStringLiteral("/engine-%1.mp4").arg(jobName(job));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QGLFormat format = QGLFormat::defaultFormat();
        GLHiddenWidget hidden(format);
        GLDisplayWidget display(format, &hidden, nullptr, true);
        Exporter exporter;
        exporter.setGLWidget(&display);
        exporter.setDisplayWidget(nullptr, 400, 225, 5);
        exporter.start();
        exporter.pause();
        auto project = std::make_unique<Project>(&display, job);
        if (!project->ready) {
            exporter.stopThread();
            state.SkipWithError("the caption or a transition could not be set up");
            return;
        }
        FFmpegWriter writer(output.toStdString(), &display);
        writer.SetVideoOptions(true, "libx264", Fraction(kFps, 1), kWidth, kHeight, Fraction(1, 1), false, false,
                               kVideoBitRate);
        writer.SetAudioOptions(true, "aac", 44100, 2, CHANNEL_LAYOUT_STEREO, kAudioBitRate);
        writer.Open();
        qint64 position = 0;
        QObject::connect(&exporter, &Exporter::sigPositionChanged, [&](qint64 value) { position = value; });
        exporter.open(&project->timeline);
        exporter.setWriter(&writer);
        const long long passesBefore = hidden.passCount();
        exporter.restart();
        const long long duration = project->timeline.Duration();
        // Sleeps between positions, as the export window's event loop does: a spinning wait
        // would take a core from the export.
        while (position < duration)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const ExportTimings timings = exporter.timings();
        const long long passes = hidden.passCount() - passesBefore;
        exporter.stop();
        writer.Close();
        exporter.stopThread();
        project.reset();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_wallSeconds[std::string("engine/") + jobName(job)].push_back(seconds);

        if (writer.Failed())
            state.SkipWithError(qPrintable(writer.Failures().value(0).message));
        state.counters["frames"] = static_cast<double>(duration);
        state.counters["realtime_x"] = kSeconds / seconds;
        state.counters["peak_MB"] = peakMegabytes();
        state.counters["compose_s"] = timings.compose;
        state.counters["readback_s"] = timings.readBack;
        state.counters["convert_s"] = timings.convert;
        state.counters["encode_s"] = timings.encode;
        state.counters["passes_per_frame"] = duration > 0 ? static_cast<double>(passes) / duration : 0.0;
    }
}

// The same job as one ffmpeg command: each picture decoded and fitted once, then held. `crf`
// swaps the writer's rate settings for x264's own -preset medium -crf 20.
QStringList cliArguments(const QString& output, int job, bool crf)
{
    QStringList arguments{"-v", "info", "-nostats", "-benchmark"};
    QStringList graph;
    QString previous;
    if (hasPictures(job)) {
        for (int k = 1; k <= kPictures; ++k)
            arguments << "-framerate" << QString::number(kFps) << "-i" << picture(k);
        graph = slideshowGraph(kPictures, kPictureSeconds, kFps, fitFilter(), previous);
    } else {
        arguments << "-f" << "lavfi" << "-i"
                  << QStringLiteral("color=black:s=%1x%2:r=%3:d=%4").arg(kWidth).arg(kHeight).arg(kFps).arg(kSeconds);
        graph << QStringLiteral("[0:v]format=yuv420p[p0]");
        previous = QStringLiteral("p0");
    }
    const int inputs = hasPictures(job) ? kPictures : 1;
    arguments << "-i" << music();
    if (hasCaption(job))
        graph << QStringLiteral("[%1]ass='%2'[v]").arg(previous, caption());
    else
        graph << QStringLiteral("[%1]null[v]").arg(previous);
    arguments << "-filter_complex" << graph.join(QLatin1Char(';')) << "-map" << "[v]" << "-map"
              << QStringLiteral("%1:a").arg(inputs) << "-c:v" << "libx264";
    if (crf)
        arguments << "-preset" << "medium" << "-crf" << "20";
    else
        arguments << "-b:v" << QString::number(kVideoBitRate) << "-g" << "12" << "-bf" << "0" << "-qmin" << "2"
                  << "-qmax" << "30";
    arguments << "-threads" << QString::number(threads()) << "-c:a" << "aac" << "-b:a" << QString::number(kAudioBitRate)
              << "-ar" << "44100" << "-ac" << "2" << "-t" << QString::number(kSeconds) << output;
    return arguments;
}

void ffmpegCli(benchmark::State& state)
{
    if (!makeMedia()) {
        state.SkipWithError("the media could not be made");
        return;
    }
    const int job = static_cast<int>(state.range(0));
    const bool crf = state.range(1) != 0;
    const QString output = mediaFolder() + QStringLiteral("/ffmpeg-%1.mp4").arg(jobName(job));
    const QStringList arguments = cliArguments(output, job, crf);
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
        g_wallSeconds[std::string("ffmpeg_cli/") + jobName(job) + (crf ? "/crf20" : "")].push_back(seconds);
        const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("maxrss=(\\d+)kB")).match(report);
        state.counters["realtime_x"] = kSeconds / seconds;
        state.counters["peak_MB"] = peak.hasMatch() ? peak.captured(1).toDouble() / 1024.0 : 0.0;
    }
}

void x264Floor(benchmark::State& state)
{
    if (!makeMedia()) {
        state.SkipWithError("the media could not be made");
        return;
    }
    QFile file(stills());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no stills");
        return;
    }
    const QByteArray pictures = file.readAll();
    const int pictureBytes = kWidth * kHeight * 3 / 2;
    for (auto _ : state) {
        const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
        AVCodecContext* codec = avcodec_alloc_context3(encoder);
        codec->width = kWidth;
        codec->height = kHeight;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = AVRational{1, kFps};
        codec->framerate = AVRational{kFps, 1};
        codec->bit_rate = kVideoBitRate;
        codec->gop_size = 12;
        codec->max_b_frames = 0;
        codec->qmin = 2;
        codec->qmax = 30;
        codec->thread_count = threads();
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        frame->format = codec->pix_fmt;
        frame->width = kWidth;
        frame->height = kHeight;
        if (avcodec_open2(codec, encoder, nullptr) < 0 || av_frame_get_buffer(frame, 0) < 0) {
            state.SkipWithError("libx264 could not be opened");
            return;
        }
        long long bytes = 0;
        auto drain = [&] {
            while (avcodec_receive_packet(codec, packet) == 0) {
                bytes += packet->size;
                av_packet_unref(packet);
            }
        };
        double copySeconds = 0.0;
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; n < kFrames; ++n) {
            // A new picture every 3 s: copied in, as a source would hand it over.
            if (n % (kPictureSeconds * kFps) == 0) {
                QElapsedTimer copy;
                copy.start();
                av_frame_make_writable(frame);
                const auto* source = reinterpret_cast<const uint8_t*>(pictures.constData())
                                     + static_cast<size_t>(n / (kPictureSeconds * kFps)) * pictureBytes;
                const uint8_t* planes[4] = {source, source + kWidth * kHeight,
                                            source + kWidth * kHeight + kWidth * kHeight / 4, nullptr};
                const int strides[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
                av_image_copy(frame->data, frame->linesize, planes, strides, AV_PIX_FMT_YUV420P, kWidth, kHeight);
                copySeconds += static_cast<double>(copy.nsecsElapsed()) / 1e9;
            }
            frame->pts = n;
            avcodec_send_frame(codec, frame);
            drain();
        }
        avcodec_send_frame(codec, nullptr);
        drain();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9 - copySeconds;
        state.SetIterationTime(seconds);
        g_wallSeconds["x264_floor"].push_back(seconds);
        state.counters["realtime_x"] = kSeconds / seconds;
        state.counters["kbit_per_s"] = bytes * 8.0 / kSeconds / 1000.0;
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
}

BENCHMARK(engine)
    ->ArgName("job")
    ->DenseRange(FullJob, CaptionJob)
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(ffmpegCli)
    ->Name("ffmpeg_cli")
    ->ArgNames({"job", "crf20"})
    ->Args({FullJob, 0})
    ->Args({FullJob, 1})
    ->Args({StillsJob, 0})
    ->Args({CaptionJob, 0})
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(x264Floor)
    ->Name("x264_floor")
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The engine's speed as a multiple of the ffmpeg program's that a job should reach.
double speedGoal(int job)
{
    return job == FullJob && FFmpegWriter::AvailableProcessors() >= 6 ? 1.2 : 1.0;
}

void printComparison()
{
    std::printf("\nusable processors: %u; encoder threads: %d\n", FFmpegWriter::AvailableProcessors(), threads());
    for (int job = FullJob; job <= CaptionJob; ++job) {
        const std::string name = jobName(job);
        const double engineSeconds = median(g_wallSeconds["engine/" + name]);
        const double cliSeconds = median(g_wallSeconds["ffmpeg_cli/" + name]);
        if (engineSeconds <= 0.0)
            continue;
        std::printf("%-8s median wall time: engine %.2f s, ffmpeg %.2f s", name.c_str(), engineSeconds, cliSeconds);
        if (cliSeconds > 0.0)
            std::printf("; ffmpeg time / engine time %.2f (goal >= %.1f)", cliSeconds / engineSeconds,
                        speedGoal(job));
        std::printf("\n");
    }
    const double crfSeconds = median(g_wallSeconds["ffmpeg_cli/full/crf20"]);
    const double engineSeconds = median(g_wallSeconds["engine/full"]);
    if (crfSeconds > 0.0 && engineSeconds > 0.0)
        std::printf("full     ffmpeg at -preset medium -crf 20: %.2f s; ffmpeg time / engine time %.2f\n", crfSeconds,
                    crfSeconds / engineSeconds);
    const double floorSeconds = median(g_wallSeconds["x264_floor"]);
    if (floorSeconds > 0.0 && engineSeconds > 0.0)
        std::printf("x264 alone %.2f s; engine time / encode-only floor %.2f\n", floorSeconds,
                    engineSeconds / floorSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    // Interleaved runs unless the caller chose; the application keeps its own arguments.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(arguments.begin(), arguments.end(), [](const char* argument) {
            return std::strstr(argument, "random_interleaving") != nullptr;
        }))
        arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison();
    return 0;
}
