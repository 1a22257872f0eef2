#include "readers/VideoThread.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

#include "model/Frame.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/PlaybackDecoderPriority.h"

namespace {

// Pictures this many frames or fewer before the request are converted and kept.
constexpr int kKeepBefore = 5;
// At most this many damaged pictures are held back; a longer run is damage inside the file,
// not its cut-off end, and is shown as decoded.
constexpr size_t kMaxHeldDamaged = 4;

bool isDamaged(const AVFrame* picture)
{
    return picture->decode_error_flags != 0 || (picture->flags & AV_FRAME_FLAG_CORRUPT);
}

} // namespace

int avframe2Frame(const AVFrame* picture, const PlayerState* state, std::shared_ptr<Frame> frame)
{
    FFmpegReader* reader = state->reader;
    const QRect placed = reader->placement();
    return frame->AddImage(picture, reader->scaleSwitch, placed.width(), placed.height(), reader->cropWidth,
                           reader->cropHeight, reader->aspectMode, reader->op_type, reader->scaleFlags,
                           reader->orientation);
}

VideoThread::VideoThread()
    : m_previousPts(AV_NOPTS_VALUE)
{
}

VideoThread::~VideoThread()
{
    stop = true;
    wait();
    av_frame_free(&decodeFrame);
    av_frame_free(&lastFrame);
    dropDamaged();
}

int VideoThread::initial(PlayerState* decodeState)
{
    state = decodeState;
    if (!decodeFrame)
        decodeFrame = av_frame_alloc();
    if (!lastFrame)
        lastFrame = av_frame_alloc();
    return 0;
}

void VideoThread::stopPlayback()
{
    stop = true;
    if (state)
        packet_queue_abort(&state->video_queue);
    quit();
    wait();
    av_frame_free(&decodeFrame);
    av_frame_free(&lastFrame);
    dropDamaged();
    m_frames.clear();
}

void VideoThread::startPlayback()
{
    stop = false;
    videoProcessingNumber = 0;
    lastframenumber = 0;
    m_previousPts = AV_NOPTS_VALUE;
    m_maxSinceSeek = 0;
    maxFrameNumber = 0;
    nothingDecodes = false;
    drained = false;
    m_skip = Skip::None;
    m_skipTarget = 0;
    start();
}

void VideoThread::skipToKeyFrame(long long number)
{
    long long none = 0;
    m_skipTarget.compare_exchange_strong(none, number);
}

void VideoThread::run()
{
    if (!state) {
        qInfo() << "VideoThread::run no mis";
        return;
    }
    FFmpegReader* reader = state->reader;
    m_playback = reader->m_timeline && reader->m_timeline->servesPlayback();
    if (m_playback)
        PlaybackDecoderPriority::applyToCurrentThread();
    AVPacket* packet = av_packet_alloc();
    std::shared_ptr<Frame> current;
    while (!stop) {
        while (reader->seeking && !stop)
            msleep(10);

        QMutexLocker lock(&reader->decodeMutex);
        bool seekPending = state->video_seek_pending;
        if (reader->m_mapCacheVideoFrame.size() > FFmpegReader::kMaxCachedVideoFrames) {
            lock.unlock();
            reader->m_mapCacheVideoFrame.waitWhileFull(FFmpegReader::kMaxCachedVideoFrames, 10);
            continue;
        }
        const long long request = reader->videoRequestFrame;
        av_packet_unref(packet);
        bool marker = false;
        // May block with decodeMutex held: a seek queues a flush packet before it takes the
        // mutex, and closing aborts the queue.
        if (packet_queue_get(&state->video_queue, packet, &marker) < 0) {
            qInfo() << "get_video_frame packet_queue_get < 0 seek: " << (marker ? "true" : "false");
            qInfo() << "VideoThread::run error get_video_frame < 0 ret: " << -1;
            break;
        }
        if (is_flush_packet(packet, reader->flushPacket)) {
            flushDecoder();
            // The decoder goes where the seek sends it, not on to the key frame of a skip.
            m_skip = Skip::None;
            m_skipTarget = 0;
            drained = false;
            continue;
        }
        const long long skipTarget = m_skipTarget;
        if (skipTarget > 0 && m_skip != Skip::AwaitingPicture) {
            if (m_skip == Skip::None) {
                // What the decoder holds lies before the target; the key frame needs nothing of it.
                flushDecoder();
                m_skip = Skip::Dropping;
            }
            ++reader->decodeProgress;
            if (!endsSkip(packet, skipTarget))
                continue;
            m_skip = Skip::AwaitingPicture;
            if (!packet->data && packet->size == 0) {
                // No key frame came before the end: the drain below finds nothing since the
                // flush, as after a seek beyond the data, and the requester seeks back.
                m_skip = Skip::None;
                m_skipTarget = 0;
            }
        }
        decodePacket(packet, request, seekPending, current);
    }
    av_packet_free(&packet);
}

void VideoThread::flushDecoder()
{
    avcodec_flush_buffers(state->video_codec_context);
    av_frame_unref(lastFrame);
    dropDamaged();
    state->faulty_pts_count = 0;
    state->faulty_dts_count = 0;
    state->last_pts = AV_NOPTS_VALUE;
    state->last_dts = AV_NOPTS_VALUE;
    m_previousPts = AV_NOPTS_VALUE;
    m_maxSinceSeek = 0;
}

bool VideoThread::endsSkip(const AVPacket* packet, long long target)
{
    if (!packet->data && packet->size == 0)
        return true;
    if (!(packet->flags & AV_PKT_FLAG_KEY))
        return false;
    const long long number = packetNumber(packet);
    // A key frame without a time cannot be placed: taking it shows a picture rather than none.
    return number == 0 || number >= target;
}

long long VideoThread::packetNumber(const AVPacket* packet)
{
    const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (time == AV_NOPTS_VALUE || firstFrame)
        return 0;
    const double seconds = static_cast<double>(time) * av_q2d(state->video_stream->time_base);
    return static_cast<long long>(1 + std::llround((seconds + video_pts_offset) * state->reader->info.fps.ToDouble()));
}

void VideoThread::decodePacket(AVPacket* packet, long long request, bool& seekPending,
                               std::shared_ptr<Frame>& current)
{
    AVCodecContext* codec = state->video_codec_context;
    const bool atEnd = !packet->data && packet->size == 0;
    FFmpegReader* reader = state->reader;
    ++reader->decodeProgress;
    // At the end the decoder is drained, so the pictures it still holds are real frames.
    if (avcodec_send_packet(codec, atEnd ? nullptr : packet) < 0 && !atEnd)
        return;
    while (!stop && !reader->seeking && avcodec_receive_frame(codec, decodeFrame) == 0) {
        ++reader->decodeProgress;
        if (isDamaged(decodeFrame) && m_damaged.size() < kMaxHeldDamaged) {
            AVFrame* held = av_frame_alloc();
            if (held) {
                av_frame_move_ref(held, decodeFrame);
                m_damaged.push_back(held);
                continue;
            }
        }
        releaseDamaged(request, seekPending, current);
        handlePicture(decodeFrame, request, seekPending, current);
        av_frame_unref(decodeFrame);
    }
    // A drain cut short by closing or a seek says nothing about the end.
    if (!atEnd || stop || reader->seeking)
        return;
    if (!m_damaged.empty()) {
        qInfo() << "VideoThread::run warning. damaged pictures at the end of the data dropped: " << m_damaged.size();
        dropDamaged();
    }
    // Without a picture since the seek, the seek landed beyond the data the file holds (it was
    // cut off): the end is not known yet, and the requester seeks further back.
    if (m_maxSinceSeek == 0) {
        nothingDecodes = maxFrameNumber == 0;
        state->video_seek_pending = false;
        seekPending = false;
        drained = true;
        return;
    }
    endFrameNumber = m_maxSinceSeek;
    reader->noteLastFrame(m_maxSinceSeek);
    if (!firstFrame)
        settle(request, seekPending);
    drained = true;
}

void VideoThread::releaseDamaged(long long request, bool& seekPending, std::shared_ptr<Frame>& current)
{
    for (size_t i = 0; i < m_damaged.size() && !stop && !state->reader->seeking; ++i)
        handlePicture(m_damaged[i], request, seekPending, current);
    dropDamaged();
}

void VideoThread::dropDamaged()
{
    for (AVFrame*& picture : m_damaged)
        av_frame_free(&picture);
    m_damaged.clear();
}

int64_t VideoThread::pictureTimestamp(const AVFrame* picture)
{
    const int64_t pts = picture->pts;
    const int64_t dts = picture->pkt_dts;
    if (pts == AV_NOPTS_VALUE && dts == AV_NOPTS_VALUE && m_previousPts != AV_NOPTS_VALUE) {
        // A picture the decoder held back and gives out at the end may carry no time at all
        // (MPEG-4 Part 2 in AVI): it follows the one before.
        const Fraction fps = state->reader->info.fps;
        const int64_t step = picture->pkt_duration > 0
                                 ? picture->pkt_duration
                                 : av_rescale_q(1, AVRational{fps.den, fps.num}, state->video_stream->time_base);
        return m_previousPts + std::max<int64_t>(step, 1);
    }
    if (state->pts_source == -1) {
        if (dts != AV_NOPTS_VALUE) {
            if (dts <= state->last_dts)
                ++state->faulty_dts_count;
            state->last_dts = dts;
        }
        if (pts != AV_NOPTS_VALUE) {
            if (pts <= state->last_pts)
                ++state->faulty_pts_count;
            state->last_pts = pts;
        }
        if (pts == AV_NOPTS_VALUE)
            return dts != AV_NOPTS_VALUE ? dts : 0;
        if (state->faulty_pts_count <= state->faulty_dts_count || dts == AV_NOPTS_VALUE)
            return pts;
        return dts;
    }
    const int64_t chosen = state->pts_source == 0 ? dts : pts;
    return chosen == AV_NOPTS_VALUE ? 0 : chosen;
}

long long VideoThread::frameNumberOf(int64_t pts)
{
    const double t = static_cast<double>(pts) * av_q2d(state->video_stream->time_base);
    if (firstFrame) {
        video_pts_offset = -t;
        firstFrame = false;
    }
    // Numbered by the rate the reader reports (the stream's own unless it was unusable), so that
    // numbers, lengths and seek targets agree.
    const Fraction fps = state->reader->info.fps;
    return static_cast<long long>(1 + std::round((t + video_pts_offset) * fps.ToDouble()));
}

void VideoThread::handlePicture(AVFrame* picture, long long request, bool& seekPending,
                                std::shared_ptr<Frame>& current)
{
    FFmpegReader* reader = state->reader;
    const int64_t pts = pictureTimestamp(picture);
    const AVRational aspect = state->video_stream->sample_aspect_ratio;
    if (aspect.num != 0)
        picture->sample_aspect_ratio = aspect;
    picture->pts = pts;
    m_previousPts = pts;

    const long long number = frameNumberOf(pts);
    if (number < 1) {
        qInfo() << "VideoThread::run error videoNumber==0 videoRequestFrame: " << request
                << "videoProcessingNumber: " << videoProcessingNumber;
        return;
    }
    maxFrameNumber = std::max(maxFrameNumber, number);
    m_maxSinceSeek = std::max(m_maxSinceSeek, number);

    FrameCache& cache = reader->m_mapCacheVideoFrame;
    // The key frame a skip went to is shown even when the request has passed it meanwhile: it
    // is the newest picture there is. So is the first picture of a player's reader that has
    // nothing cached (a decoder slower than real time from the start): a player ahead of it
    // shows it until the decoder skips.
    const bool skippedTo = m_skip == Skip::AwaitingPicture;
    const bool onlyPicture = m_playback && cache.size() == 0;
    if (number + kKeepBefore < request && !skippedTo && !onlyPicture) {
        // Kept: the picture a gap after the seek point shows.
        av_frame_unref(lastFrame);
        av_frame_ref(lastFrame, picture);
        QMutexLocker cacheLock(&cache.mutex);
        videoProcessingNumber = number;
        lastframenumber = request;
        return;
    }
    if (picture->width != 0 && picture->height != 0) {
        current = m_frames.take(number, reader->ReaderBase::m_glwidget);
        avframe2Frame(picture, state, current);
    } else {
        const AVRational tb = state->video_stream->time_base;
        const AVRational rate = state->video_stream->avg_frame_rate;
        const double t = static_cast<double>(pts) * av_q2d(tb);
        qInfo() << "VideoThread::run error pts:" << QString::number(t, 'f', 6) << " -> " << tb.num << "/" << tb.den
                << " pts_int: " << pts << " video_pts_offset: " << QString::number(video_pts_offset, 'f', 6)
                << " videoProcessingNumber: " << number << " avg_frame_rate:" << rate.num << "/" << rate.den
                << " lastframenumber:" << lastframenumber << " dframenumber: "
                << QString::number((t + video_pts_offset) * av_q2d(rate), 'f', 6) << " iframenumber: " << number
                << " AVFrame_size: " << static_cast<int>(sizeof(AVFrame)) << " width: " << picture->width
                << " height: " << picture->height << " isEverEof: " << "false";
    }
    if (seekPending)
        lastframenumber = request - 1;
    // The frames skipped over are never shown: no copies are made for them.
    if (skippedTo)
        lastframenumber = number - 1;
    fillGap(number);
    {
        // The number and the picture change together for a requester deciding whether to seek:
        // it must never see the number without the picture (an empty cache at the end of the
        // input) nor the picture without the number (a request far ahead of the decoder).
        QMutexLocker cacheLock(&cache.mutex);
        if (current)
            cache.insertLocked(number, current);
        videoProcessingNumber = number;
        cache.changed.wakeAll();
    }
    if (seekPending) {
        state->video_seek_pending = false;
        // The seek is settled: later pictures of the same packet are ordinary ones.
        seekPending = false;
    }
    if (skippedTo) {
        m_skip = Skip::None;
        m_skipTarget = 0;
    }
    lastframenumber = number;
}

void VideoThread::fillGap(long long number)
{
    FFmpegReader* reader = state->reader;
    FrameCache& cache = reader->m_mapCacheVideoFrame;
    while (!stop && lastframenumber + 1 < number && !reader->seeking) {
        if (cache.size() > FFmpegReader::kMaxCachedVideoFrames) {
            cache.waitWhileFull(FFmpegReader::kMaxCachedVideoFrames, 20);
            continue;
        }
        const long long n = lastframenumber + 1;
        const std::shared_ptr<Frame> previous = cache.find(lastframenumber);
        if (!previous && !lastFrame->buf[0]) {
            // No picture since the seek comes before n: the input landed after it. A later
            // picture is not frame n's; the number stays missing, so its request seeks again.
            qInfo() << "VideoThread::run warning. no picture before frame: " << n;
            return;
        }
        std::shared_ptr<Frame> copy = m_frames.take(n, reader->ReaderBase::m_glwidget);
        if (previous)
            copy->AddImage(previous);
        else
            avframe2Frame(lastFrame, state, copy);
        sortInsertCache(cache.mutex, cache.frames, cache.numbers, n, copy);
        cache.notify();
        lastframenumber = n;
    }
}

void VideoThread::settle(long long request, bool& seekPending)
{
    if (seekPending) {
        lastframenumber = request - 1;
        fillGap(videoProcessingNumber);
        state->video_seek_pending = false;
        seekPending = false;
    }
    lastframenumber = videoProcessingNumber;
}
