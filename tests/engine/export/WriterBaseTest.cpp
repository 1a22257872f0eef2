/*
 * Checks the writer information block that WriterBase keeps. A fresh writer's printout must match
 * a fixed text exactly. Set rates, sizes and fractions must print in their units. Printing must
 * leave standard output in fixed notation. CopyReaderInfo must take every field from a reader.
 * PlainWriter gives the abstract interface empty bodies so that only the base-class behaviour is
 * exercised, and capturedOutput turns each printout into a string to compare.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "TestPatternReader.h"
#include "export/WriterBase.h"

// The writer information block: its starting values, the copy from a reader and its printout.

namespace {

// The overrides do nothing, so each result in these tests comes from WriterBase's own info field,
// DisplayInfo and CopyReaderInfo.
class PlainWriter : public WriterBase
{
public:
    bool IsOpen() override { return false; }
    void WriteFrame(std::shared_ptr<Frame>, std::shared_ptr<Frame>) override {}
    void WriteFrame(ReaderBase*, qint64, qint64) override {}
    void Open() override {}
};

// Standard output while `print` runs; the stream's format flags are left as `print` set them.
template <typename Print>
std::string capturedOutput(Print print)
{
    std::ostringstream captured;
    // rdbuf returns the buffer cout wrote to before, and it is put back before returning so later
    // output, including gtest's, reaches the console again.
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    print();
    std::cout.rdbuf(previous);
    return captured.str();
}

// Compared byte for byte, so any change of spacing, label or decimal count in the printout fails
// the test; note the trailing space after the empty codec names and the closing dashed line with
// its newline.
const char* const kFreshWriter = R"(----------------------------
----- File Information -----
----------------------------
--> Has Video: false
--> Has Audio: false
--> Has Single Image: false
--> Duration: 0.00 Seconds
--> File Size: 0.00 MB
----------------------------
----- Video Attributes -----
----------------------------
--> Width: 0
--> Height: 0
--> Pixel Format: -1
--> Frames Per Second: 1.00 (1/1)
--> Video Bit Rate: 0 kb/s
--> Pixel Ratio: 1.00 (1/1)
--> Display Aspect Ratio: 1.00 (1/1)
--> Video Codec: 
--> Video Length: 0 Frames
--> Video Stream Index: -1
--> Video Timebase: 1.00 (1/1)
--> Interlaced: false
--> Interlaced: Top Field First: true
----------------------------
----- Audio Attributes -----
----------------------------
--> Audio Codec: 
--> Audio Bit Rate: 0 kb/s
--> Sample Rate: 0 Hz
--> # of Channels: 0
--> Channel Layout: 4
--> Audio Stream Index: -1
--> Audio Timebase: 1.00 (1/1)
----------------------------
)";

} // namespace

TEST(WriterBaseInfo, AFreshWriterPrintsItsStartingValues)
{
    PlainWriter writer;
    EXPECT_EQ(capturedOutput([&] { writer.DisplayInfo(); }), kFreshWriter);
}

TEST(WriterBaseInfo, RatesAndSizesPrintInTheirUnits)
{
    PlainWriter writer;
    // The expected lines below show the unit conversions: 2999 b/s truncates to 2 kb/s, 128000 b/s
    // gives 128 kb/s, 1048576 bytes is 1.00 MB (divided by 1024 x 1024), and 30000/1001 prints as
    // 29.97 with its fraction.
    writer.info.video_bit_rate = 2999;
    writer.info.audio_bit_rate = 128000;
    writer.info.file_size = 1048576;
    writer.info.fps = Fraction(30000, 1001);
    writer.info.has_video = true;
    const std::string text = capturedOutput([&] { writer.DisplayInfo(); });
    EXPECT_NE(text.find("--> Video Bit Rate: 2 kb/s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("--> Audio Bit Rate: 128 kb/s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("--> File Size: 1.00 MB\n"), std::string::npos) << text;
    EXPECT_NE(text.find("--> Frames Per Second: 29.97 (30000/1001)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("--> Has Video: true\n"), std::string::npos) << text;
}

TEST(WriterBaseInfo, ThePrintoutLeavesStandardOutputInFixedNotation)
{
    // The printout runs first only for its effect on cout; afterwards 3.14159 comes out as 3.14
    // and true as the word true, so two-decimal fixed notation and alphabetic booleans stay set.
    PlainWriter writer;
    capturedOutput([&] { writer.DisplayInfo(); });
    EXPECT_EQ(capturedOutput([] { std::cout << 3.14159 << ' ' << true; }), "3.14 true");
}

TEST(WriterBaseInfo, CopyReaderInfoTakesEveryField)
{
    // Stereo is never asked for here, yet the copy must report two channels and a stereo layout,
    // so those values come from the reader as built.
    TestPatternReader::Options options;
    options.fps = Fraction(25, 1);
    options.frames = 250;
    options.sampleRate = 48000;
    options.picture = QSize(320, 240);
    TestPatternReader reader(options);
    // These fields are set on the reader's info after construction, so the copy is shown to take
    // them from that block rather than rebuild them from the options.
    reader.info.video_codec_name = "h264";
    reader.info.audio_codec_name = "aac";
    reader.info.pixel_format = 0;
    reader.info.file_size = 12345;

    PlainWriter writer;
    writer.CopyReaderInfo(&reader);
    const ReaderInfo& copied = writer.info;
    EXPECT_TRUE(copied.has_video);
    EXPECT_TRUE(copied.has_audio);
    EXPECT_EQ(copied.width, 320);
    EXPECT_EQ(copied.height, 240);
    EXPECT_EQ(copied.fps.num, 25);
    EXPECT_EQ(copied.video_timebase.den, 25);
    EXPECT_EQ(copied.video_length, 250);
    // 250 frames at 25 frames per second gives 10 seconds.
    EXPECT_FLOAT_EQ(copied.duration, 10.0f);
    EXPECT_EQ(copied.sample_rate, 48000);
    EXPECT_EQ(copied.channels, 2);
    EXPECT_EQ(copied.channel_layout, CHANNEL_LAYOUT_STEREO);
    EXPECT_EQ(copied.video_codec_name, "h264");
    EXPECT_EQ(copied.audio_codec_name, "aac");
    EXPECT_EQ(copied.pixel_format, 0);
    EXPECT_EQ(copied.file_size, 12345);
}
