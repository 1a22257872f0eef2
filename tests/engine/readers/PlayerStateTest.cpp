/*
 * Checks stream_component_close on a PlayerState set up as an open reader. Closing the video or
 * audio index must release that stream's decoder, flush and abort its queue, and mark the stream
 * discarded, while the other stream stays as it was. The fixture builds three streams (video at 0,
 * audio at 1, subtitle at 2), one 100-byte packet in each queue and a 32-byte pending audio
 * packet. The expectVideoOpen and expectAudioOpen helpers spell out the untouched state. A last
 * test checks the values a fresh PlayerState starts with.
 */
#include <gtest/gtest.h>

#include "readers/PlayerState.h"

namespace {

// A decode state as an open reader holds it: an input with a video, an audio and a subtitle
// stream, both decoders, queued packets and a pending audio packet.
class StreamComponentClose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.format_context = avformat_alloc_context();
        ASSERT_NE(state.format_context, nullptr);
        addStream(AVMEDIA_TYPE_VIDEO);
        addStream(AVMEDIA_TYPE_AUDIO);
        addStream(AVMEDIA_TYPE_SUBTITLE);

        ASSERT_EQ(packet_queue_init(&state.video_queue), 0);
        ASSERT_EQ(packet_queue_init(&state.audio_queue), 0);
        queuePacket(&state.video_queue);
        queuePacket(&state.audio_queue);

        // The indexes must match the order in which addStream created the streams.
        state.video_stream_index = 0;
        state.video_stream = state.format_context->streams[0];
        // A context with no codec is enough here: the tests only check that close frees it and
        // clears the field.
        state.video_codec_context = avcodec_alloc_context3(nullptr);
        state.audio_stream_index = 1;
        state.audio_stream = state.format_context->streams[1];
        state.audio_codec_context = avcodec_alloc_context3(nullptr);
        state.audio_frame = av_frame_alloc();
        // PlayerState already owns the audio_packet struct (see the last test), so only its
        // 32-byte payload is made here.
        ASSERT_EQ(av_new_packet(state.audio_packet, 32), 0);
        // The rest is a view into bytes 8 to 31 of the same buffer (8 + 24 = 32), with no buffer
        // of its own.
        state.audio_packet_rest->data = state.audio_packet->data + 8;
        state.audio_packet_rest->size = 24;
    }

    void addStream(AVMediaType type)
    {
        AVStream* stream = avformat_new_stream(state.format_context, nullptr);
        ASSERT_NE(stream, nullptr);
        // Only the media type is filled in; no codec parameters are set on these streams.
        stream->codecpar->codec_type = type;
    }

    static void queuePacket(PacketQueue* queue)
    {
        // One 100-byte packet per queue, so a flush shows as nb_packets going from 1 to 0.
        AVPacket* packet = av_packet_alloc();
        ASSERT_EQ(av_new_packet(packet, 100), 0);
        ASSERT_EQ(packet_queue_put(queue, packet, false), 0);
        av_packet_free(&packet);
    }

    // Reads through format_context, so the input must be set whenever this is called.
    AVDiscard discardOf(int index) const { return state.format_context->streams[index]->discard; }

    void expectVideoOpen() const
    {
        EXPECT_EQ(state.video_stream_index, 0);
        EXPECT_NE(state.video_stream, nullptr);
        EXPECT_NE(state.video_codec_context, nullptr);
        EXPECT_EQ(state.video_queue.nb_packets, 1);
        EXPECT_EQ(state.video_queue.abort_request, 0);
        EXPECT_EQ(discardOf(0), AVDISCARD_DEFAULT);
    }

    void expectAudioOpen() const
    {
        EXPECT_EQ(state.audio_stream_index, 1);
        EXPECT_NE(state.audio_stream, nullptr);
        EXPECT_NE(state.audio_codec_context, nullptr);
        EXPECT_NE(state.audio_frame, nullptr);
        EXPECT_EQ(state.audio_packet->size, 32);
        EXPECT_EQ(state.audio_queue.nb_packets, 1);
        EXPECT_EQ(state.audio_queue.abort_request, 0);
        EXPECT_EQ(discardOf(1), AVDISCARD_DEFAULT);
    }

    PlayerState state;
};

TEST_F(StreamComponentClose, IndexOutsideTheStreamsDoesNothing)
{
    // -1 and 3 lie just outside the three streams and 1000 far outside; none may touch any stream.
    for (int index : {-1, 3, 1000}) {
        SCOPED_TRACE(index);
        stream_component_close(&state, index);
        expectVideoOpen();
        expectAudioOpen();
        EXPECT_EQ(discardOf(2), AVDISCARD_DEFAULT);
    }
}

TEST_F(StreamComponentClose, ClosedInputDoesNothing)
{
    AVFormatContext* input = state.format_context;
    // The input is hidden only for the call and restored before the checks, because discardOf
    // reads the streams through format_context.
    state.format_context = nullptr;
    stream_component_close(&state, 0);
    state.format_context = input;
    expectVideoOpen();
}

TEST_F(StreamComponentClose, VideoStreamReleasesItsDecoderAndQueue)
{
    stream_component_close(&state, 0);
    EXPECT_EQ(state.video_stream_index, -1);
    EXPECT_EQ(state.video_stream, nullptr);
    EXPECT_EQ(state.video_codec_context, nullptr);
    EXPECT_EQ(state.video_queue.nb_packets, 0);
    EXPECT_EQ(state.video_queue.size, 0);
    // The queue is left aborted, so a get on it returns -1 rather than blocking.
    EXPECT_EQ(state.video_queue.abort_request, 1);
    // AVDISCARD_ALL tells the demuxer to drop this stream's packets.
    EXPECT_EQ(discardOf(0), AVDISCARD_ALL);
    expectAudioOpen();
}

TEST_F(StreamComponentClose, AudioStreamReleasesItsDecoderQueueAndBuffers)
{
    stream_component_close(&state, 1);
    EXPECT_EQ(state.audio_stream_index, -1);
    EXPECT_EQ(state.audio_stream, nullptr);
    EXPECT_EQ(state.audio_codec_context, nullptr);
    EXPECT_EQ(state.audio_frame, nullptr);
    // The packet's payload is released, but the struct itself stays allocated.
    EXPECT_EQ(state.audio_packet->buf, nullptr);
    EXPECT_EQ(state.audio_packet->size, 0);
    // The rest view pointed into the released packet.
    EXPECT_EQ(state.audio_packet_rest->data, nullptr);
    EXPECT_EQ(state.audio_packet_rest->size, 0);
    EXPECT_EQ(state.audio_queue.nb_packets, 0);
    EXPECT_EQ(state.audio_queue.abort_request, 1);
    EXPECT_EQ(discardOf(1), AVDISCARD_ALL);
    expectVideoOpen();
}

TEST_F(StreamComponentClose, OtherStreamsOnlyStopBeingDemuxed)
{
    // The subtitle stream has no decoder or queue in PlayerState; closing it only changes its
    // discard flag.
    stream_component_close(&state, 2);
    EXPECT_EQ(discardOf(2), AVDISCARD_ALL);
    expectVideoOpen();
    expectAudioOpen();
}

TEST(PlayerState, StartsWithNoStreamsAndAutomaticTimestamps)
{
    PlayerState state;
    EXPECT_EQ(state.reader, nullptr);
    EXPECT_EQ(state.format_context, nullptr);
    EXPECT_EQ(state.video_stream_index, -1);
    EXPECT_EQ(state.audio_stream_index, -1);
    // The test name reads this -1 as automatic timestamp choice.
    EXPECT_EQ(state.pts_source, -1);
    EXPECT_EQ(state.seek_request, 0);
    EXPECT_EQ(state.eof, 0);
    EXPECT_FALSE(state.video_seek_pending);
    EXPECT_FALSE(state.audio_seek_pending);
    EXPECT_EQ(state.filename[0], '\0');
    ASSERT_NE(state.audio_packet, nullptr);
    ASSERT_NE(state.audio_packet_rest, nullptr);
    EXPECT_EQ(state.audio_packet->data, nullptr);
}

} // namespace
