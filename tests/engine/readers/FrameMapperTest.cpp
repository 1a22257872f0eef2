/*
 * Checks FrameMapper against TestPatternReader sources whose pictures, sample values and requests
 * are known, in three groups. The table tests read the mapping built by the constructor or
 * ChangeMapping: which source frames give the odd and even field of each target frame, and which
 * run of source samples each target frame takes. The picture tests render through the
 * MapperPictures fixture and compare pixel colours with TestPatternReader::colourOf, so
 * passed-through, repeated and interlaced frames can be told apart. The audio tests gather
 * GetAudioFrame output with collect and compare it with the source sample by sample or, when
 * resampled, with the source sine shifted by a fitted lag.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <sstream>
#include <vector>

#include "LogCapture.h"
#include "ReaderRenderFixture.h"
#include "TestPatternReader.h"
#include "model/Frame.h"
#include "readers/FrameMapper.h"

// The frame mapper: its mapping tables, interlaced pictures and audio windows, with the test
// pattern reader as the source.

namespace {

// The source frame numbers of one target frame's odd and even fields; equality lets EXPECT_EQ
// compare whole tables.
struct Pair {
    long long odd;
    long long even;
    bool operator==(const Pair& other) const { return odd == other.odd && even == other.even; }
};

// Lets gtest print a failing table as {odd,even} pairs.
std::ostream& operator<<(std::ostream& out, const Pair& pair)
{
    return out << "{" << pair.odd << "," << pair.even << "}";
}

// Keeps only the picture numbers of each table entry, in table order, matching the order of the
// expected lists below.
std::vector<Pair> pairsOf(const FrameMapper& mapper)
{
    std::vector<Pair> pairs;
    for (const MappedFrame& entry : mapper.frames)
        pairs.push_back({entry.Odd.Frame, entry.Even.Frame});
    return pairs;
}

// Options for a pattern source of `frames` frames at `fps`; the sound defaults to 44.1 kHz stereo,
// the format most mappers below also target.
TestPatternReader::Options source(Fraction fps, long long frames, int sampleRate = 44100, int channels = 2,
                                  ChannelLayout layout = CHANNEL_LAYOUT_STEREO)
{
    TestPatternReader::Options options;
    options.fps = fps;
    options.frames = frames;
    options.sampleRate = sampleRate;
    options.channels = channels;
    options.layout = layout;
    return options;
}

// Target frame k shows source frame k' of the straight line from (1, 1) to (count, length).
std::vector<Pair> linearPairs(long long length, long long count)
{
    std::vector<Pair> pairs;
    for (long long k = 1; k <= count; ++k) {
        // count must exceed 1, since the line divides by count - 1. For 50 source frames over 40
        // targets, k = 2 gives 1 + 49/39 ≈ 2.26, rounded to 2, and k = 40 gives exactly 50, so
        // both ends are pinned.
        const long long frame = std::lround(1.0 + static_cast<double>(k - 1) * (length - 1) / (count - 1));
        pairs.push_back({frame, frame});
    }
    return pairs;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Mapping tables

TEST(FrameMapperTable, PicturesOfEachTargetFrame)
{
    struct Case {
        const char* label;
        Fraction from;
        Fraction to;
        PulldownType pulldown;
        long long frames;
        std::vector<Pair> expected;
    };
    // Each case lists the expected {odd, even} pair per target frame. In every frame-pulldown case
    // both fields come from one frame; field pulldown at 30 to 24 mixes two frames in targets 3
    // and 7, and split pulldown at 24 to 30 in targets 3 and 8. The last three cases cover rates
    // with no small cadence.
    const Case cases[] = {
        {"equal rates", {30, 1}, {30, 1}, PULLDOWN_FRAME, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"24 to 30 repeats every fourth frame", {24, 1}, {30, 1}, PULLDOWN_FRAME, 4,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 4}}},
        {"24 to 30 over two cycles", {24, 1}, {30, 1}, PULLDOWN_FRAME, 8,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {8, 8}}},
        {"30 to 24 drops frames 5 and 10", {30, 1}, {24, 1}, PULLDOWN_FRAME, 10,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
        {"30 to 24 by fields", {30, 1}, {24, 1}, PULLDOWN_FIELD, 10,
         {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {6, 6}, {7, 7}, {9, 8}, {10, 9}}},
        {"24 to 30 split", {24, 1}, {30, 1}, PULLDOWN_SPLIT, 8,
         {{1, 1}, {2, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {6, 7}, {7, 7}, {8, 8}}},
        {"25 to 20 on a line", {25, 1}, {20, 1}, PULLDOWN_FRAME, 50, linearPairs(50, 40)},
        {"NTSC to 20 on a line", {30000, 1001}, {20, 1}, PULLDOWN_FRAME, 300, linearPairs(300, 200)},
        {"NTSC film to 30 on a line", {24000, 1001}, {30, 1}, PULLDOWN_FRAME, 96, linearPairs(96, 120)},
    };
    for (const Case& c : cases) {
        TestPatternReader reader(source(c.from, c.frames));
        FrameMapper mapper(&reader, c.to, c.pulldown, 44100, 2, CHANNEL_LAYOUT_STEREO);
        EXPECT_EQ(pairsOf(mapper), c.expected) << c.label;
        // The constructor builds the table itself: no fields are kept and is_dirty is already
        // false, so nothing waits to be rebuilt.
        EXPECT_TRUE(mapper.fields.empty()) << c.label;
        EXPECT_FALSE(mapper.is_dirty) << c.label;
    }
}

TEST(FrameMapperTable, MapperInformationFollowsTheTarget)
{
    // The source is 48 kHz mono at 25 fps, so each info value that differs from it shows the
    // target's arguments taking over; only source_fps keeps the source rate.
    TestPatternReader reader(source({25, 1}, 50, 48000, 1, CHANNEL_LAYOUT_MONO));
    FrameMapper mapper(&reader, {30000, 1001}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    EXPECT_EQ(mapper.info.fps.num, 30000);
    EXPECT_EQ(mapper.info.fps.den, 1001);
    // The video timebase is the target frame rate turned upside down.
    EXPECT_EQ(mapper.info.video_timebase.num, 1001);
    EXPECT_EQ(mapper.info.video_timebase.den, 30000);
    // 50 source frames at 25 fps last 2 s, which at 30000/1001 is 59.94 frames, expected as 60.
    EXPECT_EQ(mapper.info.video_length, 60); // 2 s at 29.97
    EXPECT_EQ(mapper.info.sample_rate, 44100);
    EXPECT_EQ(mapper.info.channels, 2);
    EXPECT_EQ(mapper.info.channel_layout, CHANNEL_LAYOUT_STEREO);
    EXPECT_EQ(mapper.source_fps.num, 25);
    EXPECT_EQ(mapper.Name(), "FrameMapper");
    EXPECT_EQ(mapper.Reader(), &reader);
}

// 44100 / 30 = 1470 samples per frame, so target k's window starts at sample 0 of source frame k
// and ends, inclusively, at its sample 1469.
TEST(FrameMapperTable, EqualRatesTakeEachSourceFrameWithItsOwnSamples)
{
    TestPatternReader reader(source({30, 1}, 30));
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    ASSERT_EQ(mapper.frames.size(), 30u);
    for (long long k = 1; k <= 30; ++k) {
        const MappedFrame entry = mapper.GetMappedFrame(k);
        EXPECT_EQ(entry.frame_start, k);
        EXPECT_EQ(entry.sample_start, 0);
        EXPECT_EQ(entry.frame_end, k);
        EXPECT_EQ(entry.sample_end, 1469);
        EXPECT_EQ(entry.total, 1470);
    }
}

// Walks whole tables to check that the sample windows abut: each starts one past where the
// previous ended, in absolute source sample numbers, so over thousands of frames none are skipped
// or taken twice.
TEST(FrameMapperTable, AudioWindowsTileTheSourceSamplesOverLongRuns)
{
    struct Case {
        const char* label;
        Fraction from;
        Fraction to;
        long long frames;
        int rate;
        int channels;
    };
    const Case cases[] = {
        {"NTSC to 20 at 48 kHz stereo", {30000, 1001}, {20, 1}, 6000, 48000, 2},
        {"25 to 20 at 44.1 kHz stereo", {25, 1}, {20, 1}, 5000, 44100, 2},
        {"24 to 30 at 44.1 kHz mono", {24, 1}, {30, 1}, 4000, 44100, 1},
        {"30 to 24 at 22.05 kHz, six channels", {30, 1}, {24, 1}, 3000, 22050, 6},
    };
    for (const Case& c : cases) {
        TestPatternReader reader(source(c.from, c.frames, c.rate, c.channels));
        // The mapper always targets 44.1 kHz stereo here, yet totals are checked at the source's
        // rate and channel count: the table counts source samples, before any resampling.
        FrameMapper mapper(&reader, c.to, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
        ASSERT_FALSE(mapper.frames.empty()) << c.label;
        long long nextSample = 0;
        long long sum = 0;
        for (size_t i = 0; i < mapper.frames.size(); ++i) {
            const MappedFrame& entry = mapper.frames[i];
            // Window ends are offsets inside frame_start and frame_end, made absolute by the
            // reader. For 25 to 20 at 44.1 kHz a target takes 2205 samples and a source frame
            // holds 1764, so target 1 runs from frame 1 sample 0 to frame 2 sample 440.
            const long long first = reader.firstSampleOf(entry.frame_start) + entry.sample_start;
            const long long last = reader.firstSampleOf(entry.frame_end) + entry.sample_end;
            const int expected = Frame::GetSamplesPerFrame(static_cast<long long>(i) + 1, c.to, c.rate, c.channels);
            ASSERT_EQ(entry.total, expected) << c.label << " entry " << i;
            ASSERT_EQ(first, nextSample) << c.label << " entry " << i;
            ASSERT_EQ(last - first + 1, entry.total) << c.label << " entry " << i;
            // A window must begin inside its start frame, never at or past that frame's last
            // sample.
            ASSERT_LT(entry.sample_start, Frame::GetSamplesPerFrame(entry.frame_start, c.from, c.rate, c.channels))
                << c.label << " entry " << i;
            nextSample = last + 1;
            sum += entry.total;
        }
        // The first window began at absolute sample 0, so the totals add up to one past the last
        // sample taken, and their sum is a whole multiple of the channel count.
        EXPECT_EQ(sum, nextSample) << c.label;
        EXPECT_EQ(sum % c.channels, 0) << c.label;
    }
}

TEST(FrameMapperTable, NumbersOutsideTheTable)
{
    // Ten frames at 30 fps map to eight at 24.
    TestPatternReader reader(source({30, 1}, 10));
    FrameMapper mapper(&reader, {24, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    LogCapture log;
    // Number 0 lies below the table: the result names no frames and no samples, and the logged
    // error gives the table size.
    const MappedFrame zero = mapper.GetMappedFrame(0);
    EXPECT_EQ(zero.Odd.Frame, 0);
    EXPECT_EQ(zero.Even.Frame, 0);
    EXPECT_EQ(zero.total, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::GetMappedFrame error TargetFrameNumber:  0  frames.size():  8")));
    // A number past the end gets the last entry, whose pictures come from source frame 9, as in
    // the 30 to 24 case above.
    const MappedFrame beyond = mapper.GetMappedFrame(500);
    EXPECT_EQ(beyond.Odd.Frame, 9);
    EXPECT_EQ(beyond.frame_start, mapper.frames.back().frame_start);
}

TEST(FrameMapperTable, StillPicturesAreNotMapped)
{
    TestPatternReader::Options options = source({25, 1}, 1);
    options.hasAudio = false;
    TestPatternReader reader(options);
    reader.info.has_single_image = true;
    // Marked as a single image, the reader gets no table; a request comes back with the requested
    // number on both fields and an empty sample window.
    FrameMapper mapper(&reader, {20, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    EXPECT_TRUE(mapper.frames.empty());
    const MappedFrame entry = mapper.GetMappedFrame(77);
    EXPECT_EQ(entry.Odd.Frame, 77);
    EXPECT_EQ(entry.Even.Frame, 77);
    EXPECT_EQ(entry.frame_start, 0);
    EXPECT_EQ(entry.total, 0);
}

TEST(FrameMapperTable, ChangeMappingRebuildsAtOnceAndOffsetsRebuildLazily)
{
    TestPatternReader reader(source({30, 1}, 10));
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    LogCapture log;
    // ChangeMapping rebuilds the table at once and logs its arguments: 10 frames at 30 fps become
    // 8 at 24.
    mapper.ChangeMapping({24, 1}, PULLDOWN_FRAME, 48000, 1, CHANNEL_LAYOUT_MONO);
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::ChangeMapping target_fps.num:  24  target_fps.den:  1  "
                                            "target_pulldown:  2  target_sample_rate:  48000  target_channels:  1  "
                                            "target_channel_layout:  4")));
    EXPECT_EQ(mapper.frames.size(), 8u);
    EXPECT_EQ(mapper.info.fps.num, 24);
    EXPECT_EQ(mapper.info.sample_rate, 48000);
    EXPECT_EQ(mapper.info.video_length, 10) << "kept from construction";

    // The sample counts of target frame k follow timeline frame offset + k.
    mapper.SetTimelineFrameOffset(7);
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::SetTimelineFrameOffset offset:  7")));
    // An offset only marks the mapper dirty; the next audio request rebuilds the table and clears
    // the flag.
    EXPECT_TRUE(mapper.is_dirty);
    ASSERT_NE(mapper.GetAudioFrame(1), nullptr);
    EXPECT_FALSE(mapper.is_dirty);
    // Totals are expected at the source's 44.1 kHz stereo, not the 48 kHz mono passed to
    // ChangeMapping, and for timeline frames 8 to 15 rather than 1 to 8.
    for (long long k = 1; k <= 8; ++k)
        EXPECT_EQ(mapper.GetMappedFrame(k).total, Frame::GetSamplesPerFrame(7 + k, {24, 1}, 44100, 2)) << k;
}

TEST(FrameMapperTable, PrintMappingWritesOneBlockPerTargetFrame)
{
    TestPatternReader reader(source({24, 1}, 4));
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    std::ostringstream captured;
    // std::cout points at the string stream only around PrintMapping and is put back before any
    // check, so later output to std::cout goes where it did before.
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    mapper.PrintMapping();
    std::cout.rdbuf(previous);
    const std::string text = captured.str();
    // Target 1 shows source frame 1 on both fields with its whole window, samples 0 to 1469;
    // target 5 is the repeated frame 4 of the 24 to 30 cadence.
    EXPECT_NE(text.find("Target frame #: 1 mapped to original frame #:\t(1 odd, 1 even)\n"
                        "  - Audio samples mapped to frame 1:0 to frame 1:1469\n"),
              std::string::npos);
    EXPECT_NE(text.find("Target frame #: 5 mapped to original frame #:\t(4 odd, 4 even)\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

// Picture tests; attach and entry come from ReaderRenderFixture, with entry giving the image
// behind a frame's fbo_idx.
class MapperPictures : public ReaderRenderFixture
{
};

// Drops alpha, so colours compare by red, green and blue only.
QColor rgb(const QColor& colour)
{
    return QColor(colour.red(), colour.green(), colour.blue());
}

} // namespace

TEST_F(MapperPictures, EqualRatesHandOutTheSourceFrameUntouched)
{
    TestPatternReader reader(source({30, 1}, 10));
    attach(reader);
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    for (long long k : {1, 6, 10}) {
        // Requests are cleared for each frame, so each check sees only that frame's fetches.
        reader.pictureRequests.clear();
        const std::shared_ptr<Frame> frame = mapper.GetFrame(k);
        ASSERT_NE(frame, nullptr);
        // Compared by pointer: the mapper hands back the reader's own Frame object.
        EXPECT_EQ(frame, reader.lastPictures[k]);
        EXPECT_EQ(reader.pictureRequests, std::vector<long long>{k}) << "no second field asked for";
        EXPECT_EQ(rgb(entry(frame->fbo_idx).pixelColor(5, 5)), TestPatternReader::colourOf(k));
    }
}

TEST_F(MapperPictures, RepeatedFramesNeedNoPass)
{
    TestPatternReader reader(source({24, 1}, 4));
    attach(reader);
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    // At 24 to 30, target 5 pairs frame 4 with itself, so a single request is made and the source
    // frame's number comes back.
    const std::shared_ptr<Frame> frame = mapper.GetFrame(5);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->number, 4) << "the source's own frame";
    EXPECT_EQ(reader.pictureRequests, std::vector<long long>{4});
}

TEST_F(MapperPictures, TwoSourceFramesAreInterlacedByRows)
{
    TestPatternReader reader(source({30, 1}, 10));
    attach(reader);
    FrameMapper mapper(&reader, {24, 1}, PULLDOWN_FIELD, 44100, 2, CHANNEL_LAYOUT_STEREO);
    // Field pulldown at 30 to 24 gives target 3 odd frame 4 and even frame 3; the result is frame
    // 4's object, its picture woven from both.
    const std::shared_ptr<Frame> frame = mapper.GetFrame(3); // {4, 3}
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, reader.lastPictures[4]);
    EXPECT_EQ(frame->number, 4);
    const QImage picture = entry(frame->fbo_idx);
    // Rows counted from the bottom: even ones from the odd field's frame.
    for (int fromBottom : {0, 1, 2, 17, 30, 31}) {
        // Row 17 from the bottom is odd, so it must show frame 3's colour; rows 0, 2 and 30 show
        // frame 4's.
        const long long expected = fromBottom % 2 == 0 ? 4 : 3;
        EXPECT_EQ(rgb(picture.pixelColor(20, picture.height() - 1 - fromBottom)), TestPatternReader::colourOf(expected))
            << "row " << fromBottom;
    }
}

TEST_F(MapperPictures, MissingPicturesLeaveTheOddFrame)
{
    TestPatternReader::Options unplaced = source({30, 1}, 10);
    // Without placed pictures the mapper logs a null even frame yet still returns a frame, with
    // fbo_idx -1.
    unplaced.placePictures = false;
    TestPatternReader reader(unplaced);
    attach(reader);
    FrameMapper mapper(&reader, {24, 1}, PULLDOWN_FIELD, 44100, 2, CHANNEL_LAYOUT_STEREO);
    LogCapture log;
    std::shared_ptr<Frame> frame = mapper.GetFrame(3);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->fbo_idx, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::GetFrame error. even_frame is null. request_frame:  3  "
                                            "mapped.Odd.Frame:  4  mapped.Even.Frame:  3")));

    TestPatternReader placed(source({30, 1}, 10));
    attach(placed);
    FrameMapper second(&placed, {24, 1}, PULLDOWN_FIELD, 44100, 2, CHANNEL_LAYOUT_STEREO);
    // With even frame 3 missing, target 3 keeps frame 4's picture, so two neighbouring rows show
    // the same colour.
    placed.missingFrames = {3};
    frame = second.GetFrame(3);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(rgb(entry(frame->fbo_idx).pixelColor(20, 31)), TestPatternReader::colourOf(4));
    EXPECT_EQ(rgb(entry(frame->fbo_idx).pixelColor(20, 30)), TestPatternReader::colourOf(4)) << "not interlaced";

    // With odd frame 4 missing there is no frame at all.
    placed.missingFrames = {4};
    EXPECT_EQ(second.GetFrame(3), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::GetFrame error null. request_frame:  3  real framenumber:  4")));
}

// A source with neither pictures nor sound gives null from both getters, without the reader being
// asked for anything.
TEST(FrameMapperSources, WithoutPicturesOrSoundThereIsNothingToMap)
{
    TestPatternReader::Options silent = source({30, 1}, 10);
    silent.hasAudio = false;
    silent.hasVideo = false;
    TestPatternReader reader(silent);
    FrameMapper mapper(&reader, {25, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    EXPECT_EQ(mapper.GetFrame(1), nullptr);
    EXPECT_EQ(mapper.GetAudioFrame(1), nullptr);
    EXPECT_TRUE(reader.pictureRequests.empty());
    EXPECT_TRUE(reader.audioRequests.empty());
}

TEST(FrameMapperSources, OpenCloseAndIsOpenReachTheSource)
{
    TestPatternReader reader(source({30, 1}, 10));
    FrameMapper mapper(&reader, {25, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    EXPECT_TRUE(mapper.IsOpen());
    // Close reaches the reader once, as closeCount shows, and Open opens it again.
    mapper.Close(false);
    EXPECT_FALSE(mapper.IsOpen());
    EXPECT_EQ(reader.closeCount, 1);
    mapper.Open();
    EXPECT_TRUE(reader.IsOpen());
}

// ---------------------------------------------------------------------------------------------
// Audio

namespace {

// The audio of target frames 1..count, channel by channel, one after the other.
struct MappedAudio {
    // channels[c] holds channel c of every target frame end to end; counts[k - 1] is target k's
    // sample count.
    std::vector<std::vector<float>> channels;
    std::vector<int> counts;
};

MappedAudio collect(FrameMapper& mapper, long long count)
{
    MappedAudio audio;
    audio.channels.resize(static_cast<size_t>(mapper.info.channels));
    for (long long k = 1; k <= count; ++k) {
        const std::shared_ptr<Frame> frame = mapper.GetAudioFrame(k);
        // Stops at the first missing frame, failing the test and returning what was gathered, so
        // callers then find fewer counts than they asked for.
        if (!frame) {
            ADD_FAILURE() << "no audio for target frame " << k;
            return audio;
        }
        // Every frame must carry the mapper's target channels, rate and layout.
        EXPECT_EQ(frame->GetAudioChannelsCount(), mapper.info.channels) << k;
        EXPECT_EQ(frame->SampleRate(), mapper.info.sample_rate) << k;
        EXPECT_EQ(frame->ChannelsLayout(), mapper.info.channel_layout) << k;
        const int samples = frame->GetAudioSamplesCount();
        audio.counts.push_back(samples);
        for (int c = 0; c < mapper.info.channels; ++c) {
            const float* data = frame->GetAudioSamples(c);
            audio.channels[static_cast<size_t>(c)].insert(audio.channels[static_cast<size_t>(c)].end(), data,
                                                          data + samples);
        }
    }
    return audio;
}

// The lag (in output samples, to a twentieth) that best lines the output up with the source
// sine played at the output rate, searched over a stretch after the first frame.
double bestLag(const std::vector<float>& output, const TestPatternReader& reader, int channel, double ratio)
{
    double best = 0.0;
    double bestError = 1e9;
    // Tries lags from -64 to 64 output samples in steps of 0.05, 2561 in all, keeping the one with
    // the least summed absolute error.
    for (int step = -64 * 20; step <= 64 * 20; ++step) {
        const double lag = step / 20.0;
        double error = 0.0;
        // Output samples 2000 to 2399 are compared, so the output must hold at least 2400 samples.
        for (size_t i = 2000; i < 2400; ++i) {
            // Dividing by ratio, the output rate over the source rate, turns an output index into
            // a source sample position: at 44.1 to 48 kHz, output 2000 with no lag is source
            // position 1837.5.
            const double position = (static_cast<double>(i) - lag) / ratio;
            // A 0.5-amplitude sine at the reader's frequency, its phase moved by 0.5 radians per
            // channel index.
            const float expected = static_cast<float>(0.5 * std::sin(2.0 * M_PI * reader.frequency * position
                                                                     / (reader.info.sample_rate) + 0.5 * channel));
            error += std::fabs(output[i] - expected);
        }
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

// Largest difference to the source sine at the output rate, shifted by `lag`, from `from` on.
double largestError(const std::vector<float>& output, const TestPatternReader& reader, int channel, double ratio,
                    double lag, size_t from)
{
    double largest = 0.0;
    // Starts at `from`; the caller passes the first frame's length, so the resampler's first frame
    // is left out.
    for (size_t i = from; i < output.size(); ++i) {
        const double position = (static_cast<double>(i) - lag) / ratio;
        const double expected =
            0.5 * std::sin(2.0 * M_PI * reader.frequency * position / reader.info.sample_rate + 0.5 * channel);
        largest = std::max(largest, std::fabs(output[i] - expected));
    }
    return largest;
}

} // namespace

TEST(FrameMapperAudio, SameFormatPassesSourceFramesThrough)
{
    TestPatternReader reader(source({30, 1}, 10));
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    const std::shared_ptr<Frame> frame = mapper.GetAudioFrame(4);
    ASSERT_NE(frame, nullptr);
    // Matching formats pass frame 4 straight through: one request, the frame's own number and all
    // 1470 samples.
    EXPECT_EQ(reader.audioRequests, std::vector<long long>{4}) << "no window copied";
    EXPECT_EQ(frame->number, 4);
    EXPECT_EQ(frame->GetAudioSamplesCount(), 1470);
}

TEST(FrameMapperAudio, SameFormatWindowsReassembleTheSourceExactly)
{
    struct Case {
        const char* label;
        Fraction from;
        Fraction to;
        long long sourceFrames;
        long long targetFrames;
        int rate;
        int channels;
        ChannelLayout layout;
    };
    // Source lengths leave room past what 2000 targets need: 100 s at 20 fps takes 2500 frames at
    // 25 and about 2997 at 30000/1001, and 66.7 s at 30 fps takes 1600 at 24.
    const Case cases[] = {
        {"25 to 20", {25, 1}, {20, 1}, 2600, 2000, 44100, 2, CHANNEL_LAYOUT_STEREO},
        {"NTSC to 20", {30000, 1001}, {20, 1}, 3100, 2000, 48000, 2, CHANNEL_LAYOUT_STEREO},
        {"24 to 30, mono", {24, 1}, {30, 1}, 1700, 2000, 22050, 1, CHANNEL_LAYOUT_MONO},
    };
    for (const Case& c : cases) {
        TestPatternReader reader(source(c.from, c.sourceFrames, c.rate, c.channels, c.layout));
        // The mapper's sample format equals the source's, so the sound is only cut into windows
        // and joined, not resampled.
        FrameMapper mapper(&reader, c.to, PULLDOWN_FRAME, c.rate, c.channels, c.layout);
        const MappedAudio audio = collect(mapper, c.targetFrames);
        ASSERT_EQ(audio.counts.size(), static_cast<size_t>(c.targetFrames)) << c.label;
        long long expectedTotal = 0;
        for (long long k = 1; k <= c.targetFrames; ++k) {
            const int expected = Frame::GetSamplesPerFrame(k, c.to, c.rate, c.channels);
            ASSERT_EQ(audio.counts[static_cast<size_t>(k - 1)], expected) << c.label << " frame " << k;
            expectedTotal += expected;
        }
        for (int channel = 0; channel < c.channels; ++channel) {
            const std::vector<float>& samples = audio.channels[static_cast<size_t>(channel)];
            ASSERT_EQ(static_cast<long long>(samples.size()), expectedTotal) << c.label;
            // Exact float equality: sample i of the joined output must be the source's own sample
            // i.
            size_t mismatches = 0;
            for (size_t i = 0; i < samples.size(); ++i)
                mismatches += samples[i] != reader.sampleValue(channel, static_cast<long long>(i)) ? 1 : 0;
            EXPECT_EQ(mismatches, 0u) << c.label << " channel " << channel;
        }
    }
}

TEST(FrameMapperAudio, ResampledFramesHaveTheirFullCountAndRunOnWithoutJumps)
{
    struct Case {
        const char* label;
        Fraction from;
        Fraction to;
        int fromRate;
        int fromChannels;
        ChannelLayout fromLayout;
        int toRate;
        long long targetFrames;
    };
    const Case cases[] = {
        {"44.1 to 48 kHz at 30", {30, 1}, {30, 1}, 44100, 2, CHANNEL_LAYOUT_STEREO, 48000, 1500},
        {"48 to 44.1 kHz, NTSC to 20", {30000, 1001}, {20, 1}, 48000, 2, CHANNEL_LAYOUT_STEREO, 44100, 1500},
        {"22.05 kHz mono to 44.1 kHz stereo, 25 to 20", {25, 1}, {20, 1}, 22050, 1, CHANNEL_LAYOUT_MONO, 44100,
         1500},
    };
    for (const Case& c : cases) {
        TestPatternReader reader(source(c.from, 4000, c.fromRate, c.fromChannels, c.fromLayout));
        // The target rate differs from the source's and the output is always stereo, so every
        // frame goes through the resampler.
        FrameMapper mapper(&reader, c.to, PULLDOWN_FRAME, c.toRate, 2, CHANNEL_LAYOUT_STEREO);
        const MappedAudio audio = collect(mapper, c.targetFrames);
        ASSERT_EQ(audio.counts.size(), static_cast<size_t>(c.targetFrames)) << c.label;
        long long expectedTotal = 0;
        for (long long k = 1; k <= c.targetFrames; ++k) {
            // Every frame, the first included, must have its full count at the target rate.
            const int expected = Frame::GetSamplesPerFrame(k, c.to, c.toRate, 2);
            ASSERT_EQ(audio.counts[static_cast<size_t>(k - 1)], expected) << c.label << " frame " << k;
            expectedTotal += expected;
        }
        EXPECT_EQ(static_cast<long long>(audio.channels[0].size()), expectedTotal) << c.label;

        // One constant lag from the second frame to the last: no sample lost or repeated at a join.
        const double ratio = static_cast<double>(c.toRate) / c.fromRate;
        // Output channel 1 is compared with source channel 1, or with channel 0 for a mono source.
        const int sourceChannel = c.fromChannels == 1 ? 0 : 1;
        const std::vector<float>& output = audio.channels[1];
        const double lag = bestLag(output, reader, sourceChannel, ratio);
        // The fitted lag must stay under 32 output samples; its value is kept with RecordProperty
        // below.
        EXPECT_LT(std::fabs(lag), 32.0) << c.label;
        const double gain = c.fromChannels == 1 ? 1.0 / std::sqrt(2.0) : 1.0; // centre into left and right
        // Dividing by 1/√2 undoes the lower level of a mono source spread into two channels, so
        // one tolerance serves every case.
        std::vector<float> normalised(output);
        for (float& sample : normalised)
            sample = static_cast<float>(sample / gain);
        // Past the first frame, every output sample must lie within 0.01 of the sine shifted by
        // that one lag; a sample lost or repeated at a join would shift the phase from there on
        // and exceed it.
        EXPECT_LT(largestError(normalised, reader, sourceChannel, ratio, lag, static_cast<size_t>(audio.counts[0])),
                  0.01)
            << c.label;
        RecordProperty(std::string("lag ") + c.label, QString::number(lag).toStdString());
    }
}

TEST(FrameMapperAudio, ResamplerStartsWithAWindowTwentySamplesLongerAndMovesItOn)
{
    TestPatternReader reader(source({30, 1}, 100, 44100, 2));
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 48000, 2, CHANNEL_LAYOUT_STEREO);
    ASSERT_NE(mapper.GetAudioFrame(1), nullptr);
    // The window of target frame 1 is source frame 1 and the first 20 samples of frame 2.
    EXPECT_EQ(reader.audioRequests, (std::vector<long long>{1, 1, 2}));
    // The first resampled frame creates avr; frame 2 then asks for frames 2, 2 and 3, the window
    // moved on by one frame.
    EXPECT_NE(mapper.avr, nullptr);
    reader.audioRequests.clear();
    ASSERT_NE(mapper.GetAudioFrame(2), nullptr);
    EXPECT_EQ(reader.audioRequests, (std::vector<long long>{2, 2, 3}));

    // Close drops the resampler; the next frame starts a fresh one and still gets its count.
    mapper.Close(true);
    EXPECT_EQ(mapper.avr, nullptr);
    const std::shared_ptr<Frame> after = mapper.GetAudioFrame(3);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(mapper.avr, nullptr);
    // 48000 / 30 = 1600 samples, the full count even from a fresh resampler.
    EXPECT_EQ(after->GetAudioSamplesCount(), 1600);
}

TEST(FrameMapperAudio, MissingSourceAudioGivesNoFrame)
{
    TestPatternReader reader(source({25, 1}, 50));
    FrameMapper mapper(&reader, {20, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    // At 25 to 20, target 2 starts at sample 441 of frame 2 and needs 2205 samples: 1323 from
    // frame 2 and 882 from frame 3, hence frame_end 3.
    ASSERT_EQ(mapper.GetMappedFrame(2).Odd.Frame, 2);
    ASSERT_EQ(mapper.GetMappedFrame(2).frame_end, 3);
    LogCapture log;
    reader.missingFrames = {3};
    EXPECT_EQ(mapper.GetAudioFrame(2), nullptr) << "a window reaching into a missing frame";
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::GetAudioFrame error GetAudioFrame null .number:  3")));
    // A missing first frame of the window fails earlier, with a different log line.
    reader.missingFrames = {2};
    EXPECT_EQ(mapper.GetAudioFrame(2), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("FrameMapper::GetAudioFrame: GetAudioFrame null number:  2")));
}

TEST(FrameMapperAudio, SixteenBitConversionClampsAndTruncates)
{
    TestPatternReader reader(source({30, 1}, 10));
    FrameMapper mapper(&reader, {30, 1}, PULLDOWN_FRAME, 44100, 2, CHANNEL_LAYOUT_STEREO);
    // A six-sample stereo frame in the mapper's own format, built by hand so its values can lie
    // outside -1 to 1.
    auto frame = std::make_shared<Frame>(1, 0, 2);
    frame->sample_rate = 44100;
    frame->channel_layout = CHANNEL_LAYOUT_STEREO;
    const float left[] = {1.5f, -1.5f, 1.0f, -1.0f, 0.3f, -0.3f};
    const float right[] = {0.0f, 2.0f, -7.0f, 0.5f, 0.25f, -0.999f};
    frame->AddAudio(true, 0, 0, left, 6, 1.0f);
    frame->AddAudio(true, 1, 0, right, 6, 1.0f);
    // Even with nothing to resample, samples pass through 16 bits: times 32768, truncated toward
    // zero, clamped to -32768..32767, then divided by 32768.
    mapper.ResampleMappedAudio(frame, 1);
    ASSERT_EQ(frame->GetAudioSamplesCount(), 6);
    // So 1.5 becomes 49152, clamped to 32767; 0.3 gives 9830.4, truncated to 9830; -0.999 gives
    // -32735.2, truncated to -32735; -7 clamps to -32768, which is -1.
    const float top = 32767.0f / 32768.0f;
    const float expectedLeft[] = {top, -1.0f, top, -1.0f, 9830.0f / 32768.0f, -9830.0f / 32768.0f};
    const float expectedRight[] = {0.0f, top, -1.0f, 0.5f, 0.25f, -32735.0f / 32768.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(frame->GetAudioSamples(0)[i], expectedLeft[i]) << i;
        EXPECT_FLOAT_EQ(frame->GetAudioSamples(1)[i], expectedRight[i]) << i;
    }
}
