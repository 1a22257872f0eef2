// readerprobe FILE [--mode 0|1|2] [--frame N --png OUT.png] [--audio]
// Probes FILE the way the GUI does (a stand-alone reader, mode 0 or 2 for audio files) and
// prints the reader information, one field per line. --frame N --png OUT.png decodes frame N
// through a thumbnail reader at the file's own size and writes it; --audio reads every audio
// frame through a waveform reader and prints how many frames and samples came out.
// Ends with 1 when the file cannot be opened or the frame cannot be read.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <memory>

#include "model/Frame.h"
#include "readers/FFmpegReader.h"
#include "readers/FFmpegStartup.h"

namespace {

// Prints numerator and denominator as stored, without reducing them, e.g. 30000/1001.
QString fractionText(const Fraction& value)
{
    return QStringLiteral("%1/%2").arg(value.num).arg(value.den);
}

// One "name: value" line per field, in this fixed order; booleans print as true or false and the
// duration with three decimals.
void printInfo(const ReaderInfo& info)
{
    const QList<QPair<const char*, QString>> fields = {
        {"has_video", info.has_video ? "true" : "false"},
        {"has_audio", info.has_audio ? "true" : "false"},
        {"duration", QString::number(info.duration, 'f', 3)},
        {"file_size", QString::number(info.file_size)},
        {"width", QString::number(info.width)},
        {"height", QString::number(info.height)},
        {"pixel_format", QString::number(info.pixel_format)},
        {"fps", fractionText(info.fps)},
        {"video_bit_rate", QString::number(info.video_bit_rate)},
        {"pixel_ratio", fractionText(info.pixel_ratio)},
        {"display_ratio", fractionText(info.display_ratio)},
        {"video_codec_name", QString::fromStdString(info.video_codec_name)},
        {"video_length", QString::number(info.video_length)},
        {"video_stream_index", QString::number(info.video_stream_index)},
        {"video_timebase", fractionText(info.video_timebase)},
        {"audio_codec_name", QString::fromStdString(info.audio_codec_name)},
        {"audio_bit_rate", QString::number(info.audio_bit_rate)},
        {"sample_rate", QString::number(info.sample_rate)},
        {"channels", QString::number(info.channels)},
        {"channel_layout", QString::number(static_cast<qulonglong>(info.channel_layout))},
        {"audio_stream_index", QString::number(info.audio_stream_index)},
        {"audio_timebase", fractionText(info.audio_timebase)},
    };
    // The buffer from qPrintable lives only through the printf call, which is all the call needs.
    for (const auto& field : fields)
        std::printf("%s: %s\n", field.first, qPrintable(field.second));
}

// Uses a separate thumbnail reader sized to the probed width and height, so the frame comes out at
// the file's own size; the number counts from 1. It fails when no frame, no image or no save
// results, and QImage::save picks the format from the output suffix.
bool writeFrame(const QString& path, const ReaderInfo& probed, long long number, const QString& output)
{
    FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, probed.width, probed.height, Qt::KeepAspectRatio);
    reader.Open();
    std::shared_ptr<Frame> frame = reader.GetFrame(number);
    std::shared_ptr<QImage> picture = frame ? frame->GetImage() : nullptr;
    if (!picture || !picture->save(output)) {
        std::fprintf(stderr, "readerprobe: frame %lld not written\n", number);
        return false;
    }
    std::printf("frame %lld: %dx%d -> %s\n", number, picture->width(), picture->height(), qPrintable(output));
    return true;
}

void sumAudio(const QString& path)
{
    // Width and height are 0 because only audio is read.
    FFmpegReader reader(path, FFmpegReader::AudioMode, 16, 0, 0, Qt::KeepAspectRatio);
    reader.Open();
    long long frames = 0;
    long long samples = 0;
    // Audio frames are asked for from 1 upward until the reader returns null, and the samples add
    // up the per-channel count of every frame.
    while (std::shared_ptr<Frame> frame = reader.GetAudioFrame(frames + 1)) {
        ++frames;
        samples += frame->GetAudioSamplesCount();
    }
    std::printf("audio frames: %lld samples per channel: %lld (the last frame padded)\n", frames, samples);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    useCNumericLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints what the engine's media reader finds in a file.");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "The media file.");
    const QCommandLineOption modeOption("mode", "Probe mode: 0 media (default), 2 audio only.", "mode", "0");
    const QCommandLineOption frameOption("frame", "Frame number (from 1) to write.", "n");
    const QCommandLineOption pngOption("png", "Where to write the frame.", "file");
    const QCommandLineOption audioOption("audio", "Read every audio frame and count the samples.");
    parser.addOptions({modeOption, frameOption, pngOption, audioOption});
    parser.process(app);
    // showHelp prints the help and exits the process with code 1.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QString path = parser.positionalArguments().first();

    // A non-numeric --mode reads as 0. The info is printed straight after construction, without
    // calling Open.
    FFmpegReader probe(path, parser.value(modeOption).toInt(), 1, 0, 0, Qt::KeepAspectRatio);
    printInfo(probe.info);
    // When neither stream is found, the file counts as one that cannot be opened; the info has
    // already been printed by then.
    if (!probe.info.has_video && !probe.info.has_audio)
        return 1;

    if (parser.isSet(frameOption)) {
        // --frame without --png, or on a file with no video, ends with 1 and prints no message.
        if (!parser.isSet(pngOption) || !probe.info.has_video)
            return 1;
        if (!writeFrame(path, probe.info, parser.value(frameOption).toLongLong(), parser.value(pngOption)))
            return 1;
    }
    // --audio on a file without audio is skipped, and the exit code stays 0.
    if (parser.isSet(audioOption) && probe.info.has_audio)
        sumAudio(path);
    return 0;
}
