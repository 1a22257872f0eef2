/*
 * Checks that the ass filter can take its script from memory registered in BufferRegistry and
 * named buffer|number, instead of from a file. The fixture builds a gray 320 x 240 graph around
 * the filter and renders one black frame through it. A white box drawn by the script must then
 * show at its place. Each case also checks the filter's debug or error log lines. A script may be
 * released and overwritten once the graph is built. Unregistered numbers, numbers of other kinds
 * and a bare prefix fail with EINVAL.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FFmpegLogCapture.h"
#include "FilterGraph.h"
#include "readers/BufferRegistry.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// A white box drawn with vector commands over the top-left 100 x 100 pixels: no font needed.
const char kScript[] = "[Script Info]\n"
                       "ScriptType: v4.00+\n"
                       "PlayResX: 320\n"
                       "PlayResY: 240\n"
                       "\n"
                       "[V4+ Styles]\n"
                       "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                       "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                       "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                       "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,100,"
                       "0,0,1,0,0,7,0,0,0,1\n"
                       "\n"
                       "[Events]\n"
                       "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                       "Dialogue: 0,0:00:00.00,0:00:10.00,Default,,0,0,0,,{\\pos(0,0)\\p1}m 0 0 l 100 0 100 100 0 100{\\p0}\n";

// Holds one graph at a time; calling build again discards the previous one.
class AssScript : public ::testing::Test
{
protected:
    // Builds a new graph burning the script `filename` into its frames.
    int build(const std::string& filename)
    {
        // A fresh graph for each build, so each prefix in a loop starts with a filter that reads
        // its script anew.
        m_graph = std::make_unique<FilterGraph>();
        // The input size matches the script's PlayResX and PlayResY, so script coordinates map one
        // to one onto pixels and the box covers exactly 0..99 in both directions.
        return m_graph->build("buffer@in=video_size=320x240:pix_fmt=gray:time_base=1/25:pixel_aspect=1/1,"
                             "ass=filename="
            + filename + ",buffersink@out");
    }

    // The picture burnt into one black frame.
    FramePtr render()
    {
        FramePtr black = makeFrame(AV_PIX_FMT_GRAY8, 320, 240, 0, [](int, int, int) { return 0; });
        // The null push ends the input so that pull can return the filtered frame; a failed push
        // or an empty pull yields null, which the tests assert against.
        if (!m_graph->push("in", black.get()) || !m_graph->push("in", nullptr))
            return nullptr;
        std::vector<FramePtr> frames = m_graph->pull();
        return frames.empty() ? nullptr : std::move(frames.front());
    }

    std::unique_ptr<FilterGraph> m_graph;
};

TEST_F(AssScript, RegisteredScriptIsBurntIn)
{
    // The prefix is matched in any letter case; the debug line below reports the matched prefix as
    // buffer| with length 7 for every spelling.
    for (const std::string prefix : {"buffer|", "BUFFER|", "Buffer|"}) {
        // sizeof counts the terminating NUL, so 1 is taken off to register only the script's text.
        std::string script(kScript, sizeof kScript - 1); // not terminated: only its bytes are read
        const uint64_t number = BufferRegistry::registerScript({script.data(), static_cast<int64_t>(script.size())});
        ASSERT_NE(number, 0u);

        FFmpegLogCapture log;
        const std::string name = prefix + std::to_string(number);
        ASSERT_EQ(build(name), 0) << name;
        EXPECT_TRUE(log.contains("init_ass filename: " + name + " len: " + std::to_string(name.size())
            + " pre: buffer| len: 7", AV_LOG_DEBUG));
        EXPECT_TRUE(log.contains("init_ass in_len: " + std::to_string(script.size()) + " buffer: [Script Info]", AV_LOG_DEBUG));

        // The script is read while the filter initialises; afterwards it may go.
        BufferRegistry::release(number);
        // Releasing the number and overwriting every byte with 'x' before rendering shows the
        // filter finished reading the script while it initialised.
        script.assign(script.size(), 'x');

        FramePtr frame = render();
        ASSERT_TRUE(frame);
        // Inside the box at (50, 50) the frame must be bright; at (200, 200), outside it, it stays
        // the black input.
        EXPECT_GT(sampleAt(frame.get(), 0, 50, 50), 200) << name;
        EXPECT_EQ(sampleAt(frame.get(), 0, 200, 200), 0) << name;
    }
}

TEST_F(AssScript, NamesThatAreNotRegisteredScriptsFail)
{
    std::string text = "not a script";
    // A number registered as a data source, not a script, so the lookup must fail even though the
    // number exists.
    const uint64_t source = BufferRegistry::registerSource({reinterpret_cast<uint8_t*>(text.data()), text.size(), nullptr});
    // The three names are a number never issued, a number of the wrong kind and a payload that is
    // not a number; each must fail with both error lines.
    for (const std::string& number : {std::string("987654321"), std::to_string(source), std::string("x")}) {
        FFmpegLogCapture log;
        EXPECT_EQ(build("buffer|" + number), AVERROR(EINVAL)) << number;
        EXPECT_TRUE(log.contains("No script is registered under '" + number + "'", AV_LOG_ERROR)) << number;
        EXPECT_TRUE(log.contains("Could not create a libass track when reading file 'buffer|" + number + "'", AV_LOG_ERROR));
    }
    BufferRegistry::release(source);
}

TEST_F(AssScript, PrefixAloneIsAFileName)
{
    FFmpegLogCapture log;
    // With nothing after the prefix no registry lookup is made, so no registry message is logged;
    // the name is read as a file name, which fails.
    EXPECT_EQ(build("buffer|"), AVERROR(EINVAL));
    EXPECT_FALSE(log.contains("No script is registered"));
    EXPECT_TRUE(log.contains("Could not create a libass track when reading file 'buffer|'", AV_LOG_ERROR));
}

TEST(AssBufferRegistry, NegativeLengthsAreRefused)
{
    char script[] = "[Script Info]";
    // A length of -1 is refused and yields 0, the number the other tests treat as a failed
    // registration.
    EXPECT_EQ(BufferRegistry::registerScript({script, -1}), 0u);
}

} // namespace
