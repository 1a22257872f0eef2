/*
 * Runs the project's ffprobe and ffmpeg as child processes and turns what they print into test
 * data: stream descriptions, per-picture mean colours, raw YUV planes, interleaved 16-bit samples,
 * packet times and stream end times. Every reader goes through run, which returns an empty array
 * on any failure, so a file that cannot be read gives empty lists or zero end times rather than an
 * error. The JSON readers pull one named array ("streams", "frames" or "packets") out of the
 * top-level object. sineFrequency works on the output of audioSamples, and nearestIndex in the
 * header compares pictureColours results against expected colours.
 */
#include "ExportProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cstring>

#include "MediaFixtures.h"

namespace ExportProbe {

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 120 s. A time-out, a crash or a non-zero exit all give an empty array, which
    // fromJson turns into an empty object, so callers see no streams, frames or samples.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

std::vector<StreamInfo> streams(const QString& path)
{
    const QByteArray json = run(MediaFixtures::ffprobeProgram(),
                                {"-v", "error", "-show_streams", "-of", "json", path});
    std::vector<StreamInfo> result;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).object().value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        StreamInfo info;
        info.codec = stream.value("codec_name").toString();
        info.type = stream.value("codec_type").toString();
        info.width = stream.value("width").toInt();
        info.height = stream.value("height").toInt();
        // The rate is read as a string and then converted. Video streams have no such entry and
        // get 0.
        info.sampleRate = stream.value("sample_rate").toString().toInt();
        info.channels = stream.value("channels").toInt();
        info.colourMatrix = stream.value("color_space").toString();
        result.push_back(info);
    }
    return result;
}

std::vector<QColor> pictureColours(const QString& path, QSize size)
{
    const QByteArray raw = run(MediaFixtures::ffmpegProgram(),
                               {"-v", "error", "-nostdin", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough",
                                "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // rgb24 uses three bytes per pixel, so 160x90 gives 43200 bytes. `size` must match the decoded
    // size, or pictures are cut at the wrong offsets.
    const int frameBytes = size.width() * size.height() * 3;
    std::vector<QColor> colours;
    if (frameBytes <= 0)
        return colours;
    // A trailing piece shorter than a whole picture is ignored.
    for (int offset = 0; offset + frameBytes <= raw.size(); offset += frameBytes) {
        const auto* bytes = reinterpret_cast<const uchar*>(raw.constData() + offset);
        long long sum[3] = {0, 0, 0};
        int count = 0;
        // Only the middle half in each direction is averaged: for 160x90 that is x 40..119 and y
        // 22..66, 3600 pixels.
        for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y) {
            for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x) {
                const uchar* pixel = bytes + (y * size.width() + x) * 3;
                for (int c = 0; c < 3; ++c)
                    sum[c] += pixel[c];
                ++count;
            }
        }
        // The count is zero only when a side is under 2 pixels. The guard keeps the division
        // defined and yields black.
        if (count == 0)
            count = 1;
        colours.emplace_back(static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                             static_cast<int>(sum[2] / count));
    }
    return colours;
}

QByteArray planarPictures(const QString& path)
{
    return run(MediaFixtures::ffmpegProgram(), {"-v", "error", "-nostdin", "-i", path, "-map", "0:v:0", "-fps_mode",
                                                "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
}

std::vector<qint16> audioSamples(const QString& path, int channels)
{
    const QByteArray raw = run(MediaFixtures::ffmpegProgram(),
                               {"-v", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-ac",
                                QString::number(channels), "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    // Integer division drops an odd trailing byte.
    std::vector<qint16> samples(static_cast<size_t>(raw.size()) / sizeof(qint16));
    if (!samples.empty())
        std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(qint16));
    return samples;
}

namespace {

// Decoded frames of the first stream of `type` ("v" or "a") with the given entries.
QJsonArray decodedFrames(const QString& path, const char* type, const QString& entries)
{
    const QByteArray json = run(MediaFixtures::ffprobeProgram(),
                                {"-v", "error", "-select_streams", QStringLiteral("%1:0").arg(type), "-show_entries",
                                 QStringLiteral("frame=%1").arg(entries), "-of", "json", path});
    return QJsonDocument::fromJson(json).object().value("frames").toArray();
}

} // namespace

std::vector<double> packetTimes(const QString& path, const QString& type)
{
    // Any type other than "video" selects the first audio stream.
    const QString selector = type == QLatin1String("video") ? QStringLiteral("v:0") : QStringLiteral("a:0");
    const QByteArray json = run(MediaFixtures::ffprobeProgram(), {"-v", "error", "-select_streams", selector,
                                                                   "-show_entries", "packet=pts_time", "-of", "json",
                                                                   path});
    std::vector<double> times;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).object().value("packets").toArray())
        times.push_back(value.toObject().value("pts_time").toString().toDouble());
    return times;
}

double videoEnd(const QString& path, double frameSeconds)
{
    // Some containers give the pictures that leave the decoder last no time: count pictures
    // from the first time instead.
    const QJsonArray frames = decodedFrames(path, "v", QStringLiteral("best_effort_timestamp_time"));
    double first = -1.0;
    for (const QJsonValue& value : frames) {
        bool known = false;
        const double time = value.toObject().value("best_effort_timestamp_time").toString().toDouble(&known);
        // Times that fail to parse are skipped for the minimum but still counted in frames.size().
        // For example, first time 0.0 and 60 pictures at 1/30 s give 2.0 s.
        if (known && (first < 0.0 || time < first))
            first = time;
    }
    // With no parsed time, first stays -1 and is raised to 0.
    return std::max(first, 0.0) + frames.size() * frameSeconds;
}

double audioEnd(const QString& path, int sampleRate)
{
    double end = 0.0;
    for (const QJsonValue& value :
         decodedFrames(path, "a", QStringLiteral("best_effort_timestamp_time,nb_samples"))) {
        const QJsonObject frame = value.toObject();
        // Each block ends at its time plus its samples over the rate; for example, 1024 samples at
        // 44100 starting at 1.9737 end near 1.997. The latest end wins.
        end = std::max(end, frame.value("best_effort_timestamp_time").toString().toDouble()
                                + frame.value("nb_samples").toInt() / static_cast<double>(sampleRate));
    }
    return end;
}

double sineFrequency(const std::vector<qint16>& interleaved, int channels, int channel, int sampleRate)
{
    // `channels` must be positive and `channel` below it.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    const size_t first = frames / 4;
    const size_t last = frames * 3 / 4;
    long long firstCrossing = -1;
    long long lastCrossing = -1;
    int crossings = 0;
    // Starting at first + 1 keeps i - 1 inside the middle half.
    for (size_t i = first + 1; i < last; ++i) {
        const qint16 before = interleaved[(i - 1) * channels + channel];
        const qint16 now = interleaved[i * channels + channel];
        if (before < 0 && now >= 0) {
            // The first rising crossing only marks the start; each later one adds one whole period
            // between firstCrossing and lastCrossing. For example, 10 periods over 1002 samples at
            // 44100 give 440.1 Hz.
            if (firstCrossing < 0)
                firstCrossing = static_cast<long long>(i);
            else
                ++crossings;
            lastCrossing = static_cast<long long>(i);
        }
    }
    // Fewer than two crossings means no whole period, so the result is 0.
    if (crossings == 0)
        return 0.0;
    return crossings * static_cast<double>(sampleRate) / static_cast<double>(lastCrossing - firstCrossing);
}

} // namespace ExportProbe
