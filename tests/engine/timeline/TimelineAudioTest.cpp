/*
 * Tests the audio of timeline frames through GetAudioFrame, and also add_layer called directly on
 * hand-built frames. place puts clips over 400-frame, 20 fps pattern readers that the fixture
 * owns, each with its own tone frequency, and source() works out the sample a reader gives for a
 * clip frame. The expected mixes are then sums of those samples times each clip's gain. The last
 * test changes a clip's volume on the test thread while a second thread keeps mixing.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"

// The audio of timeline frames: every clip that covers a frame mixed in at its volume, channel
// filter and mapping, the source frames left untouched.

namespace {

// Length of the frames that twoChannels and silence build; index 99 is the last sample.
constexpr int kSamples = 100;

// A stereo frame whose left and right channels each hold one constant value, `samples` long.
std::shared_ptr<Frame> twoChannels(float left, float right, int samples = kSamples)
{
    auto frame = std::make_shared<Frame>(1, samples, 2);
    std::vector<float> values(static_cast<size_t>(samples), left);
    frame->AddAudio(true, 0, 0, values.data(), samples, 1.0f);
    std::fill(values.begin(), values.end(), right);
    frame->AddAudio(true, 1, 0, values.data(), samples, 1.0f);
    return frame;
}

std::shared_ptr<Frame> silence()
{
    auto frame = std::make_shared<Frame>(1, kSamples, 2);
    frame->AddAudioSilence(kSamples);
    return frame;
}

class AudioMix : public ::testing::Test
{
protected:
    // Clears the timeline while the readers still exist. m_readers is declared before m_timeline,
    // so it is destroyed after it.
    ~AudioMix() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    // `seconds` is the trimmed length: end = start + seconds. With audio false, the reader has no
    // sound.
    Clip* place(const char* key, float position, float start, float seconds, int layer, float frequency,
                bool audio = true)
    {
        TestPatternReader::Options options;
        options.fps = Fraction(20, 1);
        options.frames = 400;
        options.hasAudio = audio;
        m_readers.push_back(std::make_unique<TestPatternReader>(options));
        m_readers.back()->frequency = frequency;
        bool existed = false;
        // The result is used without a null check, so each key must be new and the timeline valid.
        Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, QString::fromLatin1(key)}, existed);
        clip->position = position;
        clip->start = start;
        clip->end = start + seconds;
        clip->layer = layer;
        clip->Reader(m_readers.back().get());
        m_timeline.AddClip(clip);
        return clip;
    }

    // Expected sample of a reader's clip frame.
    float source(size_t reader, long long clipFrame, int channel, int index)
    {
        TestPatternReader& r = *m_readers[reader];
        return r.sampleValue(channel, r.firstSampleOf(clipFrame) + index);
    }

    std::vector<std::unique_ptr<TestPatternReader>> m_readers;
    Timeline m_timeline{nullptr, 64, 32, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO};
};

} // namespace

// Three clips; "quiet" has no audio, so it adds nothing, but it lengthens the timeline to 80
// frames.
TEST_F(AudioMix, CoveringClipsAreSummedAtTheirVolumes)
{
    place("a", 0.0f, 0.0f, 2.0f, 0, 441.0f); // timeline frames 1..40
    // Because b's position equals its start, timeline frame n shows b's own frame n. Its volume of
    // 50 gives a gain of 0.5.
    Clip* b = place("b", 0.5f, 0.5f, 2.0f, 10, 1000.0f); // 11..50, from its own frame 11
    b->setVol(50);
    place("quiet", 0.0f, 0.0f, 4.0f, 20, 300.0f, false);

    struct Case {
        long long frame;
        float gainA; // 0 when a is silent there
        long long clipFrameA;
        float gainB;
        long long clipFrameB;
    };
    // Frame 5 is under a only, 15 under both, 45 under b only (a ends at 40), and 60 under
    // neither. Frame 60 still exists because "quiet" runs to 80, so it comes back silent at full
    // length.
    const Case cases[] = {
        {5, 1.0f, 5, 0.0f, 0},
        {15, 1.0f, 15, 0.5f, 15},
        {45, 0.0f, 0, 0.5f, 45},
        {60, 0.0f, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Frame> mixed = m_timeline.GetAudioFrame(c.frame);
        ASSERT_NE(mixed, nullptr) << c.frame;
        EXPECT_EQ(mixed->number, c.frame);
        EXPECT_EQ(mixed->sample_rate, 44100);
        EXPECT_EQ(mixed->channel_layout, CHANNEL_LAYOUT_STEREO);
        ASSERT_EQ(mixed->GetAudioChannelsCount(), 2) << c.frame;
        // At 20 fps and 44100 Hz that is 2205 samples per frame; the indexes checked cover the
        // start, the middle and the end.
        ASSERT_EQ(mixed->GetAudioSamplesCount(), Frame::GetSamplesPerFrame(c.frame, Fraction(20, 1), 44100, 2))
            << c.frame;
        for (int channel = 0; channel < 2; ++channel) {
            for (int index : {0, 1, 1102, 2203}) {
                float expected = 0.0f;
                if (c.gainA > 0.0f)
                    expected += c.gainA * source(0, c.clipFrameA, channel, index);
                if (c.gainB > 0.0f)
                    expected += c.gainB * source(1, c.clipFrameB, channel, index);
                EXPECT_NEAR(mixed->GetAudioSamples(channel)[index], expected, 1e-5f)
                    << "frame " << c.frame << " channel " << channel << " sample " << index;
            }
        }
    }
}

// Each case resets the clip, configures it, mixes one source into a silent target, and checks
// samples 0 and 99 of both channels.
TEST_F(AudioMix, AddLayerTable)
{
    Clip* clip = place("a", 0.0f, 0.0f, 2.0f, 0, 441.0f);
    // The same trim as clip, over a reader without audio.
    Clip* mute = place("m", 0.0f, 0.0f, 2.0f, 0, 441.0f, false);

    struct Case {
        const char* label;
        std::function<void(Clip&)> configure;
        std::shared_ptr<Frame> source;
        Clip* clip;
        bool skipAudio;
        // expected target samples 0 and 99 of each channel
        float left0, left99, right0, right99;
    };
    // Makes a configure step that sets a constant volume.
    auto constant = [](double gain) { return [gain](Clip& c) { c.volume = Keyframe(gain); }; };
    // Volume is 0 at clip frame 1 and 1.0 at frame 3, which gives the existing comment's 0 to 0.5
    // over frame 2. So sample 99 of 100 gets 0.5 × 99/100: 0.2 × 0.495 = 0.099.
    auto ramp = [](Clip& c) {
        c.volume = Keyframe();
        c.volume.AddPoint(1, 0.0, LINEAR);
        c.volume.AddPoint(3, 1.0, LINEAR);
    };
    // A channel filter of 1.0 keeps only the right channel; adding a mapping of 0 writes it to the
    // left. Skip, a null source, a reader without audio and a mono source all leave the target
    // silent.
    const Case cases[] = {
        {"constant gain", constant(0.5), twoChannels(0.2f, 0.4f), clip, false, 0.1f, 0.1f, 0.2f, 0.2f},
        {"channel filter", [](Clip& c) { c.channelFilter = Keyframe(1.0); }, twoChannels(0.2f, 0.4f), clip, false,
         0.0f, 0.0f, 0.4f, 0.4f},
        {"filter and mapping",
         [](Clip& c) {
             c.channelFilter = Keyframe(1.0);
             c.channelMapping = Keyframe(0.0);
         },
         twoChannels(0.2f, 0.4f), clip, false, 0.4f, 0.4f, 0.0f, 0.0f},
        // From volume 0 at clip frame 1 to 0.5 at clip frame 2, over the frame's samples.
        {"volume ramp", ramp, twoChannels(0.2f, 0.4f), clip, false, 0.0f, 0.2f * 0.5f * 0.99f, 0.0f,
         0.4f * 0.5f * 0.99f},
        {"ramp of a filtered and mapped channel",
         [&](Clip& c) {
             ramp(c);
             c.channelFilter = Keyframe(1.0);
             c.channelMapping = Keyframe(0.0);
         },
         twoChannels(0.2f, 0.4f), clip, false, 0.0f, 0.4f * 0.5f * 0.99f, 0.0f, 0.0f},
        {"skipped", constant(1.0), twoChannels(0.2f, 0.4f), clip, true, 0, 0, 0, 0},
        {"no source", constant(1.0), nullptr, clip, false, 0, 0, 0, 0},
        {"reader without audio", constant(1.0), twoChannels(0.2f, 0.4f), mute, false, 0, 0, 0, 0},
        {"other channel count", constant(1.0), std::make_shared<Frame>(1, kSamples, 1), clip, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Resets the previous case's keyframes before this case's configure.
        c.clip->init_settings();
        c.configure(*c.clip);
        std::shared_ptr<Frame> target = silence();
        std::vector<float> before;
        // The right channel is copied so the test can show add_layer did not scale the source in
        // place; the mono source has no second channel to compare.
        if (c.source && c.source->GetAudioChannelsCount() == 2)
            before.assign(c.source->GetAudioSamples(1), c.source->GetAudioSamples(1) + kSamples);
        m_timeline.add_layer(target, c.clip, c.source, 2, 2, true, c.skipAudio);
        EXPECT_NEAR(target->GetAudioSamples(0)[0], c.left0, 1e-6f) << c.label;
        EXPECT_NEAR(target->GetAudioSamples(0)[99], c.left99, 1e-6f) << c.label;
        EXPECT_NEAR(target->GetAudioSamples(1)[0], c.right0, 1e-6f) << c.label;
        EXPECT_NEAR(target->GetAudioSamples(1)[99], c.right99, 1e-6f) << c.label;
        if (!before.empty()) {
            EXPECT_EQ(std::vector<float>(c.source->GetAudioSamples(1), c.source->GetAudioSamples(1) + kSamples),
                      before)
                << c.label << ": the source is left as it was";
        }
    }
}

TEST_F(AudioMix, TheTargetTakesTheSourcesLength)
{
    Clip* clip = place("a", 0.0f, 0.0f, 2.0f, 0, 441.0f);
    std::shared_ptr<Frame> target = silence();
    // The source is 150 samples and the target 100; the target grows to 150, and samples past 100
    // carry the source's values.
    m_timeline.add_layer(target, clip, twoChannels(0.25f, 0.5f, 150), 1, 1, true, false);
    ASSERT_EQ(target->GetAudioSamplesCount(), 150);
    EXPECT_FLOAT_EQ(target->GetAudioSamples(0)[149], 0.25f);
    EXPECT_FLOAT_EQ(target->GetAudioSamples(1)[120], 0.5f);
    EXPECT_EQ(target->sample_rate, 44100);
}

TEST_F(AudioMix, LoudClipsAddUpBeyondFullScale)
{
    // Clamping belongs to the conversion into 16-bit samples, not to the mix.
    Clip* a = place("a", 0.0f, 0.0f, 2.0f, 0, 441.0f);
    Clip* b = place("b", 0.0f, 0.0f, 2.0f, 10, 441.0f);
    std::shared_ptr<Frame> target = silence();
    m_timeline.add_layer(target, a, twoChannels(0.75f, -0.75f), 1, 1, true, false);
    // The second call passes false where the first passed true, and its samples are added to the
    // first: 0.75 + 0.75 = 1.5, which is kept as it is.
    m_timeline.add_layer(target, b, twoChannels(0.75f, -0.75f), 1, 1, false, false);
    EXPECT_FLOAT_EQ(target->GetAudioSamples(0)[0], 1.5f);
    EXPECT_FLOAT_EQ(target->GetAudioSamples(1)[0], -1.5f);
}

TEST_F(AudioMix, VolumeEditsWhileTheAudioThreadMixes)
{
    Clip* a = place("a", 0.0f, 0.0f, 20.0f, 0, 441.0f);
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    // n runs 1, 2, …, 400, 1, … over the clip's 20 seconds at 20 fps (400 frames); a frame counts
    // when GetAudioFrame returns one.
    std::unique_ptr<QThread> audio(QThread::create([&] {
        for (long long n = 1; !stop; n = n % 400 + 1) {
            if (m_timeline.GetAudioFrame(n))
                ++mixed;
        }
    }));
    audio->start();
    // Each pass changes the volume and the trim that the mixing thread reads.
    for (int i = 0; i < 2000; ++i) {
        a->setVol(i % 101);
        a->setStartTime(0);
        a->setEndTime(20000);
    }
    // Waits for 20 mixed frames, so mixing surely took place while the edits ran.
    while (mixed < 20)
        QThread::yieldCurrentThread();
    stop = true;
    audio->wait();
    // The last edit set 1999 % 101 = 80.
    EXPECT_EQ(a->volumePercent, 1999 % 101);
}
