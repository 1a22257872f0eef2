#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QMutexLocker>

#include "LogCapture.h"
#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::AudioKind;
using MediaFixtures::ToneSpec;

// A tone whose samples are zero only at its very start, so the last non-zero sample marks the
// end of the sound.
constexpr int kToneHz = 437;
constexpr int kRate = 44100;
constexpr float kReaderGain = 0.98f;

ToneSpec tone(AudioKind kind, double seconds)
{
    ToneSpec fixture;
    fixture.kind = kind;
    fixture.seconds = seconds;
    fixture.toneHz = kToneHz;
    fixture.sampleRate = kRate;
    return fixture;
}

// The lavfi sine source (amplitude 1/8) spread from mono to stereo at -3 dB, as the reader hands
// it out; 16-bit rounding stays well within the tolerance used below.
float sineSample(long long index)
{
    const double value = std::sin(2.0 * M_PI * kToneHz * static_cast<double>(index) / kRate) / 8.0 * M_SQRT1_2;
    return kReaderGain * static_cast<float>(value);
}

// Sound frame n, asked again when the 100 ms limit ran out before the end of the sound was
// known: on a loaded machine a single request may time out without anything being wrong.
std::shared_ptr<Frame> soundOf(FFmpegReader& reader, long long number)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (std::shared_ptr<Frame> frame = reader.GetAudioFrame(number))
            return frame;
        const long long end = reader.audioThread.endFrameNumber;
        if (end > 0 && number > end)
            return nullptr;
    }
    return nullptr;
}

struct AudioRead {
    std::vector<std::shared_ptr<Frame>> frames;
    // Samples per channel up to the last non-zero sample of the last frame.
    long long soundSamples = 0;
    bool everyFrameFull = true;
};

AudioRead readAll(FFmpegReader& reader)
{
    AudioRead read;
    long long before = 0;
    while (std::shared_ptr<Frame> frame = soundOf(reader, static_cast<long long>(read.frames.size()) + 1)) {
        const int expected = Frame::GetSamplesPerFrame(frame->number, reader.info.fps, reader.info.sample_rate,
                                                       reader.info.channels);
        read.everyFrameFull = read.everyFrameFull && frame->GetAudioSamplesCount() == expected;
        read.frames.push_back(frame);
        if (read.frames.size() > 10000)
            break;
        before += expected;
    }
    if (read.frames.empty())
        return read;
    const std::shared_ptr<Frame>& last = read.frames.back();
    const float* samples = last->GetAudioSamples(0);
    int lastSound = last->GetAudioSamplesCount() - 1;
    while (lastSound >= 0 && samples[lastSound] == 0.0f)
        --lastSound;
    read.soundSamples = before - last->GetAudioSamplesCount() + lastSound + 1;
    return read;
}

TEST(AudioRequests, WavFramesHoldExactlyTheFileSamples)
{
    // 1.01 s: 24 full frames of 1837 or 1838 samples and a 25th with the remaining 441.
    const QString path = ReaderFixtures::instance().tone("exact.wav", tone(AudioKind::Wav, 1.01));
    auto reader = openWaveformReader(path);
    const AudioRead read = readAll(*reader);
    ASSERT_EQ(read.frames.size(), 25u);
    EXPECT_TRUE(read.everyFrameFull) << "every frame has its full share, the last one padded with silence";
    EXPECT_EQ(read.soundSamples, 44541);

    long long index = 0;
    int mismatches = 0;
    for (const std::shared_ptr<Frame>& frame : read.frames) {
        for (int ch = 0; ch < 2; ++ch) {
            const float* samples = frame->GetAudioSamples(ch);
            for (int i = 0; i < frame->GetAudioSamplesCount() && index + i < 44541; ++i)
                mismatches += std::abs(samples[i] - sineSample(index + i)) > 1e-4f ? 1 : 0;
        }
        index += frame->GetAudioSamplesCount();
    }
    EXPECT_EQ(mismatches, 0) << "every sample at its place: no gap, overlap or shift between chunks";
    EXPECT_EQ(reader->seekCount(), 0);
}

TEST(AudioRequests, CompressedSoundIsDeliveredToItsEnd)
{
    struct Case {
        const char* name;
        AudioKind kind;
        const char* file;
        double seconds;
        int tolerance; // samples: a lossy codec's frame, a few for a lossless one
    };
    const Case cases[] = {
        {"AAC", AudioKind::Aac, "tone.m4a", 2.0, 1024},
        {"MP3", AudioKind::Mp3, "tone.mp3", 2.0, 1152},
        // Its last chunk is shorter than the others and ends the file.
        {"FLAC", AudioKind::Flac, "tone.flac", 6.128, 2},
    };
    for (const Case& c : cases) {
        const QString path = ReaderFixtures::instance().tone(c.file, tone(c.kind, c.seconds));
        auto reader = openWaveformReader(path);
        const AudioRead read = readAll(*reader);
        EXPECT_TRUE(read.everyFrameFull) << c.name;
        EXPECT_NEAR(static_cast<double>(read.soundSamples), c.seconds * kRate, c.tolerance) << c.name;
    }
}

TEST(AudioRequests, PastTheEndGivesNullWithoutWaiting)
{
    auto reader = openWaveformReader(ReaderFixtures::instance().tone("exact.wav", tone(AudioKind::Wav, 1.01)));
    const size_t frames = readAll(*reader).frames.size();
    ASSERT_EQ(frames, 25u);
    LogCapture log;
    EXPECT_FALSE(reader->GetAudioFrame(26));
    EXPECT_FALSE(reader->GetAudioFrame(500));
    EXPECT_FALSE(log.contains("no get audio frame")) << "known to be past the end: no wait for the time limit";
    EXPECT_TRUE(soundOf(*reader, 25)) << "the last frame stays available";
}

TEST(AudioRequests, SoundOnlyReaderSeeksToTheRequestedFrame)
{
    auto reader = openWaveformReader(ReaderFixtures::instance().tone("three.wav", tone(AudioKind::Wav, 3.0)));
    ASSERT_TRUE(soundOf(*reader, 1));
    std::shared_ptr<Frame> frame = soundOf(*reader, 50);
    ASSERT_TRUE(frame);
    EXPECT_EQ(reader->seekCount(), 1);
    long long first = 0;
    for (long long n = 1; n < 50; ++n)
        first += Frame::GetSamplesPerFrame(n, reader->info.fps, reader->info.sample_rate, reader->info.channels);
    // After a seek the samples are placed by their time, which may round to a neighbouring
    // sample; a frame's worth of shift would be a wrong frame.
    const float* samples = frame->GetAudioSamples(1);
    int bestMismatches = frame->GetAudioSamplesCount();
    for (int shift = -2; shift <= 2; ++shift) {
        int mismatches = 0;
        for (int i = 2; i < frame->GetAudioSamplesCount() - 2; ++i)
            mismatches += std::abs(samples[i] - sineSample(first + i + shift)) > 1e-4f ? 1 : 0;
        bestMismatches = std::min(bestMismatches, mismatches);
    }
    EXPECT_EQ(bestMismatches, 0);
    EXPECT_TRUE(soundOf(*reader, 51));
    EXPECT_EQ(reader->seekCount(), 1);
}

TEST(AudioRequests, PictureAndSoundTogetherFollowTheVideo)
{
    // Sound as long as the picture: a player asks for both, frame by frame.
    const QString path = ReaderFixtures::instance().ffmpeg(
        "av.mp4", {"-f", "lavfi", "-i",
                   "color=c=black:s=160x90:r=25:d=3,format=rgb24,geq=r='mod(N*67+20\\,256)':g='mod(N*131+90\\,256)':"
                   "b='mod(N*29+160\\,256)'",
                   "-f", "lavfi", "-i", "sine=frequency=437:sample_rate=44100:duration=3", "-c:v", "libx264",
                   "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac"});
    FFmpegReader reader(path, FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
    reader.Open();
    for (int n = 1; n <= 75; ++n) {
        std::shared_ptr<Frame> picture = pictureOf(reader, n);
        std::shared_ptr<Frame> sound = soundOf(reader, n);
        ASSERT_TRUE(picture) << n;
        EXPECT_EQ(shownFrame(picture, 75), n);
        ASSERT_TRUE(sound) << n;
        EXPECT_EQ(sound->GetAudioSamplesCount(), 1764) << n;
        if (n > 1 && n < 75) {
            EXPECT_GT(sound->GetAudioSample(0, 0, 1764), 0.05f) << "sound in frame " << n;
        }
    }
    EXPECT_EQ(reader.seekCount(), 0);

    // Sound requests of a reader with video never seek: its sound follows the picture's seeks.
    ASSERT_TRUE(pictureOf(reader, 10));
    EXPECT_EQ(reader.seekCount(), 1);
    ASSERT_TRUE(soundOf(reader, 10));
    EXPECT_EQ(reader.seekCount(), 1);
    reader.GetAudioFrame(60);
    EXPECT_EQ(reader.seekCount(), 1);
}

TEST(AudioRequests, SoundGoesOnWhileAStalledPictureDecoderQueuesMoreThanTheUsualLimit)
{
    // Lossless noise: about half a megabyte per picture, so the 5 MiB the queues usually hold
    // are a third of a second of pictures.
    const QString path = ReaderFixtures::instance().ffmpeg(
        "noise.mkv", {"-f", "lavfi", "-i", "color=c=gray:s=640x360:r=30:d=3,noise=alls=100:allf=t", "-f", "lavfi",
                      "-i", "sine=frequency=437:sample_rate=44100:duration=3", "-c:v", "libx264", "-preset",
                      "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    FFmpegReader reader(path, FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
    reader.Open();
    ASSERT_TRUE(reader.info.has_video && reader.info.has_audio);
    {
        // The picture decoder is stuck (as one far slower than real time): its packets pile up.
        QMutexLocker stalled(&reader.decodeMutex);
        for (int n = 1; n <= 60; ++n)
            ASSERT_TRUE(soundOf(reader, n)) << "sound frame " << n;
    }
    // The pictures were kept: they decode in order once the decoder goes on.
    EXPECT_EQ(reader.seekCount(), 0);
    EXPECT_TRUE(pictureOf(reader, 2));
}

} // namespace
