/*
 * Decodes the reader's audio packets on a thread of its own and cuts the samples into Frame
 * objects of one video frame each, stored in the reader's audio cache. run takes packets from the
 * state's audio queue under audioDecodeMutex, waits while the cache is full and cannot be trimmed,
 * and flushes the decoder on flush packets. decodePacket feeds the codec and hands each decoded
 * chunk to placeChunk, which maps the chunk's timestamp to a frame and sample offset, converts it
 * to interleaved 16-bit samples and lets storeSamples split it across frames. A frame enters the
 * cache only once it is filled to its end; the one left part-filled waits in m_pending. initial
 * must run before startPlayback, and stopPlayback frees the resampler so that the next initial
 * builds it again.
 */
#include "readers/AudioThread.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

// Chunks this many frames or more before the request are dropped.
constexpr int kKeepAudioBefore = 10;
// The level at which each sample is added to a frame.
constexpr float kGain = 0.98f;

} // namespace

// Near means at most one frame apart and within `amount` samples. For example, with 1600 samples
// per frame, this at frame 5 sample 1590 and other at frame 6 sample 10 are 1 x 1600 + 10 - 1590 =
// 20 samples apart.
bool AudioLocation::is_near(AudioLocation other, int samplesPerFrame, long long amount) const
{
    const long long frames = other.frame - frame;
    if (std::llabs(frames) > 1)
        return false;
    return std::llabs(frames * samplesPerFrame + other.sample_start - sample_start) <= amount;
}

AudioThread::~AudioThread()
{
    // The thread is stopped and joined before the resampler it uses is freed.
    stop = true;
    wait();
    swr_free(&resampler);
}

int AudioThread::initial(PlayerState* decodeState)
{
    state = decodeState;
    channelBuffer.clear();
    channelBuffer.shrink_to_fit();
    // An existing resampler is kept together with the input format fields recorded when it was
    // made. Only the sample format changes, to S16; the layout and rate stay those of the codec.
    if (resampler)
        return 0;
    AVCodecContext* codec = state->audio_codec_context;
    int rc = swr_alloc_set_opts2(&resampler, &codec->ch_layout, AV_SAMPLE_FMT_S16, codec->sample_rate,
                                 &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
    if (rc >= 0)
        rc = swr_init(resampler);
    if (rc < 0) {
        swr_free(&resampler);
        return rc;
    }
    m_inFormat = codec->sample_fmt;
    m_inChannels = codec->ch_layout.nb_channels;
    m_inRate = codec->sample_rate;
    return 0;
}

void AudioThread::stopPlayback()
{
    stop = true;
    // Aborting the queue makes a packet_queue_get blocked in run return, so the wait that follows
    // can finish.
    if (state)
        packet_queue_abort(&state->audio_queue);
    quit();
    wait();
    sampleBuffer.clear();
    sampleBuffer.shrink_to_fit();
    swr_free(&resampler);
}

void AudioThread::startPlayback()
{
    stop = false;
    // Reset so that the first chunk's frame number is not compared with the previous playback's.
    audioProcessingNumber = 0;
    start();
}

void AudioThread::run()
{
    FFmpegReader* reader = state->reader;
    FrameCache& cache = reader->m_mapCacheAudioFrame;
    // The decode frame is allocated once and kept in the state across playbacks.
    if (!state->audio_frame && !(state->audio_frame = av_frame_alloc())) {
        qInfo() << "error av_frame_alloc";
        return;
    }
    AVPacket* packet = state->audio_packet;
    while (!stop) {
        while (reader->seeking && !stop)
            msleep(10);

        QMutexLocker lock(&reader->audioDecodeMutex);
        long long request = reader->audioRequestFrame;
        // When the cache holds too many frames, updateCache is asked to trim it around the
        // request. Unless that returns 2, the lock is released, the thread waits on the cache and
        // the loop starts over. After a trim the request is read again, since it may have moved
        // while the lock was held.
        if (cache.size() > FFmpegReader::kMaxCachedAudioFrames) {
            if (updateCache(cache.mutex, cache.frames, cache.numbers, request, audioProcessingNumber, false) != 2) {
                lock.unlock();
                cache.waitWhileFull(FFmpegReader::kMaxCachedAudioFrames, 20);
                continue;
            }
            cache.notify();
            request = reader->audioRequestFrame;
        }
        av_packet_unref(packet);
        // A negative result, as after the queue is aborted, ends the thread.
        if (packet_queue_get(&state->audio_queue, packet, nullptr) < 0)
            break;
        // A flush packet resets the decoder and drops the part-filled frame without storing it.
        if (is_flush_packet(packet, reader->flushPacket)) {
            avcodec_flush_buffers(state->audio_codec_context);
            m_pending.reset();
            continue;
        }
        decodePacket(packet, request);
    }
    m_pending.reset();
}

void AudioThread::decodePacket(AVPacket* packet, long long request)
{
    AVCodecContext* codec = state->audio_codec_context;
    // An empty packet marks the end of the stream and is sent as null, which makes the decoder
    // drain.
    const bool atEnd = !packet->data && packet->size == 0;
    if (atEnd)
        qInfo() << "AudioThread::run pkt->data == NULL && pkt->size == 0";
    FFmpegReader* reader = state->reader;
    ++reader->decodeProgress;
    // A rejected normal packet is dropped, but at the end the drain loop still runs.
    if (avcodec_send_packet(codec, atEnd ? nullptr : packet) < 0 && !atEnd)
        return;
    AVFrame* chunk = state->audio_frame;
    while (!stop && !reader->seeking && avcodec_receive_frame(codec, chunk) == 0) {
        ++reader->decodeProgress;
        placeChunk(chunk, request);
        av_frame_unref(chunk);
    }
    // A drain cut short by closing or a seek says nothing about the end.
    if (atEnd && !stop && !reader->seeking) {
        // The last frame is as complete as it will get.
        publishPending();
        endFrameNumber = maxFrameNumber;
    }
}

void AudioThread::placeChunk(const AVFrame* chunk, long long request)
{
    if (chunk->nb_samples <= 0)
        return;
    const ReaderInfo& info = state->reader->info;
    const Fraction tb = info.audio_timebase;
    // The chunk's own time, not that of the packet just sent: a decoder that decodes on several
    // threads (FLAC) gives back the chunk of a packet sent several packets earlier, and drained
    // chunks have no packet at all.
    const int64_t ts = chunk->pts != AV_NOPTS_VALUE ? chunk->pts : chunk->best_effort_timestamp;
    if (audio_pts_offset == kUnsetOffset && ts != AV_NOPTS_VALUE) {
        // The first timestamp sets the offset to minus itself, but never to less than ten units of
        // the timebase counted in seconds, which is 0 for a sub-second timebase such as 1/48000.
        // Later timestamps are counted from there.
        const int minimum = Fraction(10 * tb.num, tb.den).ToInt();
        audio_pts_offset = -static_cast<double>(std::max<int64_t>(minimum, ts));
    }

    AudioLocation computed{1, 0};
    int spf = 0;
    if (ts != AV_NOPTS_VALUE && audio_pts_offset != kUnsetOffset) {
        // For example, with timebase 1/48000 and 25 fps, an offset timestamp of 96960 is 2.02 s,
        // and 2.02 x 25 + 1 = 51.5 gives frame 51. With 1920 samples per frame the chunk then
        // starts at sample 960.
        const double d = static_cast<double>(static_cast<int64_t>(static_cast<double>(ts) + audio_pts_offset))
                * tb.ToDouble() * info.fps.ToDouble()
            + 1.0;
        const auto frame = static_cast<long long>(d);
        spf = Frame::GetSamplesPerFrame(frame, info.fps, info.sample_rate, info.channels);
        computed.frame = std::max(frame, 1LL);
        computed.sample_start = std::max(static_cast<int>(std::lround(spf * (d - static_cast<double>(frame)))), 0);
    } else if (location.frame != -1) {
        computed = location;
    }
    // Updated even for chunks dropped just below.
    audioProcessingNumber = computed.frame;
    if (computed.frame + kKeepAudioBefore < request)
        return;
    if (spf == 0)
        spf = Frame::GetSamplesPerFrame(computed.frame, info.fps, info.sample_rate, info.channels);

    AudioLocation placement = computed;
    // When the timestamp lands within one frame's worth of samples of where the previous chunk
    // ended, the chunk continues there, so small timestamp jitter leaves no gap or overlap.
    if (location.frame != -1 && location.is_near(computed, spf, spf))
        placement = location;
    if (m_pending && m_pending->number != placement.frame)
        publishPending();

    // Samples per output channel; when the chunk's channel count equals the reader's, this is
    // nb_samples.
    const int count = chunk->nb_samples * chunk->ch_layout.nb_channels / info.channels;
    location = placement;
    int left = count;
    // Advances `location` past the chunk, frame by frame. For example, with 1920 samples per
    // frame, a start at 1800 and 1024 samples, the 120 left in the frame are used, and the next
    // frame starts at 904.
    while (!stop && left > 0) {
        const int room = Frame::GetSamplesPerFrame(location.frame, info.fps, info.sample_rate, info.channels)
            - location.sample_start;
        if (left > room) {
            location.frame += 1;
            location.sample_start = 0;
            left -= room;
        } else {
            location.sample_start += left;
            left = 0;
        }
    }

    const int converted = convert(chunk);
    if (converted < 0 || stop)
        return;
    storeSamples(placement, std::min(count, converted));
}

int AudioThread::convert(const AVFrame* chunk)
{
    // The resampler was built for the format, channel count and rate recorded in initial, so a
    // chunk of another shape is refused.
    if (!resampler || chunk->format != m_inFormat || chunk->ch_layout.nb_channels != m_inChannels
        || chunk->sample_rate != m_inRate) {
        // The converter reads as many planes as it was made for: a chunk of another layout
        // would make it read past the chunk's buffers.
        qInfo() << "AudioThread::run error. chunk format changed. format: " << chunk->format
                << " channels: " << chunk->ch_layout.nb_channels << " sample_rate: " << chunk->sample_rate;
        return -1;
    }
    // Two bytes per 16-bit sample per channel. The buffer only grows here and is released in
    // stopPlayback.
    const size_t bytes = static_cast<size_t>(chunk->nb_samples) * 2 * static_cast<size_t>(m_inChannels);
    if (sampleBuffer.size() < bytes)
        sampleBuffer.resize(bytes);
    uint8_t* out = sampleBuffer.data();
    return swr_convert(resampler, &out, chunk->nb_samples, const_cast<const uint8_t**>(chunk->extended_data),
                       chunk->nb_samples);
}

std::shared_ptr<Frame> AudioThread::frameFor(long long number, int samplesPerFrame)
{
    // The part-filled frame comes first, then the cache, so that a frame touched again continues
    // from the samples it already holds.
    if (m_pending && m_pending->number == number)
        return m_pending;
    FrameCache& cache = state->reader->m_mapCacheAudioFrame;
    if (std::shared_ptr<Frame> cached = cache.find(number))
        return cached;
    const ReaderInfo& info = state->reader->info;
    auto frame = std::make_shared<Frame>(number, samplesPerFrame, info.channels);
    frame->channel_layout = info.channel_layout;
    frame->sample_rate = info.sample_rate;
    return frame;
}

void AudioThread::storeSamples(AudioLocation placement, int count)
{
    const ReaderInfo& info = state->reader->info;
    const int channels = info.channels;

    // The frames this chunk touches and the part of each it writes.
    struct Span {
        std::shared_ptr<Frame> frame;
        int start;
        int length;
        bool reachesEnd;
    };
    std::vector<Span> spans;
    long long f = placement.frame;
    int s = placement.sample_start;
    // Every span starts at sample 0 except the first. Each span takes what is left of its frame or
    // of the chunk, whichever is smaller, so only the last span can stop short of its frame's end.
    for (int done = 0; done < count; ++f, s = 0) {
        const int spf = Frame::GetSamplesPerFrame(f, info.fps, info.sample_rate, channels);
        // A frame with no samples ends the split, so the remaining samples are not placed.
        if (spf <= 0)
            break;
        const int n = std::max(std::min(count - done, spf - s), 0);
        spans.push_back({frameFor(f, spf), s, n, s + n >= spf});
        done += n;
    }
    // The highest frame written so far; decodePacket copies it to endFrameNumber when the stream
    // ends.
    if (!spans.empty())
        maxFrameNumber = std::max<long long>(maxFrameNumber, spans.back().frame->number);

    if (channelBuffer.size() < static_cast<size_t>(count)) {
        qInfo() << "AudioThread::run channel_buffer_size: " << static_cast<int>(channelBuffer.size())
                << " channel_buffer: " << static_cast<const void*>(channelBuffer.data());
        channelBuffer.assign(static_cast<size_t>(count), 0.0f);
    }
    const auto* samples = reinterpret_cast<const int16_t*>(sampleBuffer.data());
    for (int ch = 0; ch < channels; ++ch) {
        for (int i = 0; i < count; ++i)
            channelBuffer[static_cast<size_t>(i)] = samples[i * channels + ch] / 32768.0f;
        const float* source = channelBuffer.data();
        for (const Span& span : spans) {
            if (span.length > 0)
                span.frame->AddAudio(true, ch, span.start, source, span.length, kGain);
            // Each span takes the next `length` samples of the channel, in order.
            source += span.length;
        }
    }

    // A frame is handed out only once all its samples are in; the one the chunk leaves
    // unfinished waits for the next chunk.
    FrameCache& cache = state->reader->m_mapCacheAudioFrame;
    // Any earlier pending frame either is the first span's frame or was stored by placeChunk, so
    // dropping the reference here loses no frame.
    m_pending.reset();
    for (const Span& span : spans) {
        if (span.reachesEnd)
            sortInsertCache(cache.mutex, cache.frames, cache.numbers, span.frame->number, span.frame);
        else
            m_pending = span.frame;
    }
    cache.notify();
}

void AudioThread::publishPending()
{
    // Nothing to store when no frame is part-filled.
    if (!m_pending)
        return;
    FrameCache& cache = state->reader->m_mapCacheAudioFrame;
    sortInsertCache(cache.mutex, cache.frames, cache.numbers, m_pending->number, m_pending);
    cache.notify();
    m_pending.reset();
}
