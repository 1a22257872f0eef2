/*
 * Owns and tears down one reader's decode state. The constructor allocates the two audio packets.
 * The destructor destroys both queues before freeing the packets, frame, decoders and input.
 * stream_component_close shuts down a single stream by its type, aborting its queue first so that
 * a decode thread blocked in get wakes with -1.
 */
#include "readers/PlayerState.h"

PlayerState::PlayerState(FFmpegReader* reader)
    : audio_packet_rest(av_packet_alloc())
    , audio_packet(av_packet_alloc())
    , reader(reader)
{
}

PlayerState::~PlayerState()
{
    packet_queue_destroy(&audio_queue);
    packet_queue_destroy(&video_queue);
    av_packet_free(&audio_packet_rest);
    av_packet_free(&audio_packet);
    av_frame_free(&audio_frame);
    avcodec_free_context(&audio_codec_context);
    avcodec_free_context(&video_codec_context);
    avformat_close_input(&format_context);
}

void stream_component_close(PlayerState* state, int stream_index)
{
    AVFormatContext* context = state->format_context;
    if (!context || stream_index < 0 || static_cast<unsigned>(stream_index) >= context->nb_streams)
        return;

    AVStream* stream = context->streams[stream_index];
    const AVMediaType type = stream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO) {
        // Aborting before flushing wakes any waiting get, so it returns instead of sleeping on the
        // emptied queue.
        packet_queue_abort(&state->audio_queue);
        packet_queue_flush(&state->audio_queue);
        if (state->audio_packet_rest)
            av_packet_unref(state->audio_packet_rest);
        if (state->audio_packet)
            av_packet_unref(state->audio_packet);
        av_frame_free(&state->audio_frame);
    } else if (type == AVMEDIA_TYPE_VIDEO) {
        packet_queue_abort(&state->video_queue);
        packet_queue_flush(&state->video_queue);
    }

    // Set for every stream type, including types other than audio and video, so the demuxer stops
    // delivering packets for the closed stream.
    stream->discard = AVDISCARD_ALL;

    if (type == AVMEDIA_TYPE_AUDIO) {
        avcodec_free_context(&state->audio_codec_context);
        state->audio_stream = nullptr;
        state->audio_stream_index = -1;
    } else if (type == AVMEDIA_TYPE_VIDEO) {
        avcodec_free_context(&state->video_codec_context);
        state->video_stream = nullptr;
        state->video_stream_index = -1;
    }
}
