#pragma once

#include <atomic>
#include <cstdint>

#include "readers/PacketQueue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class FFmpegReader;

// The decode state of one FFmpegReader: the open input, the opened audio and video streams with
// their decoders and packet queues, and the bookkeeping of seeks and timestamps. Owns its
// packets, frame, decoders and input; whatever is still held is freed with it.
struct PlayerState
{
    explicit PlayerState(FFmpegReader* reader = nullptr);
    ~PlayerState();

    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;

    // Set while a seek is requested or running.
    int seek_request = 0;
    // Microseconds.
    int64_t seek_target = 0;
    AVFormatContext* format_context = nullptr;

    // -1 when no stream of the kind is open.
    int audio_stream_index = -1;
    AVStream* audio_stream = nullptr;
    AVCodecContext* audio_codec_context = nullptr;
    PacketQueue audio_queue;
    // The not yet decoded part of audio_packet: only data and size are set, never a buffer
    // reference or side data of its own.
    AVPacket* audio_packet_rest = nullptr;
    // The audio packet last taken from audio_queue.
    AVPacket* audio_packet = nullptr;
    // Decode target of the audio thread, allocated on first use.
    AVFrame* audio_frame = nullptr;

    int video_stream_index = -1;
    AVStream* video_stream = nullptr;
    AVCodecContext* video_codec_context = nullptr;
    PacketQueue video_queue;

    // The path handed to FFmpeg, UTF-8.
    char filename[1024] = {};

    int64_t faulty_pts_count = 0;
    int64_t faulty_dts_count = 0;
    // AV_NOPTS_VALUE after a flush.
    int64_t last_pts = 0;
    int64_t last_dts = 0;
    // -1: choose between presentation and decode time by their fault counts; 0: decode time;
    // anything else: presentation time.
    int pts_source = -1;

    // Also read by the decode threads and by a second requesting thread, hence atomic like the
    // seek flags below.
    std::atomic<int> eof{0};
    // The end-of-file packets were queued after eof was set.
    bool eof_packets_sent = false;

    FFmpegReader* const reader;

    // A seek for a video request happened and the video thread has not settled on it yet.
    std::atomic<bool> video_seek_pending{false};
    // Likewise for audio; also the marker of every audio packet queued while it is set.
    std::atomic<bool> audio_seek_pending{false};
};

// Closes one opened stream: aborts and empties its queue, frees its decoder and buffers and
// makes the demuxer drop its packets. An index outside the input's streams does nothing.
void stream_component_close(PlayerState* state, int stream_index);
