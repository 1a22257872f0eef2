/*
 * Checks writer setup before any frame is encoded: the container chosen from the file extension,
 * which video and audio option values are kept or rejected, and how the encoders are set up.
 * `PrepareStreams` creates the streams and opens the encoders, `Open` adds the header, and each
 * failure is recorded with a stage that `hasFailure` looks for. The tests also cover thread counts
 * capped by the processors the process may use, and the errors logged by calls made in the wrong
 * order or with unknown names.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "LogCapture.h"
#include "export/FFmpegWriter.h"
#include "model/Frame.h"

// Setting a writer up: the container from the file name, which option values are taken, the
// streams and encoders it creates, and the failures it records.

namespace {

class WriterSetup : public ::testing::Test
{
protected:
    // Each fixture gets its own temporary folder, so file names can repeat across tests.
    std::string path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // A writer with 160 x 90 at 30 fps and 44100 Hz stereo sound, streams prepared.
    std::unique_ptr<FFmpegWriter> prepared(const char* name, const char* video, const char* audio)
    {
        auto writer = std::make_unique<FFmpegWriter>(path(name), nullptr);
        if (video)
            writer->SetVideoOptions(true, video, Fraction(30, 1), 160, 90, Fraction(1, 1), false, false, 500000);
        if (audio)
            writer->SetAudioOptions(true, audio, 44100, 2, CHANNEL_LAYOUT_STEREO, 128000);
        // Only the streams are prepared; no header is written, so the encoder contexts can be read
        // without producing a file.
        writer->PrepareStreams();
        return writer;
    }

    // True when any recorded failure has the given stage.
    static bool hasFailure(const FFmpegWriter& writer, WriterFailure::Stage stage)
    {
        for (const WriterFailure& failure : writer.Failures()) {
            if (failure.stage == stage)
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WriterSetup, TheContainerComesFromTheFileName)
{
    EXPECT_STREQ(FFmpegWriter(path("a.mp4"), nullptr).output_format->name, "mp4");
    EXPECT_STREQ(FFmpegWriter(path("a.mkv"), nullptr).output_format->name, "matroska");
    // The .wmv extension selects the ASF container.
    EXPECT_STREQ(FFmpegWriter(path("a.wmv"), nullptr).output_format->name, "asf");

    LogCapture log;
    FFmpegWriter unknown(path("a.nosuchcontainer"), nullptr);
    // With no container the writer has neither format nor format context.
    EXPECT_EQ(unknown.output_format, nullptr);
    EXPECT_EQ(unknown.format_context, nullptr);
    EXPECT_TRUE(log.contains(
        "FFmpegWriter::auto_detect_format error. Could not deduce output format from file extension: "));
    EXPECT_TRUE(hasFailure(unknown, WriterFailure::Open));
    // Unusable, but every call is safe.
    unknown.SetVideoOptions(true, "libx264", Fraction(30, 1), 160, 90, Fraction(1, 1), false, false, 500000);
    unknown.Open();
    unknown.WriteFrame(nullptr, nullptr);
    unknown.Close();
    // The unknown writer never counts as open, whatever is called on it.
    EXPECT_FALSE(unknown.IsOpen());
}

TEST_F(WriterSetup, VideoOptionsOutOfRangeKeepThePreviousValue)
{
    FFmpegWriter writer(path("a.mp4"), nullptr);
    writer.SetVideoOptions(true, "libx264", Fraction(30, 1), 640, 360, Fraction(1, 1), false, true, 2000000);
    EXPECT_EQ(writer.info.video_codec_name, "libx264");
    EXPECT_EQ(writer.info.video_timebase.num, 1);
    // The time base is the inverse of the 30 fps rate.
    EXPECT_EQ(writer.info.video_timebase.den, 30);
    // 640:360 reduces to 16:9.
    EXPECT_EQ(writer.info.display_ratio.num, 16);
    EXPECT_EQ(writer.info.display_ratio.den, 9);

    // An empty codec, a zero rate, zero width, a zero pixel ratio and 999 b/s keep what was set.
    writer.SetVideoOptions(true, "", Fraction(0, 1), 0, 480, Fraction(0, 1), true, false, 999);
    EXPECT_EQ(writer.info.video_codec_name, "libx264");
    EXPECT_EQ(writer.info.fps.num, 30);
    EXPECT_EQ(writer.info.width, 640);
    // Height 480 is taken while width 0 is not, so the two are checked one by one.
    EXPECT_EQ(writer.info.height, 480);
    EXPECT_EQ(writer.info.pixel_ratio.num, 1);
    EXPECT_EQ(writer.info.video_bit_rate, 2000000);
    // The interlace flags are taken on every call.
    EXPECT_TRUE(writer.info.interlaced);
    EXPECT_FALSE(writer.info.top_field_first);
    EXPECT_EQ(writer.info.display_ratio.num, 4); // from the kept width: 640 / 480
    EXPECT_EQ(writer.info.display_ratio.den, 3);

    writer.SetVideoOptions(true, "", Fraction(25, 1), 0, 0, Fraction(0, 1), false, false, 1000);
    // 1000 b/s is taken where 999 was not.
    EXPECT_EQ(writer.info.video_bit_rate, 1000);
    EXPECT_EQ(writer.info.video_timebase.den, 25);
    // Values that are not taken are not failures.
    EXPECT_FALSE(writer.Failed());
}

TEST_F(WriterSetup, AnUnknownVideoEncoderChangesNothing)
{
    LogCapture log;
    FFmpegWriter writer(path("a.mp4"), nullptr);
    writer.SetVideoOptions(true, "no-such-encoder", Fraction(30, 1), 640, 360, Fraction(1, 1), false, false, 500000);
    // An unknown encoder leaves the whole call unapplied: no video and width still 0.
    EXPECT_FALSE(writer.info.has_video);
    EXPECT_EQ(writer.info.width, 0);
    EXPECT_TRUE(log.contains(
        "FFmpegWriter::SetVideoOptions error. A valid video codec could not be found for this file. path: "));
    EXPECT_TRUE(hasFailure(writer, WriterFailure::Open));
}

TEST_F(WriterSetup, AudioOptionsOutOfRangeKeepThePreviousValue)
{
    FFmpegWriter writer(path("a.mp4"), nullptr);
    writer.SetAudioOptions(true, "aac", 44100, 2, CHANNEL_LAYOUT_STEREO, 128000);
    // The sample rate and channel count of the sound that will be passed in.
    EXPECT_EQ(writer.source_sample_rate, 44100);
    EXPECT_EQ(writer.source_channels, 2);
    // 7999 Hz, 0 channels and 999 b/s are each below what is taken.
    writer.SetAudioOptions(true, "", 7999, 0, CHANNEL_LAYOUT_MONO, 999);
    EXPECT_EQ(writer.info.audio_codec_name, "aac");
    EXPECT_EQ(writer.info.sample_rate, 44100);
    EXPECT_EQ(writer.info.channels, 2);
    EXPECT_EQ(writer.info.audio_bit_rate, 128000);
    EXPECT_EQ(writer.info.channel_layout, CHANNEL_LAYOUT_MONO); // always taken
    writer.SetAudioOptions(false, "", 8000, 1, CHANNEL_LAYOUT_MONO, 1000);
    // 8000 Hz, 1 channel and 1000 b/s are taken, even with has_audio false.
    EXPECT_EQ(writer.info.sample_rate, 8000);
    EXPECT_EQ(writer.info.channels, 1);
    EXPECT_EQ(writer.info.audio_bit_rate, 1000);
    EXPECT_FALSE(writer.info.has_audio);
    EXPECT_EQ(writer.source_sample_rate, 44100); // recorded once

    LogCapture log;
    writer.SetAudioOptions(true, "no-such-encoder", 48000, 2, CHANNEL_LAYOUT_STEREO, 128000);
    EXPECT_FALSE(writer.info.has_audio);
    // An unknown encoder keeps the rate already set, 8000, not the 48000 asked for.
    EXPECT_EQ(writer.info.sample_rate, 8000);
    EXPECT_TRUE(log.contains(
        "FFmpegWriter::SetAudioOptions error. A valid audio codec could not be found for this file path: "));
}

TEST_F(WriterSetup, VideoEncodersGetTheWritersSettings)
{
    struct Case {
        const char* file;
        const char* encoder;
        int bFrames;
        AVPixelFormat pixelFormat;
    };
    // One row per encoder, with the B-frame count and pixel format it must end up with.
    const Case cases[] = {
        {"h264.mp4", "libx264", 0, AV_PIX_FMT_YUV420P}, // B-frames only for the MPEG family
        {"mpeg4.avi", "mpeg4", 10, AV_PIX_FMT_YUV420P},
        {"mpeg2.mpg", "mpeg2video", 2, AV_PIX_FMT_YUV420P},
        {"vp8.webm", "libvpx", 0, AV_PIX_FMT_YUV420P},
        {"raw.avi", "rawvideo", 0, AV_PIX_FMT_RGB24}, // no list of its own
        {"anim.gif", "gif", 0, avcodec_find_encoder_by_name("gif")->pix_fmts[0]},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FFmpegWriter> writer = prepared(c.file, c.encoder, nullptr);
        ASSERT_NE(writer->video_codec_ctx, nullptr) << c.file;
        const AVCodecContext& codec = *writer->video_codec_ctx;
        // The encoder is open after `PrepareStreams` alone.
        EXPECT_TRUE(avcodec_is_open(writer->video_codec_ctx)) << c.file;
        EXPECT_FALSE(writer->Failed()) << c.file << ": " << writer->Failures().value(0).message.toStdString();
        EXPECT_EQ(codec.max_b_frames, c.bFrames) << c.file;
        EXPECT_EQ(codec.pix_fmt, c.pixelFormat) << c.file;
        // Each encoder in the table gets a group of 12 pictures.
        EXPECT_EQ(codec.gop_size, 12) << c.file;
        EXPECT_EQ(codec.width, 160) << c.file;
        EXPECT_EQ(codec.height, 90) << c.file;
        EXPECT_EQ(codec.time_base.num, 1) << c.file;
        EXPECT_EQ(codec.time_base.den, 30) << c.file;
        // The stream's parameters were copied from the encoder context.
        EXPECT_EQ(writer->video_stream->codecpar->codec_id, codec.codec_id) << c.file;
    }
    std::unique_ptr<FFmpegWriter> h264 = prepared("q.mp4", "libx264", nullptr);
    EXPECT_EQ(h264->video_codec_ctx->qmin, 2);
    EXPECT_EQ(h264->video_codec_ctx->qmax, 51); // x264's own range: the rate asked for is kept
    std::unique_ptr<FFmpegWriter> mpeg4 = prepared("q.avi", "mpeg4", nullptr);
    // mpeg4 gets 30 as its largest quantiser.
    EXPECT_EQ(mpeg4->video_codec_ctx->qmax, 30);
    EXPECT_EQ(h264->video_codec_ctx->bit_rate, 500000);
    EXPECT_TRUE(h264->video_codec_ctx->flags & AV_CODEC_FLAG_GLOBAL_HEADER); // MP4 keeps headers apart
}

TEST_F(WriterSetup, EncodersUseEveryProcessorUpToSixteen)
{
    // The count is the processor count, capped at 16.
    EXPECT_EQ(FFmpegWriter::EncoderThreadCount(32), 16);
    EXPECT_EQ(FFmpegWriter::EncoderThreadCount(16), 16);
    EXPECT_EQ(FFmpegWriter::EncoderThreadCount(8), 8);
    EXPECT_EQ(FFmpegWriter::EncoderThreadCount(1), 1);
    // Encoders without threads of their own are set back to 1 by FFmpeg; VP8 keeps the count.
    std::unique_ptr<FFmpegWriter> writer = prepared("t.mkv", "libvpx", nullptr);
    EXPECT_EQ(writer->video_codec_ctx->thread_count, FFmpegWriter::EncoderThreadCount(FFmpegWriter::AvailableProcessors()));
}

TEST_F(WriterSetup, EncoderThreadsFollowTheProcessorsTheProcessMayUse)
{
    // A process held to fewer cores than the machine has (taskset, a container's CPU set) must
    // not start a thread per core of the machine.
    cpu_set_t original;
    // The affinity is saved so it can be put back after the test.
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // The new set holds only the first CPU the process was already allowed to use, so setting it
    // cannot fail for want of a usable CPU.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const unsigned usable = FFmpegWriter::AvailableProcessors();
    std::unique_ptr<FFmpegWriter> writer = prepared("one.mkv", "libvpx", nullptr);
    const int threads = writer->video_codec_ctx->thread_count;
    // The affinity is put back before the checks, so a failed expectation does not leave later
    // tests held to one CPU.
    sched_setaffinity(0, sizeof(original), &original);
    EXPECT_EQ(usable, 1u);
    EXPECT_EQ(threads, 1);
    // With the old affinity back, the count again equals the CPUs in the saved set.
    EXPECT_EQ(FFmpegWriter::AvailableProcessors(), static_cast<unsigned>(CPU_COUNT(&original)));
}

TEST_F(WriterSetup, AudioEncodersGetTheirFrameSize)
{
    struct Case {
        const char* file;
        const char* encoder;
        int frameSize;
        AVSampleFormat sampleFormat;
    };
    // Per-channel frame sizes: fixed for AAC and MP3, derived for PCM, where 32-bit floats give
    // twice the 16-bit count.
    const Case cases[] = {
        {"aac.mp4", "aac", 1024, AV_SAMPLE_FMT_FLTP},
        {"mp3.avi", "libmp3lame", 1152, AV_SAMPLE_FMT_S32P},
        {"pcm.mov", "pcm_s16le", 12500, AV_SAMPLE_FMT_S16}, // 50000 / 2 channels, halved for 16 bits
        {"pcm.wav", "pcm_f32le", 25000, AV_SAMPLE_FMT_FLT},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FFmpegWriter> writer = prepared(c.file, nullptr, c.encoder);
        ASSERT_NE(writer->audio_codec_ctx, nullptr) << c.file;
        EXPECT_FALSE(writer->Failed()) << c.file << ": " << writer->Failures().value(0).message.toStdString();
        EXPECT_EQ(writer->audio_input_frame_size, c.frameSize) << c.file;
        EXPECT_EQ(writer->audio_codec_ctx->sample_fmt, c.sampleFormat) << c.file;
        // Every encoder keeps the 44100 Hz stereo that was asked for.
        EXPECT_EQ(writer->audio_codec_ctx->sample_rate, 44100) << c.file;
        EXPECT_EQ(writer->audio_codec_ctx->ch_layout.nb_channels, 2) << c.file;
    }
}

TEST_F(WriterSetup, ARateOrLayoutTheEncoderDoesNotTakeIsAnOpenFailure)
{
    LogCapture log;
    FFmpegWriter rate(path("rate.mpg"), nullptr);
    // 11025 Hz is not among the rates mp2 takes.
    rate.SetAudioOptions(true, "mp2", 11025, 2, CHANNEL_LAYOUT_STEREO, 128000);
    rate.PrepareStreams();
    // A rejected rate leaves no audio encoder context at all.
    EXPECT_EQ(rate.audio_codec_ctx, nullptr);
    EXPECT_TRUE(hasFailure(rate, WriterFailure::Open));
    EXPECT_TRUE(log.contains(
        "FFmpegWriter::add_audio_stream. error. An invalid sample rate was detected for this codec. path: "));

    FFmpegWriter layout(path("layout.mp4"), nullptr);
    // Six channels in a 5.1 layout, which libmp3lame does not take.
    layout.SetAudioOptions(true, "libmp3lame", 44100, 6, static_cast<ChannelLayout>(AV_CH_LAYOUT_5POINT1), 128000);
    layout.PrepareStreams();
    EXPECT_EQ(layout.audio_codec_ctx, nullptr);
    EXPECT_TRUE(hasFailure(layout, WriterFailure::Open));
    EXPECT_TRUE(log.contains("FFmpegWriter::add_audio_stream. error. An invalid channel layout was detected"));
    // Closing a writer whose setup failed must be safe.
    layout.Close();
}

TEST_F(WriterSetup, SetOptionNeedsTheStreamsAndAKnownName)
{
    LogCapture log;
    FFmpegWriter early(path("early.mp4"), nullptr);
    early.SetAudioOptions(true, "aac", 44100, 2, CHANNEL_LAYOUT_STEREO, 128000);
    // Before `PrepareStreams` there is no audio stream, so setting an option is only logged.
    early.SetOption(STREAM_AUDIO, "g", "5");
    EXPECT_TRUE(log.contains("FFmpegWriter::SetOption error. The stream was not found. Be sure to call "
                             "PrepareStreams() first. path: "));

    std::unique_ptr<FFmpegWriter> writer = prepared("opt.mp4", "libx264", "aac");
    writer->SetOption(STREAM_VIDEO, "g", "48");
    // A rate past the 32-bit range must arrive whole in the 64-bit field.
    writer->SetOption(STREAM_VIDEO, "rc_max_rate", "8000000000");
    // `preset` is not a general codec option; it must still be accepted for x264, as the log check
    // below shows.
    writer->SetOption(STREAM_VIDEO, "preset", "veryfast");
    EXPECT_EQ(writer->video_codec_ctx->gop_size, 48);
    EXPECT_EQ(writer->video_codec_ctx->rc_max_rate, 8000000000LL);
    // None of the three options above was rejected.
    EXPECT_FALSE(log.contains("The option is not valid for this codec"));
    writer->SetOption(STREAM_VIDEO, "no_such_option", "1");
    EXPECT_TRUE(log.contains("FFmpegWriter::SetOption error. The option is not valid for this codec. path: "));
    writer->Close();
}

TEST_F(WriterSetup, OpenWithoutStreamsStillReportsOpen)
{
    LogCapture log;
    FFmpegWriter writer(path("none.mp4"), nullptr);
    writer.Open();
    // `Open` marks the writer open even though preparing the streams and writing the header both
    // failed.
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_FALSE(writer.streams_prepared);
    EXPECT_TRUE(log.contains("FFmpegWriter::PrepareStreams error. No video or audio options have been set.  You "
                             "must set has_video or has_audio (or both). path: "));
    EXPECT_TRUE(log.contains("FFmpegWriter::WriteHeader error. No video or audio options have been set.  You must "
                             "set has_video or has_audio (or both). path: "));
    EXPECT_TRUE(writer.Failed());
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
}

TEST_F(WriterSetup, OutputsThatCannotBeWrittenAreHeaderFailures)
{
    struct Case {
        const char* label;
        std::string file;
        const char* video;
        const char* audio;
    };
    // A folder that does not exist, and encoders the container does not take.
    const Case cases[] = {
        {"missing folder", path("missing/folder/out.mp4"), "libx264", "aac"},
        {"WMV 8 in MP4", path("wmv2.mp4"), "wmv2", "aac"},
        {"H.264 in WebM", path("h264.webm"), "libx264", "libvorbis"},
        {"MP3 in WebM", path("mp3.webm"), "libvpx", "libmp3lame"},
    };
    for (const Case& c : cases) {
        FFmpegWriter writer(c.file, nullptr);
        writer.SetVideoOptions(true, c.video, Fraction(30, 1), 160, 90, Fraction(1, 1), false, false, 500000);
        writer.SetAudioOptions(true, c.audio, 44100, 2, CHANNEL_LAYOUT_STEREO, 128000);
        writer.Open();
        // The writer stays open after a header failure; only `header_written` shows that nothing
        // was written.
        EXPECT_TRUE(writer.IsOpen()) << c.label;
        EXPECT_FALSE(writer.header_written) << c.label;
        EXPECT_TRUE(hasFailure(writer, WriterFailure::Header)) << c.label;
        // Frames are dropped and closing is safe.
        writer.WriteFrame(std::make_shared<Frame>(1, 1470, 2), std::make_shared<Frame>(1, 1470, 2));
        writer.Close();
    }
}

TEST_F(WriterSetup, AClosedWriterStaysClosed)
{
    std::unique_ptr<FFmpegWriter> writer = prepared("closed.mkv", "libvpx", "libvorbis");
    writer->Open();
    // The prepared streams let `Open` write the header.
    ASSERT_TRUE(writer->header_written);
    writer->Close();
    EXPECT_FALSE(writer->IsOpen());
    // Closing frees the format and both encoder contexts.
    EXPECT_EQ(writer->format_context, nullptr);
    EXPECT_EQ(writer->video_codec_ctx, nullptr);
    EXPECT_EQ(writer->audio_codec_ctx, nullptr);

    LogCapture log;
    writer->WriteFrame(nullptr, nullptr);
    EXPECT_TRUE(log.contains("FFmpegWriter::WriteFrame error. The FFmpegWriter is closed.  Call Open() before "
                             "calling this method. path: "));
    // A closed writer does not open again.
    writer->Open();
    EXPECT_FALSE(writer->IsOpen());
    writer->Close();
}
