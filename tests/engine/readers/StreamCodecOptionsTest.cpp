/*
 * Tests check_stream_specifier and select_stream_codec_options against an FFmpeg format context
 * built by hand. The StreamInput fixture builds six streams and one program in SetUp and frees the
 * context and the options dictionary in TearDown, so each test only fills `options` and queries a
 * stream by index. Two parameterised suites list which stream indices each accepted specifier
 * matches, and which texts must give AVERROR(EINVAL) for every stream. The remaining tests check
 * which option entries survive selection for a given stream, codec and direction of the context
 * (input, or output once `oformat` is set).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "readers/StreamCodecOptions.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

// An input of six streams: 0 video (H.264, complete), 1 audio (AAC, complete), 2 video without a
// known codec, 3 subtitle, 4 data, 5 attachment; program 7 holds streams 1 and 2.
class StreamInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = avformat_alloc_context();
        ASSERT_NE(context, nullptr);

        // Stream ids start at 0x100 so they never equal the indices: "i:0x101" must find index 1
        // and "i:259" (0x103) index 3, which proves the "i:" form compares ids and not positions.
        AVStream* video = addStream(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264, 0x100);
        video->codecpar->width = 320;
        video->codecpar->height = 240;
        video->codecpar->format = AV_PIX_FMT_YUV420P;
        av_dict_set(&video->metadata, "language", "eng", 0);

        AVStream* audio = addStream(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC, 0x101);
        audio->codecpar->sample_rate = 44100;
        audio->codecpar->format = AV_SAMPLE_FMT_FLTP;
        // Sets a default two-channel layout so the audio parameters are complete.
        av_channel_layout_default(&audio->codecpar->ch_layout, 2);

        // Streams 2 and 4 keep AV_CODEC_ID_NONE, and the "u" case expects exactly these two to be
        // left out.
        AVStream* unknownVideo = addStream(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_NONE, 0x102);
        av_dict_set(&unknownVideo->metadata, "title", "second", 0);
        addStream(AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_ASS, 0x103);
        addStream(AVMEDIA_TYPE_DATA, AV_CODEC_ID_NONE, 0x104);
        addStream(AVMEDIA_TYPE_ATTACHMENT, AV_CODEC_ID_TTF, 0x105);

        // Program 7 lists stream indices 1 and 2 in that order, so "p:7:1" means the program's
        // second stream, index 2.
        ASSERT_NE(av_new_program(context, 7), nullptr);
        av_program_add_stream_index(context, 7, 1);
        av_program_add_stream_index(context, 7, 2);
    }

    void TearDown() override
    {
        av_dict_free(&options);
        avformat_free_context(context);
    }

    AVStream* addStream(AVMediaType type, AVCodecID codec, int id)
    {
        // avformat_new_stream appends to context->streams, so each stream's index is the order of
        // the addStream calls in SetUp.
        AVStream* stream = avformat_new_stream(context, nullptr);
        stream->codecpar->codec_type = type;
        stream->codecpar->codec_id = codec;
        stream->id = id;
        return stream;
    }

    AVStream* stream(int index) const { return context->streams[index]; }

    // The keys and values selected for stream `index`, as sorted "key=value" texts.
    std::vector<std::string> selectedFor(int index)
    {
        // The returned dictionary is a new one that this helper frees; sorting the texts makes the
        // comparison independent of dictionary order.
        AVDictionary* selected =
            select_stream_codec_options(options, stream(index)->codecpar->codec_id, context, stream(index));
        std::vector<std::string> entries;
        const AVDictionaryEntry* entry = nullptr;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, so the loop walks the whole
        // dictionary.
        while ((entry = av_dict_get(selected, "", entry, AV_DICT_IGNORE_SUFFIX)))
            entries.push_back(std::string(entry->key) + "=" + entry->value);
        av_dict_free(&selected);
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
};

using Streams = std::vector<int>;

struct SpecifierCase
{
    const char* specifier;
    Streams matching;
};

// Lets googletest print a failing case as its specifier text instead of the struct's raw bytes.
void PrintTo(const SpecifierCase& c, std::ostream* os)
{
    *os << '"' << c.specifier << '"';
}

class StreamSpecifier : public StreamInput, public ::testing::WithParamInterface<SpecifierCase>
{
};

TEST_P(StreamSpecifier, MatchesExactlyTheseStreams)
{
    const SpecifierCase& c = GetParam();
    Streams matching;
    // Every stream is checked: any negative result fails the case, 1 counts as a match and 0 as no
    // match.
    for (int index = 0; index < static_cast<int>(context->nb_streams); ++index) {
        const int result = check_stream_specifier(context, stream(index), c.specifier);
        ASSERT_GE(result, 0) << "stream " << index;
        if (result == 1)
            matching.push_back(index);
    }
    EXPECT_EQ(matching, c.matching);
}

// A number after a type letter counts only streams of that type, so "v:1" is the second video
// stream (index 2) and "v:2" matches nothing; "p:8" names a program that does not exist.
INSTANTIATE_TEST_SUITE_P(
    AcceptedForms, StreamSpecifier,
    ::testing::Values(SpecifierCase{"1", {1}}, SpecifierCase{"0x2", {2}}, SpecifierCase{"9", {}},
                      SpecifierCase{"v", {0, 2}}, SpecifierCase{"v:1", {2}}, SpecifierCase{"v:2", {}},
                      SpecifierCase{"a", {1}}, SpecifierCase{"a:0", {1}}, SpecifierCase{"s", {3}},
                      SpecifierCase{"d", {4}}, SpecifierCase{"t", {5}}, SpecifierCase{"p:7", {1, 2}},
                      SpecifierCase{"p:7:1", {2}}, SpecifierCase{"p:7:2", {}}, SpecifierCase{"p:8", {}},
                      SpecifierCase{"i:0x101", {1}}, SpecifierCase{"i:259", {3}},
                      SpecifierCase{"m:language", {0}}, SpecifierCase{"m:language:eng", {0}},
                      SpecifierCase{"m:language:fre", {}}, SpecifierCase{"m:title:second", {2}},
                      SpecifierCase{"u", {0, 1, 3, 5}}));

class InvalidStreamSpecifier : public StreamInput, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(InvalidStreamSpecifier, IsRejectedForEveryStream)
{
    for (int index = 0; index < static_cast<int>(context->nb_streams); ++index)
        EXPECT_EQ(check_stream_specifier(context, stream(index), GetParam()), AVERROR(EINVAL)) << "stream " << index;
}

// Covers unknown or uppercase letters, signs and trailing text after a number, empty or trailing
// colons, repeated letters, a missing program id, a second "i:" value and an index after "u".
INSTANTIATE_TEST_SUITE_P(OtherForms, InvalidStreamSpecifier,
                         ::testing::Values("", "x", "V", "-1", "1a", "v:", "v:1x", "vv", "p", "p:", "p:7:",
                                           "p:7x", "i:", "i:1:2", "m:", "m", "uu", "u:0"));

TEST_F(StreamInput, TypeSpecifierSelectsAnOptionForItsStreamsOnly)
{
    // The text after the colon is the specifier; the expectation shows the key stored without it,
    // as "threads", for the matching video stream.
    av_dict_set(&options, "threads:v", "2", 0);
    EXPECT_EQ(selectedFor(0), (std::vector<std::string>{"threads=2"}));
    EXPECT_TRUE(selectedFor(1).empty());
}

TEST_F(StreamInput, InvalidSpecifierIsLoggedAndDropsEverything)
{
    // The plain "threads" entry would apply to stream 0, yet the one bad specifier makes the whole
    // result nullptr.
    av_dict_set(&options, "threads", "2", 0);
    av_dict_set(&options, "threads:x", "3", 0);
    LogCapture log;
    EXPECT_EQ(select_stream_codec_options(options, AV_CODEC_ID_H264, context, stream(0)), nullptr);
    EXPECT_TRUE(log.messages().contains("Invalid stream specifier: x"));
}

TEST_F(StreamInput, NoOptionsGiveNoDictionary)
{
    EXPECT_EQ(select_stream_codec_options(nullptr, AV_CODEC_ID_H264, context, stream(0)), nullptr);
    // An option whose specifier matches no stream leaves nothing, and the result is nullptr rather
    // than an empty dictionary.
    av_dict_set(&options, "threads:a", "2", 0);
    EXPECT_EQ(select_stream_codec_options(options, AV_CODEC_ID_H264, context, stream(0)), nullptr);
}

TEST_F(StreamInput, OnlyCodecOptionsAreKept)
{
    av_dict_set(&options, "threads", "4", 0);
    av_dict_set(&options, "enable_er", "1", 0); // the H.264 decoder's own option
    av_dict_set(&options, "vthreads", "5", 0); // a generic option behind the video letter
    av_dict_set(&options, "no_such_option", "1", 0);

    // For the H.264 stream the video-letter key comes back as "threads=5" and replaces the plain
    // "threads=4", and the unknown key is dropped; the AAC stream keeps only the generic
    // "threads".
    EXPECT_EQ(selectedFor(0), (std::vector<std::string>{"enable_er=1", "threads=5"}));
    EXPECT_EQ(selectedFor(1), (std::vector<std::string>{"threads=4"}));
    // Without a codec nothing can be ruled out.
    EXPECT_EQ(selectedFor(4),
              (std::vector<std::string>{"enable_er=1", "no_such_option=1", "threads=4", "vthreads=5"}));
}

TEST_F(StreamInput, OutputContextSelectsEncoderOptions)
{
    // "ec" (error concealment) is a decoder option.
    av_dict_set(&options, "ec", "3", 0);
    av_dict_set(&options, "g", "12", 0);
    // With an MPEG-4 codec and no oformat the context counts as input, so only the decoder option
    // "ec" is kept and "g" is dropped.
    stream(0)->codecpar->codec_id = AV_CODEC_ID_MPEG4;
    EXPECT_EQ(selectedFor(0), (std::vector<std::string>{"ec=3"}));

    // Setting an output format flips the selection to encoder options: "g" is kept and "ec" is
    // dropped.
    context->oformat = av_guess_format("mp4", nullptr, nullptr);
    ASSERT_NE(context->oformat, nullptr);
    EXPECT_EQ(selectedFor(0), (std::vector<std::string>{"g=12"}));
    context->oformat = nullptr;
}

} // namespace
