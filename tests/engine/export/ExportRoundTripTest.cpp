#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

#include "ExportProbe.h"
#include "ExportRig.h"

// Whole exports through the Exporter and the FFmpegWriter, read back with ffmpeg: every frame
// arrives in order with its own picture, and the sound lasts as long as the pictures and keeps
// its pitch.

namespace {

struct Container {
    const char* extension;
    const char* videoCodec;
    const char* audioCodec;
    const char* videoDecoder; // as ffprobe names the stream's codec
    const char* audioDecoder;
    int audioFrame; // samples per channel of one encoder frame (the writer's chunk for PCM)
    // The pictures' matrix as the file names it: BT.601, as they were converted, wherever the
    // format can say it.
    const char* colourMatrix;
};

const Container kContainers[] = {
    {"mp4", "libx264", "aac", "h264", "aac", 1024, "smpte170m"},
    {"mkv", "libvpx", "libvorbis", "vp8", "vorbis", 1024, "smpte170m"},
    {"avi", "mpeg4", "libmp3lame", "mpeg4", "mp3", 1152, ""},
    {"mov", "libx264", "pcm_s16le", "h264", "pcm_s16le", 12500, "smpte170m"},
    {"wmv", "wmv2", "pcm_s16le", "wmv2", "pcm_s16le", 12500, ""},
    {"mpg", "mpeg2video", "mp2", "mpeg2video", "mp2", 1152, "smpte170m"},
    {"webm", "libvpx", "libvorbis", "vp8", "vorbis", 1024, "smpte170m"},
};

// Greatest channel difference a lossy codec may leave on a flat picture.
constexpr int kColourTolerance = 12;

int channelDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Checks that picture k of the file shows timeline frame k + 1.
void expectFramesInOrder(const std::vector<QColor>& colours, long long frames, const char* label)
{
    ASSERT_EQ(static_cast<long long>(colours.size()), frames) << label;
    for (long long k = 0; k < frames; ++k) {
        const long long number = k + 1;
        const QColor expected = TestPatternReader::colourOf(number);
        EXPECT_LE(channelDistance(colours[k], expected), kColourTolerance)
            << label << " picture " << k << " shows " << colours[k].name().toStdString() << " for "
            << expected.name().toStdString();
        EXPECT_EQ(ExportProbe::nearestIndex(colours[k], std::max(1LL, number - 3), number + 3,
                                            TestPatternReader::colourOf),
                  number)
            << label << " picture " << k;
    }
}

} // namespace

TEST(ExportRoundTrip, EveryContainerKeepsEveryFrameAndTheSound)
{
    QTemporaryDir dir;
    for (const Container& c : kContainers) {
        SCOPED_TRACE(c.extension);
        ExportRig rig;
        const QString path = dir.filePath(QStringLiteral("out.%1").arg(c.extension));
        std::unique_ptr<FFmpegWriter> writer = rig.openWriter(path, c.videoCodec, c.audioCodec);
        ASSERT_FALSE(writer->Failed()) << writer->Failures().value(0).message.toStdString();
        ASSERT_TRUE(rig.exportAll(*writer));
        EXPECT_FALSE(writer->Failed()) << writer->Failures().value(0).message.toStdString();

        const std::vector<ExportProbe::StreamInfo> streams = ExportProbe::streams(path);
        ASSERT_EQ(streams.size(), 2u);
        EXPECT_EQ(streams[0].codec, QString::fromLatin1(c.videoDecoder));
        EXPECT_EQ(streams[0].width, 160);
        EXPECT_EQ(streams[0].height, 90);
        EXPECT_EQ(streams[0].colourMatrix, QString::fromLatin1(c.colourMatrix));
        EXPECT_EQ(streams[1].codec, QString::fromLatin1(c.audioDecoder));
        EXPECT_EQ(streams[1].sampleRate, 44100);
        EXPECT_EQ(streams[1].channels, 2);

        expectFramesInOrder(ExportProbe::pictureColours(path, QSize(160, 90)), rig.settings.frames, c.extension);

        // Both streams end together: the sound is padded to whole encoder frames at most.
        EXPECT_NEAR(ExportProbe::audioEnd(path, 44100), ExportProbe::videoEnd(path, 1.0 / 30.0),
                    static_cast<double>(c.audioFrame) / 44100.0);
        const std::vector<qint16> sound = ExportProbe::audioSamples(path, 2);
        EXPECT_NEAR(ExportProbe::sineFrequency(sound, 2, 0, 44100), rig.reader->frequency, 2.0);
        EXPECT_NEAR(ExportProbe::sineFrequency(sound, 2, 1, 44100), rig.reader->frequency, 2.0);
    }
}

TEST(ExportRoundTrip, TheLastFrameSurvivesAtEveryRate)
{
    // MP4 ends a track with its last packet's duration; at 25 and 24 frames per second a
    // missing duration would cut the last picture off.
    QTemporaryDir dir;
    for (int fps : {24, 25, 30}) {
        SCOPED_TRACE(fps);
        ExportRig::Settings settings;
        settings.fps = Fraction(fps, 1);
        settings.frames = fps + 7;
        ExportRig rig(settings);
        const QString path = dir.filePath(QStringLiteral("rate%1.mp4").arg(fps));
        std::unique_ptr<FFmpegWriter> writer = rig.openWriter(path, "libx264", "aac");
        ASSERT_TRUE(rig.exportAll(*writer));
        expectFramesInOrder(ExportProbe::pictureColours(path, QSize(160, 90)), settings.frames, "mp4");
    }
}
