/*
 * Tests a clip's timing arithmetic and its settings without a timeline. ClipTiming tables map a
 * placement and a trim in seconds to the timeline frames the clip covers and to the reader frame
 * shown at each. The Clip tests cover the logs for a missing reader, and the rule that a reader is
 * set once and can then be replaced only by a mapper, which the clip deletes. They also cover the
 * stored trim times, volume and defaults.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/ClipTiming.h"
#include "model/Timeline.h"
#include "readers/FrameMapper.h"

// The clip on its own: its reader, trim times and volume, and the timeline frames that follow
// from where it sits.

namespace {

TestPatternReader::Options seconds(float duration)
{
    // The frame count is the duration times 20, so 12.5 s gives 250 frames at 20 fps.
    TestPatternReader::Options options;
    options.fps = Fraction(20, 1);
    options.frames = static_cast<long long>(duration * 20.0f);
    return options;
}

// A mapper that reports its own deletion.
class WatchedMapper : public FrameMapper
{
public:
    WatchedMapper(ReaderBase* source, bool& deleted)
        : FrameMapper(source, Fraction(20, 1), PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO)
        , m_deleted(deleted)
    {
    }
    // Sets the caller's flag, which must outlive the mapper.
    ~WatchedMapper() override { m_deleted = true; }

private:
    bool& m_deleted;
};

} // namespace

TEST(ClipTimingTable, FramesCoveredAndShown)
{
    struct Case {
        const char* label;
        ClipTiming timing;
        float fps;
        long long first;
        long long last;
        long long frameAtFirst;
        long long later; // a timeline frame inside the clip
        long long frameAtLater;
    };
    // The fields are position, layer, start and end, in seconds. In the first case the clip begins
    // at frame round(2 × 20) + 1 = 41 and lasts 3.5 - 1 = 2.5 s, which is 50 frames, so it ends at
    // frame 90. Timeline frame 41 shows reader frame 1 × 20 + 1 = 21, and frame 50, nine frames
    // later, shows 30.
    const Case cases[] = {
        {"trimmed clip at 2 s", {2.0f, 0, 1.0f, 3.5f}, 20.0f, 41, 90, 21, 50, 30},
        {"untrimmed clip at 0", {0.0f, 0, 0.0f, 5.0f}, 20.0f, 1, 100, 1, 100, 100},
        {"position rounds down below a half frame", {0.024f, 0, 0.0f, 1.0f}, 20.0f, 1, 20, 1, 20, 20},
        {"position rounds up from a half frame", {0.025f, 0, 0.0f, 1.0f}, 20.0f, 2, 21, 1, 21, 20},
        {"start between frames", {4.0f, 10, 0.5f, 2.5f}, 25.0f, 101, 150, 13, 150, 62},
        {"fractional rate", {1.0f, 0, 0.0f, 1.0f}, 29.97f, 31, 60, 1, 60, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.timing.firstFrame(c.fps), c.first) << c.label;
        EXPECT_EQ(c.timing.lastFrame(c.fps), c.last) << c.label;
        EXPECT_EQ(c.timing.frameAt(c.first, c.fps), c.frameAtFirst) << c.label;
        EXPECT_EQ(c.timing.frameAt(c.later, c.fps), c.frameAtLater) << c.label;
        EXPECT_TRUE(c.timing.covers(c.first, c.fps) && c.timing.covers(c.last, c.fps)) << c.label;
        // The neighbours just outside must not be covered, so both bounds are inclusive and exact.
        EXPECT_FALSE(c.timing.covers(c.first - 1, c.fps) || c.timing.covers(c.last + 1, c.fps)) << c.label;
    }
}

TEST(ClipTimingTable, AnEndBeforeTheStartCoversNothing)
{
    // The start of 2 s lies after the end of 1 s, so the length is held at 0 and the last frame
    // lands one before the first.
    const ClipTiming timing{1.0f, 0, 2.0f, 1.0f};
    EXPECT_FLOAT_EQ(timing.length(), 0.0f);
    EXPECT_EQ(timing.firstFrame(20.0f), 21);
    EXPECT_EQ(timing.lastFrame(20.0f), 20);
    EXPECT_FALSE(timing.covers(20, 20.0f));
    EXPECT_FALSE(timing.covers(21, 20.0f));
}

TEST(FrameNumbers, SecondsBecomeFramesFromOne)
{
    EXPECT_EQ(Timeline::getFrameNumber(0.0f, 20.0f), 1);
    // The frame number is seconds times fps, rounded half up, plus one: 1.5 s gives 31, 0.024 s
    // gives 0.48 and frame 1, and 0.025 s gives 0.5 and frame 2.
    EXPECT_EQ(Timeline::getFrameNumber(1.5f, 20.0f), 31);
    EXPECT_EQ(Timeline::getFrameNumber(0.024f, 20.0f), 1);
    EXPECT_EQ(Timeline::getFrameNumber(0.025f, 20.0f), 2);
    // isEqual accepts a difference of 9e-7 but not one of 2e-6.
    EXPECT_TRUE(Timeline::isEqual(0.1, 0.1000009));
    EXPECT_FALSE(Timeline::isEqual(0.1, 0.100002));
}

TEST(ClipWithoutReader, LogsAndDoesNothing)
{
    LogCapture log;
    Clip clip;
    EXPECT_EQ(clip.Reader(), nullptr);
    clip.Open();
    clip.Close();
    EXPECT_TRUE(log.contains(QStringLiteral("Clip::Reader error. no reader")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Clip::Open error No Reader has been initialized for this Clip.  Call Reader(*reader) before calling this "
        "method.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Clip::Close error. no reader")));

    // Frames requested from a clip without a reader add no log lines, unlike Open and Close.
    const int lines = log.messages().size();
    EXPECT_EQ(clip.GetFrame(1), nullptr);
    EXPECT_EQ(clip.GetAudioFrame(1), nullptr);
    EXPECT_EQ(log.messages().size(), lines) << "a clip without reader gives no frame silently";
}

TEST(ClipReader, TakesAnyReaderOnceAndThenOnlyAMapper)
{
    TestPatternReader first(seconds(4.0f));
    TestPatternReader second(seconds(4.0f));
    // The reader is closed first so the check below shows that setting it opens it.
    first.Close(true);
    Clip clip;
    clip.Reader(&first);
    EXPECT_EQ(clip.m_reader, &first);
    EXPECT_TRUE(first.IsOpen()) << "giving the reader opens it";

    LogCapture log;
    // A second plain reader is refused and logged, and the clip keeps the first.
    clip.Reader(&second);
    EXPECT_EQ(clip.m_reader, &first);
    EXPECT_TRUE(log.contains(QStringLiteral("Clip::Reader error. just set one time. m_reader: ")));

    bool mapperDeleted = false;
    {
        Clip wrapped;
        wrapped.Reader(&second);
        auto* mapper = new WatchedMapper(&second, mapperDeleted);
        wrapped.Reader(mapper);
        EXPECT_EQ(wrapped.m_reader, mapper);
    }
    EXPECT_TRUE(mapperDeleted) << "a clip deletes the mapper in front of its reader";
    EXPECT_EQ(second.closeCount, 0) << "and leaves the wrapped reader alone";
    EXPECT_TRUE(second.IsOpen());
}

TEST(ClipReader, EndTakesTheReadersDurationOnlyWhenUnknown)
{
    TestPatternReader reader(seconds(12.5f));
    Clip unknown;
    unknown.Reader(&reader);
    EXPECT_FLOAT_EQ(unknown.end, 12.5f);

    Clip known;
    // An end set before the reader is given keeps its value.
    known.end = 4.0f;
    known.Reader(&reader);
    EXPECT_FLOAT_EQ(known.end, 4.0f);
}

TEST(ClipSettings, TrimTimesAndVolume)
{
    Clip clip;
    EXPECT_FLOAT_EQ(clip.setEndTime(2500), 2.5f);
    EXPECT_FLOAT_EQ(clip.end, 2.5f);
    EXPECT_EQ(clip.endMs, 2500);
    EXPECT_FLOAT_EQ(clip.setStartTime(1250), 1.25f);
    EXPECT_FLOAT_EQ(clip.start, 1.25f);
    EXPECT_EQ(clip.startMs, 1250);

    struct Case {
        int percent;
        double value;
    };
    // Percentages are clamped to the range 0 to 100 and divided by 100; both gains of the mix
    // follow that value.
    for (const Case& c : {Case{150, 1.0}, Case{-5, 0.0}, Case{40, 0.4}, Case{100, 1.0}}) {
        clip.setVol(c.percent);
        EXPECT_EQ(clip.volumePercent, c.percent);
        EXPECT_DOUBLE_EQ(clip.volumeValue, c.value) << c.percent;
        EXPECT_FLOAT_EQ(clip.audioMix(7).gain, static_cast<float>(c.value)) << c.percent;
        EXPECT_FLOAT_EQ(clip.audioMix(7).previousGain, static_cast<float>(c.value)) << c.percent;
    }
}

TEST(ClipSettings, DefaultsAndStoredOnlyValues)
{
    Clip clip;
    const Clip::AudioMix mix = clip.audioMix(1);
    EXPECT_FLOAT_EQ(mix.gain, 1.0f);
    EXPECT_EQ(mix.channelFilter, -1);
    EXPECT_EQ(mix.channelMapping, -1);
    EXPECT_EQ(clip.startMs, -1);
    EXPECT_EQ(clip.fontName, QStringLiteral("Microsoft YaHei"));
    EXPECT_EQ(clip.fontColor, QColor(Qt::white));

    clip.setSrtFontInfo(QStringLiteral("DejaVu Sans"), 20, Qt::red, true);
    clip.setSrtContent(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nhi"), 3);
    clip.setCaptionId(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(clip.fontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(clip.fontSize, 20);
    EXPECT_TRUE(clip.fontFlag);
    EXPECT_EQ(clip.srtValue, 3);
    EXPECT_EQ(clip.captionId2, QStringLiteral("b"));

    clip.position = 3.0f;
    clip.layer = 20;
    clip.start = 1.0f;
    clip.end = 2.0f;
    // init_settings resets the position, the trim times and the layer, so the sum and the layer
    // are both zero.
    clip.init_settings();
    const ClipTiming timing = clip.timing();
    EXPECT_FLOAT_EQ(timing.position + timing.start + timing.end, 0.0f);
    EXPECT_EQ(timing.layer, 0);
}
