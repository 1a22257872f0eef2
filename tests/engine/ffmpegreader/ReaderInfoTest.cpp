/*
 * Checks what FFmpegReader learns about a file when it is constructed with a path and a mode, and
 * how it handles scale flags out of range, opening without a file or twice, and its name. Each
 * probe case makes its file through ReaderFixtures. expectInfo then builds a reader and compares
 * its info table, field by field, with an Expected record. The reader is never opened for these
 * checks: constructing it with a path fills info and leaves it closed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::AudioKind;
using MediaFixtures::ToneSpec;
using MediaFixtures::VideoKind;
using MediaFixtures::VideoSpec;

// The values one probe should give. For files without a picture, the width, height and fps are the
// figures the reader still reports: 720 x 480 at 24 fps in every such case below.
struct Expected {
    bool hasVideo;
    bool hasAudio;
    int width;
    int height;
    Fraction fps;
    long long videoLength;
    float duration;
    const char* videoCodec;
    const char* audioCodec;
    int sampleRate;
    int channels;
    ChannelLayout layout;
};

// mode goes straight to the reader's constructor. Per the expectations, mode 1 leaves has_audio
// false and mode 2 leaves has_video false.
struct InfoCase {
    const char* name;
    QString path;
    int mode;
    Expected expected;
};

void expectInfo(const InfoCase& c)
{
    FFmpegReader reader(c.path, c.mode, 1, 0, 0, Qt::KeepAspectRatio);
    const ReaderInfo& info = reader.info;
    const Expected& e = c.expected;
    SCOPED_TRACE(c.name);
    // Construction probes the file and closes it again, so every info field is checked on a reader
    // that is not open.
    EXPECT_FALSE(reader.IsOpen()) << "the probe closes again";
    EXPECT_EQ(info.has_video, e.hasVideo);
    EXPECT_EQ(info.has_audio, e.hasAudio);
    EXPECT_EQ(info.width, e.width);
    EXPECT_EQ(info.height, e.height);
    EXPECT_EQ(info.fps.num, e.fps.num);
    EXPECT_EQ(info.fps.den, e.fps.den);
    EXPECT_EQ(info.video_length, e.videoLength);
    // Duration is compared within 0.05 s. For example, 60 frames at 30000/1001 fps give 60 × 1001
    // / 30000 = 2.002 s.
    EXPECT_NEAR(info.duration, e.duration, 0.05);
    EXPECT_EQ(info.video_codec_name, e.videoCodec);
    EXPECT_EQ(info.audio_codec_name, e.audioCodec);
    EXPECT_EQ(info.sample_rate, e.sampleRate);
    EXPECT_EQ(info.channels, e.channels);
    // The layout is compared only for files with sound. The layout in the silent cases is a
    // placeholder that is never read.
    if (e.hasAudio) {
        EXPECT_EQ(info.channel_layout, e.layout);
    }
    EXPECT_GT(info.file_size, 0);
    if (e.hasVideo) {
        EXPECT_EQ(info.pixel_ratio.num, 1);
        EXPECT_EQ(info.pixel_ratio.den, 1);
        EXPECT_GE(info.video_stream_index, 0);
    }
    if (e.hasAudio) {
        EXPECT_GE(info.audio_stream_index, 0);
    }
}

TEST(ReaderInfo, ProbeFillsTheInformationTable)
{
    ReaderFixtures& files = ReaderFixtures::instance();
    VideoSpec h264;
    h264.size = QSize(160, 90);
    VideoSpec ntsc;
    ntsc.fps = 30000;
    ntsc.fpsDenominator = 1001;
    ntsc.frames = 60;
    ntsc.withAudio = false;
    ntsc.size = QSize(128, 96);
    VideoSpec vp8;
    vp8.kind = VideoKind::Vp8VorbisMkv;
    vp8.fps = 25;
    vp8.frames = 50;
    vp8.channels = 1;
    vp8.sampleRate = 48000;
    ToneSpec wav;
    wav.seconds = 1.5;
    ToneSpec mp3;
    mp3.kind = AudioKind::Mp3;
    mp3.seconds = 2.0;
    mp3.channels = 1;

    const QString both = files.video("both.mp4", h264);
    // Sound as long as the picture: 1.5 s of each.
    const QString longSound = files.ffmpeg(
        "longsound.mp4", {"-f", "lavfi", "-i", "color=c=red:s=64x32:r=30:d=1.5", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=22050:duration=1.5", "-c:v", "libx264", "-preset",
                          "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    // For sound-only cases, video_length is the duration times the reported 24 fps: 1.5 s gives 36
    // frames and 2.0 s gives 48.
    const InfoCase cases[] = {
        {"H.264 and AAC", both, 0,
         {true, true, 160, 90, {30, 1}, 30, 1.0f, "h264", "aac", 44100, 2, CHANNEL_LAYOUT_STEREO}},
        {"29.97 fps without sound", files.video("ntsc.mp4", ntsc), 0,
         {true, false, 128, 96, {30000, 1001}, 60, 2.002f, "h264", "", 0, 0, CHANNEL_LAYOUT_MONO}},
        {"VP8 and mono Vorbis", files.video("vp8.mkv", vp8), 0,
         {true, true, 160, 90, {25, 1}, 50, 2.0f, "vp8", "vorbis", 48000, 1, CHANNEL_LAYOUT_MONO}},
        {"WAV: the picture fields of a sound file", files.tone("info.wav", wav), 2,
         {false, true, 720, 480, {24, 1}, 36, 1.5f, "", "pcm_s16le", 44100, 2, CHANNEL_LAYOUT_STEREO}},
        {"MP3 in mode 0", files.tone("info.mp3", mp3), 0,
         {false, true, 720, 480, {24, 1}, 48, 2.0f, "", "mp3float", 44100, 1, CHANNEL_LAYOUT_MONO}},
        {"mode 2 on a video opens only the sound", longSound, 2,
         {false, true, 720, 480, {24, 1}, 36, 1.5f, "", "aac", 22050, 1, CHANNEL_LAYOUT_MONO}},
        {"mode 1 opens only the picture", both, 1,
         {true, false, 160, 90, {30, 1}, 30, 1.0f, "h264", "", 0, 0, CHANNEL_LAYOUT_MONO}},
    };
    for (const InfoCase& c : cases)
        expectInfo(c);
}

TEST(ReaderInfo, ScaleFlagsOutsideTheRangeAreRefusedAndLogged)
{
    FFmpegReader reader;
    // A default-constructed reader starts with scaleFlags at 2.
    EXPECT_EQ(reader.scaleFlags, 2);
    struct Case {
        int flags;
        int kept;
        bool logged;
    };
    // All cases run on one reader in order, so a refused value leaves the value the previous case
    // kept. The three refused values come first, while that value is still the default 2; 1, 2048
    // and 3 are kept.
    const Case cases[] = {{0, 2, true}, {4096, 2, true}, {-1, 2, true}, {2048, 2048, false}, {1, 1, false},
                          {3, 3, false}};
    for (const Case& c : cases) {
        LogCapture log;
        // setFileName with an empty name still returns true, so only the log and scaleFlags show
        // the refusal.
        EXPECT_TRUE(reader.setFileName(QString(), true, c.flags, false, false, false));
        EXPECT_EQ(reader.scaleFlags, c.kept) << c.flags;
        EXPECT_EQ(log.contains("FFmpegReader::setFileName error. scaleFlags: "), c.logged) << c.flags;
    }
}

TEST(ReaderInfo, OpenWithoutAFileOrTwiceDoesNothing)
{
    FFmpegReader unnamed;
    unnamed.setFileName(QString(), true, 4, false, false, false);
    // With an empty name, Open leaves the reader closed, and GetFrame returns null rather than
    // decoding.
    unnamed.Open();
    EXPECT_FALSE(unnamed.IsOpen());
    EXPECT_FALSE(unnamed.GetFrame(1));

    VideoSpec fixture;
    fixture.withAudio = false;
    FFmpegReader reader;
    // The last argument is true here, and the next line expects video_length to stay 0 until Open,
    // so this call fills no information.
    reader.setFileName(ReaderFixtures::instance().video("twice.mp4", fixture), true, 4, false, false, true);
    EXPECT_EQ(reader.info.video_length, 0) << "no probe: nothing is known before Open";
    reader.Open();
    ASSERT_TRUE(reader.IsOpen());
    // The format context is kept so the second Open can be shown to reuse it rather than open the
    // file again.
    AVFormatContext* input = reader.state.format_context;
    reader.Open();
    EXPECT_EQ(reader.state.format_context, input);
    EXPECT_EQ(reader.info.video_length, 30);
    // Close(true) closes the reader but keeps the info filled by Open.
    reader.Close(true);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.info.video_length, 30) << "the information stays after closing";
}

TEST(ReaderInfo, NameIsTheClassName)
{
    FFmpegReader reader;
    EXPECT_EQ(reader.Name(), "FFmpegReader");
}

} // namespace
