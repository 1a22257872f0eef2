// timelineexport <description.json> <output> [--vcodec NAME] [--acodec NAME] [--size WxH]
//                [--fps N] [--vbitrate BPS] [--abitrate BPS] [--samplerate HZ] [--quiet]
// Encodes the described timeline (see TimelineScene) into <output>, whose extension chooses the
// container; codecs default to the container's own. --size and --fps replace the description's
// canvas and rate. Prints the frames written, the time taken and the time per stage. Ends with
// 1 for bad arguments, 2 for a description it cannot build, 3 when the writer fails (set-up or
// writing; each failure is printed), 4 for a timeline without frames, 5 when a clip's media
// cannot be read (each file is printed; the export stops there).
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "SceneExport.h"
#include "export/FFmpegWriter.h"
#include "model/Timeline.h"
#include "readers/FFmpegStartup.h"

namespace {

// Prints the message with the tool's prefix and hands back `code`, so main can end with return
// fail(...).
int fail(int code, const QString& message)
{
    std::fprintf(stderr, "timelineexport: %s\n", qPrintable(message));
    return code;
}

// The encoder FFmpeg uses by default for one kind of stream of the container of `path`.
std::string defaultEncoder(const QString& path, bool video)
{
    // The container is guessed from the output name by its extension, e.g. "out.mp4"; a name
    // FFmpeg cannot place gives no format and so an empty encoder name.
    const AVOutputFormat* format = av_guess_format(nullptr, path.toUtf8().constData(), nullptr);
    if (!format)
        return {};
    // A container whose default codec for this kind of stream has no encoder in the build also
    // yields an empty name.
    const AVCodec* encoder = avcodec_find_encoder(video ? format->video_codec : format->audio_codec);
    return encoder ? encoder->name : std::string();
}

// Prints every failure the writer collected and always returns exit code 3.
int printFailures(const FFmpegWriter& writer)
{
    for (const WriterFailure& failure : writer.Failures())
        std::fprintf(stderr, "timelineexport: %s\n", qPrintable(failure.message));
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Encodes a JSON-described timeline into a video file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("description"), QStringLiteral("The timeline's JSON description."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The video file to write."));
    const QCommandLineOption videoCodec(QStringLiteral("vcodec"), QStringLiteral("Video encoder."),
                                        QStringLiteral("name"));
    const QCommandLineOption audioCodec(QStringLiteral("acodec"), QStringLiteral("Audio encoder."),
                                        QStringLiteral("name"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Canvas and picture size."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption fps(QStringLiteral("fps"), QStringLiteral("Frames per second."), QStringLiteral("n"));
    const QCommandLineOption videoBitRate(QStringLiteral("vbitrate"), QStringLiteral("Video bits per second."),
                                          QStringLiteral("bps"), QStringLiteral("2000000"));
    const QCommandLineOption audioBitRate(QStringLiteral("abitrate"), QStringLiteral("Audio bits per second."),
                                          QStringLiteral("bps"), QStringLiteral("128000"));
    const QCommandLineOption sampleRate(QStringLiteral("samplerate"), QStringLiteral("Audio samples per second."),
                                        QStringLiteral("hz"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Prints no progress."));
    parser.addOptions({videoCodec, audioCodec, size, fps, videoBitRate, audioBitRate, sampleRate, quiet});
    // process() ends the program itself for --help and for options it does not know.
    parser.process(app);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return fail(1, QStringLiteral("usage: timelineexport <description.json> <output> [options]; see --help"));
    const QString output = positional.at(1);

    QFile file(positional.at(0));
    if (!file.open(QIODevice::ReadOnly))
        return fail(1, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Both malformed JSON and a document whose top level is not an object end with code 2.
    if (!document.isObject())
        return fail(2, QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString()));
    QJsonObject description = document.object();
    if (parser.isSet(size)) {
        // For "1280x720" the sides are 1280 and 720. "1280" has no second side, so its height
        // reads as 0, and "1280x720x2" has three sides; both are refused with 1.
        const QStringList sides = parser.value(size).split(QLatin1Char('x'));
        const int width = sides.value(0).toInt();
        const int height = sides.value(1).toInt();
        if (sides.size() != 2 || width < 1 || height < 1)
            return fail(1, QStringLiteral("--size wants WxH, got %1").arg(parser.value(size)));
        // Overrides go into the description itself, so the scene builds its canvas and rate from
        // them exactly as if the file had said so.
        description.insert(QStringLiteral("width"), width);
        description.insert(QStringLiteral("height"), height);
    }
    if (parser.isSet(fps)) {
        // toInt reads "29.97" as 0, so only whole positive rates pass.
        if (parser.value(fps).toInt() < 1)
            return fail(1, QStringLiteral("--fps wants a whole number of frames per second"));
        description.insert(QStringLiteral("fps"), parser.value(fps).toInt());
    }
    if (parser.isSet(sampleRate))
        description.insert(QStringLiteral("sampleRate"), parser.value(sampleRate).toInt());

    SceneExport scene;
    QString error;
    // An empty timeline ends with 4 and any other build failure with 2; the message comes from
    // build().
    const SceneExport::Build built = scene.build(description, &error);
    if (built != SceneExport::Build::Done)
        return fail(built == SceneExport::Build::Empty ? 4 : 2, error);
    const Timeline& timeline = scene.timeline();
    const long long duration = scene.duration();

    // The writer is made over the scene's display and opened before run(), the order SceneExport
    // expects.
    auto writer = std::make_unique<FFmpegWriter>(output.toStdString(), scene.display());
    // Encoders named on the command line win; otherwise the container's defaults are used.
    const std::string video = parser.isSet(videoCodec) ? parser.value(videoCodec).toStdString()
                                                       : defaultEncoder(output, true);
    const std::string audio = parser.isSet(audioCodec) ? parser.value(audioCodec).toStdString()
                                                       : defaultEncoder(output, false);
    // Unset bit-rate options read their declared defaults, 2000000 for video and 128000 for audio.
    // Rate, size, sample rate and channels come from the built timeline, so --size and --fps reach
    // the encoder too.
    writer->SetVideoOptions(true, video, timeline.info.fps, timeline.info.width, timeline.info.height,
                            Fraction(1, 1), false, false, parser.value(videoBitRate).toInt());
    writer->SetAudioOptions(true, audio, timeline.info.sample_rate, timeline.info.channels, CHANNEL_LAYOUT_STEREO,
                            parser.value(audioBitRate).toInt());
    writer->Open();
    // A writer that failed to open is still closed before its failures are printed and 3 is
    // returned.
    if (writer->Failed()) {
        writer->Close();
        return printFailures(*writer);
    }

    const bool verbose = !parser.isSet(quiet);
    long long written = 0;
    QElapsedTimer clock;
    clock.start();
    // The callback keeps the last position in `written`. Progress goes to stderr every 25 frames
    // and on the last one, with \r rewriting a single line.
    scene.run(*writer, [&](qint64 position) {
        written = position;
        if (verbose && (position % 25 == 0 || position == duration))
            std::fprintf(stderr, "\rframe %lld / %lld", static_cast<long long>(position), duration);
    });
    // Measured around run() alone, so building the scene and opening the writer are not counted.
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const ExportTimings timings = scene.timings();
    writer->Close();
    if (verbose)
        std::fprintf(stderr, "\n");

    // The writer's conversion and encoding times are read after Close, so any work Close does is
    // included.
    const ExportTimings coding = writer->Timings();
    // The speed uses the timeline's duration, not `written`: 200 frames at 20 fps are 10 s of
    // video, and 4 s of work prints 2.50 x real time.
    std::printf("%lld of %lld frames in %.2f s (%.2f x real time); compose %.2f s, read-back %.2f s, "
                "convert %.2f s, encode %.2f s\n",
                written, duration, seconds, duration / timeline.info.fps.ToDouble() / seconds, timings.compose,
                timings.readBack, coding.convert, coding.encode);
    // Writer failures are checked first, so they end with 3 even when media was also unreadable.
    if (writer->Failed())
        return printFailures(*writer);
    // Every unreadable clip file is printed before the run ends with 5.
    const QVector<ReaderFailure> unread = scene.readerFailures();
    for (const ReaderFailure& failure : unread)
        std::fprintf(stderr, "timelineexport: cannot read %s: %s\n", qPrintable(failure.file),
                     qPrintable(failure.message));
    return unread.isEmpty() ? 0 : 5;
}
