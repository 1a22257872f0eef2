/*
 * Encodes frames that carry only an image or only samples, with no rendering context, and decodes
 * the files again to check the result. The helpers `picture`, `sound` and `samplesUpTo` build
 * frame n at 160 x 90 and 30 fps with 44100 Hz stereo, so a test can predict what the file must
 * hold. The tests cover how the writer cuts sound into encoder frames, padding and clamping,
 * packet times, skipped pictures, and failures of the output device or folder. Each writer comes
 * from the fixture's `open`, which flags a failed open at once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "ExportProbe.h"
#include "LogCapture.h"
#include "export/FFmpegWriter.h"
#include "model/Frame.h"

// The writer's frame path without a rendering context: pictures are the frames' images, sound
// their samples.

namespace {

constexpr int kRate = 44100;
constexpr int kFps = 30;

// A distinct colour per frame number, so a decoded picture can be matched back to its frame: n = 1
// gives (67, 221, 160).
QColor colourOf(long long n)
{
    return QColor(static_cast<int>((n * 67) % 256), static_cast<int>((n * 131 + 90) % 256), 160);
}

std::shared_ptr<Frame> picture(long long n, QSize size = QSize(160, 90))
{
    // A frame with no rendering context; the filled image is its whole picture.
    auto frame = std::make_shared<Frame>(n, nullptr);
    auto image = std::make_shared<QImage>(size, QImage::Format_RGBA8888);
    image->fill(colourOf(n));
    frame->AddImage(image);
    return frame;
}

// The sound of frame n: a sine of `hz` at `amplitude` running on across frames.
std::shared_ptr<Frame> sound(long long n, double hz = 441.0, double amplitude = 0.5)
{
    // At 30 fps and 44100 Hz each frame is 1470 samples, but the count is asked per frame so the
    // helper does not rest on an exact division.
    const int count = Frame::GetSamplesPerFrame(n, Fraction(kFps, 1), kRate, 2);
    // `first` is the index of this frame's first sample in the whole stream, the sum over frames 1
    // to n - 1, so the sine's phase carries on from the frame before without a jump.
    long long first = 0;
    for (long long k = 1; k < n; ++k)
        first += Frame::GetSamplesPerFrame(k, Fraction(kFps, 1), kRate, 2);
    auto frame = std::make_shared<Frame>(n, count, 2);
    frame->sample_rate = kRate;
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(first + i) / kRate));
    // Both channels get the same values, so either channel can be measured after decoding.
    for (int channel = 0; channel < 2; ++channel)
        frame->AddAudio(true, channel, 0, values.data(), count, 1.0f);
    return frame;
}

// The total samples per channel of frames 1 to `frames`: 10 frames give 14700.
long long samplesUpTo(long long frames)
{
    long long total = 0;
    for (long long k = 1; k <= frames; ++k)
        total += Frame::GetSamplesPerFrame(k, Fraction(kFps, 1), kRate, 2);
    return total;
}

class WriterEncode : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A null codec name leaves that stream out, so a test can write sound only or pictures only.
    std::unique_ptr<FFmpegWriter> open(const QString& file, const char* video, const char* audio)
    {
        auto writer = std::make_unique<FFmpegWriter>(file.toStdString(), nullptr);
        if (video)
            writer->SetVideoOptions(true, video, Fraction(kFps, 1), 160, 90, Fraction(1, 1), false, false, 800000);
        if (audio)
            writer->SetAudioOptions(true, audio, kRate, 2, CHANNEL_LAYOUT_STEREO, 128000);
        writer->Open();
        // `value(0)` gives an empty failure when the list is empty, so the message is safe to
        // build even when nothing failed.
        EXPECT_FALSE(writer->Failed()) << writer->Failures().value(0).message.toStdString();
        return writer;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WriterEncode, SoundIsCutIntoWholeEncoderFrames)
{
    std::unique_ptr<FFmpegWriter> writer = open(path("chunks.mp4"), nullptr, "aac");
    // AAC's fixed frame size, which the counts below depend on.
    ASSERT_EQ(writer->audio_input_frame_size, 1024);
    // 1470 samples per channel per frame at 30 fps: 2940 interleaved go in, 2048 make a frame.
    writer->WriteFrame(nullptr, sound(1));
    // After frame 1: 2940 interleaved samples in, 2048 taken (1024 per channel), 2940 - 2048 = 892
    // left waiting.
    EXPECT_EQ(writer->audio_input_position, 892);
    EXPECT_EQ(writer->audio_pts_counter, 1024);
    writer->WriteFrame(nullptr, sound(2));
    // After frame 2: 892 + 2940 = 3832, still one whole frame of 2048, leaving 1784; the
    // presentation counter moves by 1024 per encoder frame.
    EXPECT_EQ(writer->audio_input_position, 1784);
    EXPECT_EQ(writer->audio_pts_counter, 2048);
    writer->Close();
    EXPECT_FALSE(writer->Failed());
}

TEST_F(WriterEncode, EverySampleIsWrittenAndNoMore)
{
    // A PCM encoder takes a short last frame, so the file holds exactly the samples given.
    const QString file = path("exact.wav");
    std::unique_ptr<FFmpegWriter> writer = open(file, nullptr, "pcm_s16le");
    // 47 frames is 69090 samples per channel, which is not a multiple of any common frame size, so
    // a short last frame is needed.
    const long long frames = 47;
    for (long long n = 1; n <= frames; ++n)
        writer->WriteFrame(nullptr, sound(n));
    writer->Close();
    ASSERT_FALSE(writer->Failed());
    const std::vector<qint16> decoded = ExportProbe::audioSamples(file, 2);
    // The decoded vector is interleaved, hence twice the per-channel count.
    EXPECT_EQ(static_cast<long long>(decoded.size()), 2 * samplesUpTo(frames));
    // The measured pitch shows the samples kept their order and were not doubled or dropped in
    // between.
    EXPECT_NEAR(ExportProbe::sineFrequency(decoded, 2, 0, kRate), 441.0, 1.0);
}

TEST_F(WriterEncode, TheLastFixedSizeFrameIsPaddedWithSilence)
{
    // MP4 tells the decoder to skip AAC's priming, so what comes out is what went in, padded.
    const QString file = path("padded.mp4");
    std::unique_ptr<FFmpegWriter> writer = open(file, nullptr, "aac");
    const long long frames = 10; // 14700 samples: 14 whole AAC frames and 364 more
    for (long long n = 1; n <= frames; ++n)
        writer->WriteFrame(nullptr, sound(n, 441.0, 0.5));
    writer->Close();
    ASSERT_FALSE(writer->Failed()) << writer->Failures().value(0).message.toStdString();
    const std::vector<qint16> decoded = ExportProbe::audioSamples(file, 2);
    const long long given = samplesUpTo(frames);
    // The file may hold more than was given because the last AAC frame is filled up, but never
    // less.
    ASSERT_GE(static_cast<long long>(decoded.size()) / 2, given);
    // At most one extra AAC frame of padding.
    EXPECT_LE(static_cast<long long>(decoded.size()) / 2, given + 1024);
    // The padding is quiet: the last 200 samples are near silence.
    int loudest = 0;
    // The last 400 interleaved values are the last 200 samples of each channel.
    for (size_t i = decoded.size() - 400; i < decoded.size(); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(decoded[i])));
    // 1500 is well under the 16384 a sine at 0.5 of full scale would reach, so any leftover tone
    // would fail.
    EXPECT_LT(loudest, 1500);
}

TEST_F(WriterEncode, FullScaleSoundIsClampedNotWrapped)
{
    const QString file = path("loud.wav");
    std::unique_ptr<FFmpegWriter> writer = open(file, nullptr, "pcm_s16le");
    const long long frames = 6;
    for (long long n = 1; n <= frames; ++n)
        writer->WriteFrame(nullptr, sound(n, 441.0, 1.5));
    writer->Close();
    const std::vector<qint16> decoded = ExportProbe::audioSamples(file, 2);
    ASSERT_EQ(static_cast<long long>(decoded.size()), 2 * samplesUpTo(frames));
    int wrong = 0;
    // Only channel 0 is checked; `i / 2` is the sample index within the channel.
    for (size_t i = 0; i < decoded.size(); i += 2) {
        const double source = 1.5 * std::sin(2.0 * M_PI * 441.0 * static_cast<double>(i / 2) / kRate);
        // Where the source is past full scale the output must sit at the limit; -32768 has an
        // absolute value of 32768 and passes.
        if (std::abs(source) > 1.0 && std::abs(static_cast<int>(decoded[i])) < 32767)
            ++wrong;
        // Wrapping instead of clamping would turn a large value into one of the opposite sign,
        // which this catches; values near zero are left out because rounding may flip them.
        if (std::abs(source) > 0.05 && (source > 0) != (decoded[i] > 0))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(WriterEncode, TheFirstPictureCarriesOneFrameAndTheSoundStartsWithIt)
{
    // PCM has no encoder delay, so the first packet shows where the sound starts.
    const QString file = path("times.mkv");
    std::unique_ptr<FFmpegWriter> writer = open(file, "libvpx", "pcm_s16le");
    for (long long n = 1; n <= 15; ++n)
        writer->WriteFrame(picture(n), sound(n));
    writer->Close();
    ASSERT_FALSE(writer->Failed()) << writer->Failures().value(0).message.toStdString();
    const std::vector<double> video = ExportProbe::packetTimes(file, "video");
    const std::vector<double> audio = ExportProbe::packetTimes(file, "audio");
    ASSERT_EQ(video.size(), 15u);
    ASSERT_FALSE(audio.empty());
    // Frame n is shown at n / fps, so the first picture is at 1/30 s, not at zero.
    EXPECT_NEAR(video.front(), 1.0 / kFps, 0.001);
    EXPECT_NEAR(video.back(), 15.0 / kFps, 0.001);
    // The sound's first packet lines up with the first picture rather than starting a frame early.
    EXPECT_NEAR(audio.front(), 1.0 / kFps, 0.001);
}

TEST_F(WriterEncode, PicturesWithoutContentAreSkipped)
{
    const QString file = path("skips.mkv");
    std::unique_ptr<FFmpegWriter> writer = open(file, "libvpx", nullptr);
    writer->WriteFrame(picture(1), nullptr);
    writer->WriteFrame(std::make_shared<Frame>(2, nullptr), nullptr); // no picture
    // A 1 x 1 picture is treated as having no content, like frame 2.
    writer->WriteFrame(picture(3, QSize(1, 1)), nullptr);
    writer->WriteFrame(picture(4, QSize(320, 180)), nullptr); // scaled to the output size
    writer->Close();
    ASSERT_FALSE(writer->Failed()) << writer->Failures().value(0).message.toStdString();
    // Two of the four frames reach the file; their colours say which ones.
    const std::vector<QColor> colours = ExportProbe::pictureColours(file, QSize(160, 90));
    ASSERT_EQ(colours.size(), 2u);
    // `nearestIndex` picks the frame number in 1 to 4 whose `colourOf` is closest to the decoded
    // colour.
    EXPECT_EQ(ExportProbe::nearestIndex(colours[0], 1, 4, colourOf), 1);
    EXPECT_EQ(ExportProbe::nearestIndex(colours[1], 1, 4, colourOf), 4);
}

TEST_F(WriterEncode, PlanarFloatSoundReachesTheEncoderInWholeFrames)
{
    // Vorbis takes planar floats in frames of 64: the gathered sound is resampled to packed
    // floats, collected, and split into planes per frame.
    const QString file = path("planar.ogg");
    std::unique_ptr<FFmpegWriter> writer = open(file, nullptr, "libvorbis");
    // The encoder's sample format must be planar float for this test to exercise the plane split.
    ASSERT_EQ(writer->audio_codec_ctx->sample_fmt, AV_SAMPLE_FMT_FLTP);
    for (long long n = 1; n <= 30; ++n)
        writer->WriteFrame(nullptr, sound(n, 882.0));
    writer->Close();
    ASSERT_FALSE(writer->Failed());
    const std::vector<qint16> decoded = ExportProbe::audioSamples(file, 2);
    // The decoded length may differ by up to one Vorbis frame of 64 samples.
    EXPECT_NEAR(static_cast<double>(decoded.size() / 2), static_cast<double>(samplesUpTo(30)), 64.0);
    // Both channels are measured, so a mix-up between planes would show in channel 1.
    EXPECT_NEAR(ExportProbe::sineFrequency(decoded, 2, 0, kRate), 882.0, 2.0);
    EXPECT_NEAR(ExportProbe::sineFrequency(decoded, 2, 1, kRate), 882.0, 2.0);
}

TEST_F(WriterEncode, ADeviceWithoutRoomIsAFailureNotAHang)
{
    const QString link = path("full.mkv");
    // Writes to /dev/full fail for lack of space, so every write the muxer makes goes wrong.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), link));
    auto writer = std::make_unique<FFmpegWriter>(link.toStdString(), nullptr);
    writer->SetVideoOptions(true, "libvpx", Fraction(kFps, 1), 160, 90, Fraction(1, 1), false, false, 800000);
    writer->SetAudioOptions(true, "libvorbis", kRate, 2, CHANNEL_LAYOUT_STEREO, 128000);
    // The open is not checked: the header write may already be the first failure.
    writer->Open();
    for (long long n = 1; n <= 60; ++n)
        writer->WriteFrame(picture(n), sound(n));
    writer->Close();
    EXPECT_TRUE(writer->Failed());
    bool writeFailure = false;
    for (const WriterFailure& failure : writer->Failures())
        writeFailure = writeFailure || failure.stage == WriterFailure::Mux || failure.stage == WriterFailure::Trailer
                       || failure.stage == WriterFailure::Header;
    EXPECT_TRUE(writeFailure);
}

TEST_F(WriterEncode, AFolderRemovedMidExportEndsCleanly)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("gone"));
    const QString file = path(QStringLiteral("gone/out.mp4"));
    std::unique_ptr<FFmpegWriter> writer = open(file, "libx264", "aac");
    for (long long n = 1; n <= 10; ++n)
        writer->WriteFrame(picture(n), sound(n));
    // The folder and the file in it are removed while the writer still has the output open.
    ASSERT_TRUE(QDir(path(QStringLiteral("gone"))).removeRecursively());
    for (long long n = 11; n <= 20; ++n)
        writer->WriteFrame(picture(n), sound(n));
    writer->Close();
    // The remaining frames and Close must finish without leaving the writer open or a file at the
    // path.
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_FALSE(QFile::exists(file));
}
