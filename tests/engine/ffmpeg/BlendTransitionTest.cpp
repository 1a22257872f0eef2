/*
 * Checks the blend filter's named transitions. Each is written as if(name,length,length+1) and
 * evaluated over a top and a bottom input of known sample values. BlendRun builds the two-source
 * graph, pushes pairs of frames with equal time stamps, drains the output and expects one frame
 * per pair. The tests measure how much of a plane shows the bottom input half way, trace exact
 * samples for crossfade, slide, revealdown and roll, and require slice threads to match one thread
 * bit for bit. Tiny planes may show only the two inputs. Other expressions, including 16-bit
 * formats, are evaluated per pixel, and a debug line is counted per plane and slice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FFmpegLogCapture.h"
#include "FilterGraph.h"

extern "C" {
#include <libavutil/eval.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Every transition name the loops below run through.
const char* const kTransitions[] = {"bowtieh", "bowtiev", "diagboxout", "diagcrossout", "diagdownright",
    "filledvdown", "filledvleft", "filledvright", "filledvup", "barsh", "barsvertical", "crossfade", "checkerb",
    "circle", "circles", "diamond", "heart", "rectangle", "wheel", "insetbottoml", "insetbottomr", "insettopleft",
    "insettopr", "iris", "revealdown", "revealright", "revealleft", "roll", "slide", "slideupt", "slideleftt",
    "slidedownt", "splith", "splitv", "fanin", "test"};

using SampleRule = std::function<int(int plane, int x, int y)>;

// Bound with placeholders into a SampleRule that gives the same value for every plane and
// position.
int constant(int value, int, int, int)
{
    return value;
}

// Runs frames 0 .. count-1 of a blend of two inputs through a filter graph; frame n has the
// time stamp n x timeStep in units of `timeBase`.
struct BlendRun {
    std::string expression;
    int width = 320;
    int height = 240;
    AVPixelFormat format = AV_PIX_FMT_GRAY8;
    int threads = 1;
    // 26 frames at the 1/25 time base cover T = 0 to 1 s, so frame 25 is half way through a 2 s
    // transition.
    int count = 26;
    AVRational timeBase = {1, 25};
    int64_t timeStep = 1;
    // With top 0 and bottom 255, the share of samples equal to 255 in an output is the share of
    // the plane showing the bottom input.
    SampleRule top = std::bind(constant, 0, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
    SampleRule bottom = std::bind(constant, 255, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);

    std::vector<FramePtr> frames() const
    {
        FilterGraph graph(threads);
        const std::string source = "=video_size=" + std::to_string(width) + "x" + std::to_string(height)
            + ":pix_fmt=" + av_get_pix_fmt_name(format) + ":time_base=" + std::to_string(timeBase.num) + "/"
            + std::to_string(timeBase.den) + ":pixel_aspect=1/1";
        // The expression is quoted so that the commas inside if(...) are not read as filter
        // separators; all_expr applies it to every plane.
        const int built = graph.build("buffer@top" + source + "[a];buffer@bottom" + source + "[b];[a][b]blend=all_expr='"
            + expression + "',buffersink@out");
        EXPECT_EQ(built, 0) << expression;
        if (built < 0)
            return {};
        std::vector<FramePtr> outputs;
        // Frames may come out only after later pushes, so the loop pulls whatever is ready after
        // each pair and the null pushes afterwards flush the rest.
        for (int n = 0; n < count; ++n) {
            graph.push("top", makeFrame(format, width, height, n * timeStep, top).get());
            graph.push("bottom", makeFrame(format, width, height, n * timeStep, bottom).get());
            for (FramePtr& frame : graph.pull())
                outputs.push_back(std::move(frame));
        }
        graph.push("top", nullptr);
        graph.push("bottom", nullptr);
        for (FramePtr& frame : graph.pull())
            outputs.push_back(std::move(frame));
        EXPECT_EQ(static_cast<int>(outputs.size()), count) << expression;
        return outputs;
    }
};

// For example ("circle", 2) gives "if(circle,2,3)"; %g prints 1.6 as 1.6, so the length stays a
// plain number.
std::string transition(const std::string& name, double length)
{
    char text[64];
    std::snprintf(text, sizeof text, "if(%s,%g,%g)", name.c_str(), length, length + 1);
    return text;
}

// Share of the first plane's samples equal to `value`.
double shareOf(const AVFrame* frame, int value)
{
    int found = 0;
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x)
            found += sampleAt(frame, 0, x, y) == value;
    }
    // The count is over plane 0 only; for example 38400 matching samples in a 320 x 240 plane give
    // 0.5.
    return static_cast<double>(found) / (frame->width * frame->height);
}

// Only the planes of a's format are compared, so both frames are taken to share it; planes 1 and 2
// use chroma sizes rounded up, for YUV420P at 98 x 74 that is 49 x 37.
bool samePlanes(const AVFrame* a, const AVFrame* b)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a->format));
    for (int plane = 0; plane < av_pix_fmt_count_planes(static_cast<AVPixelFormat>(a->format)); ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int w = chroma ? AV_CEIL_RSHIFT(a->width, desc->log2_chroma_w) : a->width;
        const int h = chroma ? AV_CEIL_RSHIFT(a->height, desc->log2_chroma_h) : a->height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (sampleAt(a, plane, x, y) != sampleAt(b, plane, x, y))
                    return false;
            }
        }
    }
    return true;
}

// Samples that differ from their neighbours in every direction, so moved rows and columns show.
int textured(int seed, int plane, int x, int y)
{
    // The (x * y) % 11 term breaks the linear pattern so a row or column shifted by one compares
    // unequal; the mask keeps the result in 0..255.
    return (seed + 7 * x + 13 * y + 29 * plane + (x * y) % 11) & 0xff;
}

TEST(BlendTransition, ShapesCoverTheirAnalyticShareOfThePlane)
{
    // 320 x 240 plane; frame 25 of a 2 s transition is half way (fanin and heart: a quarter).
    const double W = 320, H = 240, pi = std::acos(-1.0);
    struct Case {
        const char* name;
        double length;
        double share;
        double tolerance;
    };
    const Case cases[] = {
        {"circle", 2, pi * (W / 4) * (W / 4) / (W * H), 0.005},
        {"circles", 2, pi * (W / 20) * (W / 20) / (W / 5 * H / 5), 0.01},
        {"revealdown", 2, 121 / H, 0.001},
        {"revealright", 2, 161 / W, 0.001},
        {"revealleft", 2, 160 / W, 0.001},
        {"splith", 2, 121 / H, 0.001},
        {"splitv", 2, 161 / W, 0.001},
        {"rectangle", 2, (161 / W) * (121 / H), 0.001},
        {"iris", 2, 1 - (1 - 121 / H) * (1 - 161 / W), 0.001},
        {"insetbottoml", 2, 0.25, 0.01},
        {"insetbottomr", 2, 0.25, 0.01},
        {"insettopleft", 2, 0.25, 0.01},
        {"insettopr", 2, 0.25, 0.01},
        {"diamond", 2, 0.5, 0.01},
        {"diagdownright", 2, (280 * 280 / 2.0 - 40 * 40 / 2.0) / (W * H), 0.01},
        {"diagcrossout", 2, 0.75, 0.01},
        {"diagboxout", 2, 0.75, 0.01},
        {"bowtieh", 2, 2 * (H * H / 4) / (W * H), 0.01},
        {"bowtiev", 2, (2 * (W * W / 4) - 3200) / (W * H), 0.01},
        {"filledvdown", 2, 280 * 210 / 2.0 / (W * H), 0.01},
        {"filledvleft", 2, 0.5, 0.01},
        {"filledvright", 2, 0.5, 0.01},
        {"filledvup", 2, 0.5, 0.01},
        {"barsh", 2, 0.75, 0.001},
        {"barsvertical", 2, 0.75, 0.001},
        {"checkerb", 2, 0.52, 0.02},
        {"wheel", 2, 0.5, 0.01},
        {"slide", 2, 0.5, 0.001},
        {"slideupt", 2, 0.5, 0.001},
        {"slidedownt", 2, 0.5, 0.001},
        {"slideleftt", 2, 0.5, 0.001},
        // a diamond of half-diagonal d = 70 with two half discs of radius d / sqrt(2) on its upper sides
        {"heart", 4, (2 * 70 * 70 + pi * 70 * 70 / 2) / (W * H), 0.01},
        // two fans of opening 90 degrees about (W/5, H/2) and (4W/5, H/2), each a x a
        {"fanin", 4, 2 * (W / 5) * (W / 5) / (W * H), 0.01},
    };
    for (const Case& c : cases) {
        BlendRun run;
        run.expression = transition(c.name, c.length);
        const std::vector<FramePtr> frames = run.frames();
        ASSERT_EQ(frames.size(), 26u) << c.name;
        // Both shares are checked, so besides the covered area no sample may lie between the two
        // input values.
        EXPECT_NEAR(shareOf(frames[25].get(), 255), c.share, c.tolerance) << c.name;
        EXPECT_NEAR(shareOf(frames[25].get(), 0), 1 - c.share, c.tolerance) << c.name;
    }
}

TEST(BlendTransition, FirstFrameOfRevealdownAndRoll)
{
    BlendRun run;
    // One frame, at time stamp 0, the start of the transition.
    run.count = 1;
    run.expression = transition("revealdown", 2);
    FramePtr first = std::move(run.frames().front());
    for (int x = 0; x < 320; ++x) {
        // At T = 0 revealdown already shows the bottom input's 255 in row 0 and the top input's 0
        // from row 1.
        ASSERT_EQ(sampleAt(first.get(), 0, x, 0), 255);
        ASSERT_EQ(sampleAt(first.get(), 0, x, 1), 0);
    }

    run.expression = transition("roll", 2);
    // At T = 0 roll shows the bottom input over the whole plane.
    EXPECT_EQ(shareOf(run.frames().front().get(), 255), 1.0);
}

TEST(BlendTransition, CrossfadeMixesByTimeStamp)
{
    BlendRun run;
    run.expression = transition("crossfade", 2);
    run.top = std::bind(constant, 101, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
    run.bottom = std::bind(constant, 203, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
    // A 1/1000 time base with steps of 500 gives T = 0, 0.5, ... 2.5 s; for example at T = 1.5 the
    // mix is 0.25 x 101 + 0.75 x 203 = 177.5, truncated to 177, and from T = 2 on it stays at 203.
    run.timeBase = {1, 1000};
    run.timeStep = 500;
    run.count = 6;
    const std::vector<FramePtr> frames = run.frames();
    ASSERT_EQ(frames.size(), 6u);
    const int expected[] = {101, 126 /* trunc(0.75 x 101 + 0.25 x 203) */, 152, 177, 203, 203};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(shareOf(frames[n].get(), expected[n]), 1.0) << "T = " << n * 0.5;
}

TEST(BlendTransition, SlideMovesTheFirstPictureUp)
{
    BlendRun run;
    run.expression = transition("slide", 2);
    // The top sample equals its row number, so the expected output below shows how far the top
    // picture moved.
    run.top = [](int, int, int y) { return y; };
    run.bottom = [](int, int, int) { return 255; };
    run.height = 200;
    FramePtr half = std::move(run.frames()[25]);
    for (int y = 0; y < 200; ++y)
        EXPECT_EQ(sampleAt(half.get(), 0, 7, y), y < 100 ? y + 100 : 255) << y;
}

TEST(BlendTransition, SliceThreadsDrawTheSamePictures)
{
    for (const char* name : kTransitions) {
        BlendRun run;
        // 41 frames at 1/25 reach T = 1.6 s, the end of a 1.6 s transition, and the odd-sized 49 x
        // 37 chroma planes test slice borders that do not divide evenly.
        run.expression = transition(name, 1.6);
        run.format = AV_PIX_FMT_YUV420P;
        run.width = 98;
        run.height = 74;
        run.count = 41;
        run.top = std::bind(textured, 0, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
        run.bottom = std::bind(textured, 90, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
        const std::vector<FramePtr> single = run.frames();
        run.threads = 4;
        const std::vector<FramePtr> sliced = run.frames();
        ASSERT_EQ(single.size(), sliced.size()) << name;
        for (size_t n = 0; n < single.size(); ++n)
            ASSERT_TRUE(samePlanes(single[n].get(), sliced[n].get())) << name << " frame " << n;
    }
}

TEST(BlendTransition, NarrowPlanesShowOnlyTheTwoPictures)
{
    // Periods of bars and checker cells come out below one pixel here.
    for (const char* name : kTransitions) {
        // Crossfade mixes the two values, so it could not pass the only-0-or-255 check.
        if (std::string(name) == "crossfade")
            continue;
        BlendRun run;
        run.expression = transition(name, 1);
        run.format = AV_PIX_FMT_YUV420P;
        run.width = 9;
        run.height = 7;
        // 40 frames with a 1 s length run on past the end of the transition.
        run.count = 40;
        for (const FramePtr& frame : run.frames()) {
            for (int plane = 0; plane < 3; ++plane) {
                // Chroma planes of a 9 x 7 YUV420P picture are 5 x 4, the halves rounded up.
                const int w = plane ? 5 : 9, h = plane ? 4 : 7;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const int sample = sampleAt(frame.get(), plane, x, y);
                        ASSERT_TRUE(sample == 0 || sample == 255) << name << " " << sample;
                    }
                }
            }
        }
    }
}

TEST(BlendTransition, OtherExpressionsAreEvaluatedPerPixel)
{
    BlendRun run;
    run.count = 1;
    run.expression = "if(X,2,3)";
    FramePtr frame = std::move(run.frames().front());
    // X is 0 in column 0, so the else value 3 is taken; from column 1 the value is 2.
    EXPECT_EQ(sampleAt(frame.get(), 0, 0, 5), 3);
    EXPECT_EQ(sampleAt(frame.get(), 0, 1, 5), 2);

    run.expression = "A*(1-T/2)+B*T/2";
    run.top = std::bind(constant, 40, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
    // At T = 0 the mix is entirely A, so every sample is the top input's 40.
    EXPECT_EQ(shareOf(run.frames().front().get(), 40), 1.0);

    // Arguments that are not plain numbers name no length: evaluated, the names are 0.
    run.expression = "if(circle,1+1,3)";
    EXPECT_EQ(shareOf(run.frames().front().get(), 3), 1.0);
}

TEST(BlendTransition, SixteenBitFormatsEvaluateTheExpression)
{
    FFmpegLogCapture log;
    BlendRun run;
    run.format = AV_PIX_FMT_GRAY16LE;
    run.expression = transition("circle", 2);
    run.bottom = std::bind(constant, 60000, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3);
    // Half way, every sample of the 16-bit output is 3, the expression's else value, and no line
    // with values[VAR_N] is logged.
    EXPECT_EQ(shareOf(run.frames()[25].get(), 3), 1.0);
    EXPECT_FALSE(log.contains("values[VAR_N]"));
}

TEST(BlendTransition, DebugLineOncePerPlaneAndSlice)
{
    // The parser's node type number for an if expression is learned here so the debug line that
    // prints it can be matched.
    AVExpr* parsed = nullptr;
    const char* const names[] = {"x", nullptr};
    ASSERT_EQ(av_expr_parse(&parsed, "if(x,2,3)", names, nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);
    const std::string ifType = "e->type: " + std::to_string(av_expr_node_type(parsed));
    av_expr_free(parsed);

    for (const std::string& expression : {transition("circle", 2), std::string("A")}) {
        for (const int threads : {1, 4}) {
            FFmpegLogCapture log;
            BlendRun run;
            run.expression = expression;
            run.format = AV_PIX_FMT_YUV420P;
            run.width = 64;
            run.height = 48;
            run.threads = threads;
            run.count = 3;
            run.frames();
            // One line per plane and slice: 3 frames x 3 planes x the thread count.
            EXPECT_EQ(log.count("values[VAR_N]: ", AV_LOG_DEBUG), 3 * 3 * threads) << expression;
            // Frame 0 at T = 0 with SW and SH of 1 is only the full-size luma plane of the first
            // frame, so this exact line appears once per slice.
            EXPECT_EQ(log.count("values[VAR_N]: 0.000000 values[VAR_T]: 0.000000 values[VAR_W]: 64.000000 "
                                "values[VAR_H]: 48.000000 values[VAR_SW]: 1.000000 values[VAR_SH]: 1.000000"),
                threads)
                << expression;
            if (expression != "A") {
                EXPECT_EQ(log.count(ifType), 3 * 3 * threads);
            }
        }
    }
}

} // namespace
