/*
 * Checks Frame's audio handling, built directly as Frame(number, samples, channels). It covers how
 * many samples a frame number gets at a given frame and sample rate, and how AddAudio grows,
 * overwrites or mixes channel buffers. It also covers gain ramps, interleaving, silence and
 * resizing, and the peak and waveform readings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Frame.h"

// A frame's audio: sample counts per frame number, writing and mixing, and waveforms.

TEST(FrameAudio, SamplesPerFrameKeepWholeSampleGroups)
{
    struct Case {
        const char* label;
        Fraction fps;
        int rate;
        int channels;
        std::vector<int> expected; // frames 1, 2, ...
    };
    // Each expected count is the difference of running totals, each rounded down to a multiple of
    // channels. At 20 fps, 44100 / 20 = 2205, so frame 1 ends at 2205, rounded to 2204, and frame
    // 2 at 4410, giving 2204 then 2206. At 23.976 fps, frame 4's total is 7357.35, rounded to
    // 7356, so frame 4 gets 7356 - 5518 = 1838.
    const Case cases[] = {
        {"44100 at 30", Fraction(30, 1), 44100, 2, {1470, 1470, 1470, 1470}},
        {"44100 at 20", Fraction(20, 1), 44100, 2, {2204, 2206, 2204, 2206}},
        {"44100 at 23.976", Fraction(24000, 1001), 44100, 2, {1838, 1840, 1840, 1838, 1840, 1840, 1838, 1840}},
        {"48000 at 29.97", Fraction(30000, 1001), 48000, 2, {1600, 1602, 1602, 1602, 1602, 1600, 1602, 1602}},
        {"mono 44100 at 25", Fraction(25, 1), 44100, 1, {1764, 1764, 1764}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(Frame::GetSamplesPerFrame(static_cast<long long>(i + 1), c.fps, c.rate, c.channels), c.expected[i])
                << c.label << " frame " << i + 1;
    }

    long long total = 0;
    for (long long n = 1; n <= 1000; ++n)
        total += Frame::GetSamplesPerFrame(n, Fraction(20, 1), 44100, 2);
    // Rounding only shifts samples between frames: 1000 frames of 2205 still total 2205000.
    EXPECT_EQ(total, 2205000);

    Frame frame(2, 0, 2);
    // The member form uses the frame's own number, 2, hence 2206.
    EXPECT_EQ(frame.GetSamplesPerFrame(Fraction(20, 1), 44100, 2), 2206);
    EXPECT_EQ(Frame::GetSamplesPerFrame(1, Fraction(0, 1), 44100, 2), 0);
    EXPECT_EQ(Frame::GetSamplesPerFrame(1, Fraction(30, 1), 44100, 0), 0);
}

TEST(FrameAudio, AddAudioGrowsToTheChannelAndToTheEnd)
{
    struct Case {
        const char* label;
        int channels;
        int samples;
        int channel;
        int start;
        int count;
        int expectedChannels;
        int expectedSamples;
    };
    // A new channel index widens the frame to index + 1 channels and sets the length to the
    // written count, even when shorter. Writing to an existing channel only lengthens it to start
    // + count, e.g. 90 + 20 = 110.
    const Case cases[] = {
        {"second channel of an empty frame", 2, 0, 1, 0, 100, 2, 100},
        {"third channel of an empty frame", 2, 0, 2, 0, 100, 3, 100},
        {"new channel cuts the length to the write", 2, 1000, 3, 0, 10, 4, 10},
        {"existing channel only grows", 2, 1000, 0, 0, 10, 2, 1000},
        {"write past the end", 2, 100, 1, 90, 20, 2, 110},
    };
    const std::vector<float> source(200, 0.5f);
    for (const Case& c : cases) {
        Frame frame(1, c.samples, c.channels);
        frame.AddAudio(false, c.channel, c.start, source.data(), c.count, 1.0f);
        EXPECT_EQ(frame.GetAudioChannelsCount(), c.expectedChannels) << c.label;
        EXPECT_EQ(frame.GetAudioSamplesCount(), c.expectedSamples) << c.label;
        EXPECT_TRUE(frame.has_audio_data) << c.label;
        EXPECT_FLOAT_EQ(frame.GetAudioSamples(c.channel)[c.start], 0.5f) << c.label;
    }
}

TEST(FrameAudio, ReplaceOverwritesAndMixAdds)
{
    Frame frame(1, 4, 2);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    frame.AddAudio(false, 0, 0, half, 4, 1.0f);
    // Mixing adds gain times source: 0.5 + 0.5 × 0.5 = 0.75 over the first two samples, with
    // sample 3 left at 0.5. Replacing then sets samples 1 and 2 to 0.5 × 0.2 = 0.1.
    frame.AddAudio(false, 0, 0, half, 2, 0.5f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(0)[0], 0.75f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(0)[3], 0.5f);
    frame.AddAudio(true, 0, 1, half, 2, 0.2f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(0)[1], 0.1f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(0)[3], 0.5f);

    // Matches a gain stepping down a quarter per sample from 1.0: sample 0 keeps 0.75, and sample
    // 2 gets 0.1 × 0.5 = 0.05.
    frame.ApplyGainRamp(0, 0, 4, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(0)[0], 0.75f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(0)[2], 0.05f);

    int perChannel = 0;
    std::unique_ptr<float[]> interleaved(frame.GetInterleavedAudioSamples(0, &perChannel));
    EXPECT_EQ(perChannel, 4);
    EXPECT_FLOAT_EQ(interleaved[0], 0.75f); // sample 0, channel 0
    EXPECT_FLOAT_EQ(interleaved[1], 0.0f); // sample 0, channel 1
    EXPECT_FLOAT_EQ(interleaved[2], frame.GetAudioSamples(0)[1]);
}

TEST(FrameAudio, SilenceResizeAndFormat)
{
    Frame frame(3, 10, 2);
    // Writing channel 3 first widens the frame, so the check below shows AddAudioSilence drops
    // that widening and zeroes the samples.
    frame.AddAudio(false, 3, 0, std::vector<float>(10, 1.0f).data(), 10, 1.0f);
    frame.AddAudioSilence(50);
    EXPECT_EQ(frame.GetAudioChannelsCount(), 2) << "silence uses the constructor's channel count";
    EXPECT_EQ(frame.GetAudioSamplesCount(), 50);
    EXPECT_FLOAT_EQ(frame.GetAudioSample(0, 0, 50), 0.0f);

    frame.AddAudio(false, 1, 0, std::vector<float>(50, 0.25f).data(), 50, 1.0f);
    // Resizing to 80 keeps the 50 written samples and zero-fills 50 to 79. Rate and layout are
    // stored as given, even mono beside two channels.
    frame.ResizeAudio(2, 80, 48000, CHANNEL_LAYOUT_MONO);
    EXPECT_EQ(frame.GetAudioSamplesCount(), 80);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(1)[49], 0.25f);
    EXPECT_FLOAT_EQ(frame.GetAudioSamples(1)[50], 0.0f);
    EXPECT_EQ(frame.SampleRate(), 48000);
    EXPECT_EQ(frame.ChannelsLayout(), CHANNEL_LAYOUT_MONO);

    Frame fresh(1, 0, 2);
    EXPECT_EQ(fresh.sample_rate, 44100);
    EXPECT_EQ(fresh.channel_layout, CHANNEL_LAYOUT_STEREO);
    EXPECT_FALSE(fresh.has_audio_data);
    EXPECT_TRUE(fresh.audio);
}

TEST(FrameAudio, PeakOfChannelZeroSpansEveryChannel)
{
    Frame frame(1, 10, 2);
    const float loud[1] = {-0.8f};
    // Channels 0 and -1 take the absolute peak over all channels, so channel 1's -0.8 reads 0.8
    // there. The range 0 to 5 stops before index 5.
    frame.AddAudio(false, 1, 5, loud, 1, 1.0f);
    EXPECT_FLOAT_EQ(frame.GetAudioSample(0, 0, 10), 0.8f);
    EXPECT_FLOAT_EQ(frame.GetAudioSample(-1, 0, 10), 0.8f);
    EXPECT_FLOAT_EQ(frame.GetAudioSample(1, 0, 10), 0.8f);
    EXPECT_FLOAT_EQ(frame.GetAudioSample(1, 0, 5), 0.0f);
}

TEST(FrameAudio, WaveformHasOnePeakPerTwentiethOfASecond)
{
    struct Case {
        int samples;
        int values;
    };
    // One value per 2205 samples, a twentieth of 44100, counting a partial last window: 4411 = 2 ×
    // 2205 + 1 gives 3, 100 gives 1, and 0 gives none.
    for (const Case c : {Case{4410, 2}, Case{4411, 3}, Case{0, 0}, Case{100, 1}}) {
        Frame frame(1, c.samples, 2);
        if (c.samples > 0) {
            const float last[1] = {0.6f};
            frame.AddAudio(false, 0, c.samples - 1, last, 1, 1.0f);
        }
        QVector<double> wave;
        EXPECT_TRUE(frame.GetWaveDataExt(wave, 0)) << c.samples;
        ASSERT_EQ(wave.size(), c.values) << c.samples;
        if (c.values > 0) {
            EXPECT_NEAR(wave.last(), 0.6, 1e-6) << "the last window holds the last sample";
        }
    }

    Frame raw(1, 3, 2);
    const float values[3] = {0.1f, 0.2f, 0.3f};
    raw.AddAudio(false, 1, 0, values, 3, 1.0f);
    QVector<float> out;
    EXPECT_TRUE(raw.GetWaveData(out, 1));
    EXPECT_EQ(out, QVector<float>({0.1f, 0.2f, 0.3f}));
    out.clear();
    EXPECT_TRUE(raw.GetWaveData(out, -1));
    // Channel -1 gives six values for two channels of three samples; the last, from the stored
    // 0.3, reads 30.
    EXPECT_EQ(out.size(), 6);
    EXPECT_FLOAT_EQ(out[5], 30.0f);
    Frame empty(1, 0, 2);
    // A frame without samples reports false.
    EXPECT_FALSE(empty.GetWaveData(out, 0));
}
