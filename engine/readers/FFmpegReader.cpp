#include "readers/FFmpegReader.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "model/Frame.h"
#include "model/ObjectRegistry.h"
#include "model/PictureDeadline.h"
#include "model/Timeline.h"
#include "readers/FFmpegStartup.h"
#include "readers/LocalInput.h"
#include "readers/PlaybackDecoderPriority.h"
#include "readers/StreamCodecOptions.h"
#include "render/GLHiddenWidget.h"

namespace {

// Limits of one request.
constexpr int cMaxLoopCnt = 20; // rounds between two looks at the clock
constexpr int cMaxWasteTime = 400; // ms
constexpr int cMaxSeekWasteTime = 1600; // ms, for a request that sought
constexpr int cMaxAudioWasteTime = 100; // ms
// Outside playback: how long a request waits while nothing at all happens in the reader (no
// packet read, no picture or sound decoded, no seek), and how many seeks one request may make.
constexpr qint64 kMaxStallTime = 10000; // ms
constexpr qint64 kMaxStallAtEndTime = 300; // ms, once the input reached the end of its data
constexpr int kMaxSeeksPerRequest = 12;

// Demuxing limits, both queues together unless stated.
constexpr int kPacketsPerStep = 6;
constexpr int kMaxQueuedBytes = 5 * 1024 * 1024;
// While a sound request lacks packets, the pictures queued ahead of it may take this much: a
// video decoder slower than real time would otherwise hold up the demuxing, and with it the
// sound, behind its own backlog.
constexpr int kMaxQueuedBytesForSound = 48 * 1024 * 1024;
constexpr int kFullAudioQueueBytes = 32768;
constexpr int kFullVideoQueuePackets = 10;
// A request this many frames past what was decoded makes the input seek, when the seek lands
// after what was decoded.
constexpr int kSeekDistance = 20;
// Demuxing steps a picture request past its deadline makes before it gives up on its frame.
constexpr int kStepsBeforeOlderPicture = 4;

struct QueueLoad {
    int packets = 0;
    int bytes = 0;
};

QueueLoad loadOf(PacketQueue* queue)
{
    SDL_LockMutex(queue->mutex);
    const QueueLoad load{queue->nb_packets, queue->size};
    SDL_UnlockMutex(queue->mutex);
    return load;
}

ChannelLayout layoutOf(const AVChannelLayout& layout)
{
    return static_cast<ChannelLayout>(layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0);
}

// A still picture read as a one-frame video carries its orientation in EXIF, not in a display
// matrix.
PictureOrientation orientationOf(const AVFormatContext* context, const AVStream* stream, const QString& path)
{
    const PictureOrientation ofStream = PictureOrientation::ofStream(stream);
    const QByteArray demuxer(context->iformat ? context->iformat->name : "");
    if (!ofStream.isUpright() || (demuxer != "image2" && !demuxer.endsWith("_pipe")))
        return ofStream;
    return PictureOrientation::ofPictureFile(path);
}

const char* decoderName(const AVCodecContext* codec)
{
    return codec->codec ? codec->codec->name : "";
}

// Releases a mutex taken with tryLock when the scope ends.
class TryLocked
{
public:
    explicit TryLocked(QMutex& mutex)
        : m_mutex(mutex)
        , m_locked(mutex.tryLock())
    {
    }
    ~TryLocked()
    {
        if (m_locked)
            m_mutex.unlock();
    }
    TryLocked(const TryLocked&) = delete;
    TryLocked& operator=(const TryLocked&) = delete;

    bool locked() const { return m_locked; }

private:
    QMutex& m_mutex;
    bool m_locked;
};

} // namespace

FFmpegReader::FFmpegReader()
    : state(this)
    , flushPacket(av_packet_alloc())
    , m_readPacket(av_packet_alloc())
{
    flush_packet_init(flushPacket);
}

FFmpegReader::FFmpegReader(const QString& path, int mode, int scaleFlags, int width, int height,
                           Qt::AspectRatioMode aspectMode)
    : FFmpegReader()
{
    op_type = mode;
    maxWidth = width;
    maxHeight = height;
    this->aspectMode = aspectMode;
    setFileName(path, true, scaleFlags, true, mode == AudioMode, mode == ThumbnailMode);
}

FFmpegReader::~FFmpegReader()
{
    // Stops the decode threads (none runs on a closed reader) and empties the caches.
    Close(true);
    av_packet_free(&m_readPacket);
    av_packet_free(&flushPacket);
    av_dict_free(&formatOptions);
    av_dict_free(&codecOptions);
}

FFmpegReader* FFmpegReader::NewObject(const ObjectKey& key, bool& existed)
{
    return ObjectRegistry::NewObject<FFmpegReader>(key, existed, "FFmpegReader");
}

bool FFmpegReader::IsOpen()
{
    return isOpen;
}

std::string FFmpegReader::Name()
{
    return "FFmpegReader";
}

void FFmpegReader::SetGLWidget(Timeline* timeline)
{
    OvObject::SetGLWidget(timeline);
    ReaderBase::SetGLWidget(timeline);
}

bool FFmpegReader::setFileName(const QString& path, bool scaleToFit, int swsFlags, bool probe, bool disableVideo,
                               bool disableAudio)
{
    videoDisabled = disableVideo;
    audioDisabled = disableAudio;
    mFileName = path;
    scaleSwitch = scaleToFit;
    if (static_cast<unsigned>(swsFlags - 1) > 2047u) {
        qInfo() << "FFmpegReader::setFileName error. scaleFlags: " << swsFlags << " SWS_FAST_BILINEAR: " << 1
                << " SWS_SPLINE: " << 1024;
    } else {
        scaleFlags = swsFlags;
    }
    initFFmpeg();
    flush_packet_init(flushPacket);
    packet_queue_init(&state.video_queue);
    packet_queue_init(&state.audio_queue);
    if (probe) {
        Open();
        Close(true);
    }
    return true;
}

void FFmpegReader::setDecoderThreads(int threads)
{
    m_decoderThreads = qMax(0, threads);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void FFmpegReader::Open()
{
    QMutexLocker locker(&openMutex);
    if (isOpen || mFileName.isEmpty())
        return;
    isOpen = true;
    closing = false;
    m_positioned = false;
    state.eof = 0;
    av_strlcpy(state.filename, mFileName.toUtf8().constData(), sizeof(state.filename));
    m_interrupt.reset();
    m_interrupt.armOnGuiThread(InputInterrupt::kGuiThreadOpenLimitMs);
    int rc = 0;
    {
        // Decode threads start only on a complete input, and no request demuxes a half-made one.
        QMutexLocker startLock(&m_startMutex);
        QMutexLocker readLock(&readMutex);
        rc = stream_setup(&state);
    }
    m_interrupt.disarm();
    if (rc < 0) {
        qInfo() << "FFmpegReader::Open error ret: " << rc;
        Close(false);
    }
}

void FFmpegReader::Close(bool lock)
{
    // Before the lock: an open in progress holds it, and gives up at the next question.
    m_interrupt.stop();
    QMutexLocker locker(lock ? &openMutex : nullptr);
    QMutexLocker prefetchLock(&m_prefetchMutex);
    endPrefetch();
    if (!isOpen)
        return;
    // No thread may start while the streams are torn down.
    QMutexLocker startLock(&m_startMutex);
    isOpen = false;
    closing = true;
    if (info.has_video && videoThread.isRunning()) {
        packet_queue_abort(&state.video_queue);
        packet_queue_flush(&state.video_queue);
        videoThread.stopPlayback();
    }
    if (info.has_audio && audioThread.isRunning()) {
        packet_queue_abort(&state.audio_queue);
        packet_queue_flush(&state.audio_queue);
        audioThread.stopPlayback();
    }
    // A request on another thread may be demuxing: let it finish before the input goes.
    QMutexLocker readLock(&readMutex);
    stream_component_close(&state, state.audio_stream_index);
    stream_component_close(&state, state.video_stream_index);
    avformat_close_input(&state.format_context);
    m_mapCacheVideoFrame.clear();
    m_mapCacheAudioFrame.clear();
    QMutexLocker pictureLock(&m_lastPictureMutex);
    m_lastPicture.reset();
}

int FFmpegReader::stream_setup(PlayerState* st)
{
    wantedVideoStream = -1;
    wantedAudioStream = -1;
    wantedSubtitleStream = -1;
    st->video_stream_index = -1;
    st->audio_stream_index = -1;

    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        qInfo() << "FFmpegReader::stream_setup error. avformat_alloc_context Could not allocate context";
        return AVERROR(ENOMEM);
    }
    context->interrupt_callback = m_interrupt.callback();
    int rc = openLocalInput(&context, st->filename);
    if (rc < 0) {
        qInfo() << "FFmpegReader::stream_setup error avformat_open_input. err: " << rc << " filename: " << st->filename
                << " mFileName: " << mFileName;
        return -1;
    }
    if (const AVDictionaryEntry* entry = av_dict_get(formatOptions, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
        qInfo() << "FFmpegReader::stream_setup error av_dict_get. key: " << entry->key;
        avformat_close_input(&context);
        return AVERROR_OPTION_NOT_FOUND;
    }
    st->format_context = context;
    if (generatePts)
        context->flags |= AVFMT_FLAG_GENPTS;

    AVDictionary** streamOptions = nullptr;
    const unsigned streams = context->nb_streams;
    if (streams > 0) {
        streamOptions = static_cast<AVDictionary**>(av_calloc(streams, sizeof(AVDictionary*)));
        if (!streamOptions) {
            qInfo() << "setup_find_stream_info_opts Could not alloc memory for stream options";
        } else {
            for (unsigned i = 0; i < streams; ++i)
                streamOptions[i] = select_stream_codec_options(codecOptions, context->streams[i]->codecpar->codec_id,
                                                               context, context->streams[i]);
        }
    }
    rc = avformat_find_stream_info(context, streamOptions);
    if (streamOptions) {
        for (unsigned i = 0; i < streams; ++i)
            av_dict_free(&streamOptions[i]);
        av_freep(&streamOptions);
    }
    if (rc < 0) {
        qInfo() << "FFmpegReader::stream_setup error. could not find codec parameters. file: " << st->filename;
        return -1;
    }

    if (context->pb)
        context->pb->eof_reached = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = AVDISCARD_ALL;

    int video = -1;
    int audio = -1;
    int subtitle = -1;
    if (!videoDisabled)
        video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, wantedVideoStream, -1, nullptr, 0);
    if (!audioDisabled)
        audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, wantedAudioStream, video >= 0 ? video : -1,
                                    nullptr, 0);
    if (!videoDisabled)
        subtitle = av_find_best_stream(context, AVMEDIA_TYPE_SUBTITLE, wantedSubtitleStream,
                                       audio >= 0 ? audio : (video >= 0 ? video : -1), nullptr, 0);
    if (showStatus)
        av_dump_format(context, 0, st->filename, 0);

    for (int index : {audio, video, subtitle}) {
        if (index >= 0)
            stream_component_open(st, index);
    }
    if (st->video_stream_index < 0 && st->audio_stream_index < 0) {
        qInfo() << "FFmpegReader::stream_setup error. could not find codec. file: " << st->filename;
        return -1;
    }
    return 0;
}

int FFmpegReader::stream_component_open(PlayerState* st, int index)
{
    AVFormatContext* context = st->format_context;
    if (index < 0 || static_cast<unsigned>(index) >= context->nb_streams)
        return -1;
    AVStream* stream = context->streams[index];

    AVCodecContext* codec = avcodec_alloc_context3(nullptr);
    if (!codec)
        return AVERROR(ENOMEM);
    int rc = avcodec_parameters_to_context(codec, stream->codecpar);
    if (rc < 0) {
        avcodec_free_context(&codec);
        return rc;
    }
    codec->pkt_timebase = stream->time_base;

    AVDictionary* options = select_stream_codec_options(codecOptions, codec->codec_id, context, stream);
    const AVCodec* decoder = avcodec_find_decoder(codec->codec_id);
    av_opt_set_int(codec, "bug", workaroundBugs, 0);
    av_opt_set_int(codec, "idct", idctAlgorithm, 0);
    av_opt_set_int(codec, "skip_frame", skipFrame, 0);
    av_opt_set_int(codec, "skip_idct", skipIdct, 0);
    av_opt_set_int(codec, "skip_loop_filter", skipLoopFilter, 0);
    av_opt_set_int(codec, "ec", errorConcealment, 0);
    if (fastDecode)
        codec->flags2 |= AV_CODEC_FLAG2_FAST;
    if (!av_dict_get(options, "threads", nullptr, 0)) {
        const int threads = m_decoderThreads;
        if (threads > 0)
            av_dict_set_int(&options, "threads", threads, 0);
        else
            av_dict_set(&options, "threads", "auto", 0);
    }

    // Every way out below frees what is not kept.
    auto fail = [&](int code) {
        av_dict_free(&options);
        avcodec_free_context(&codec);
        return code;
    };
    if (!decoder)
        return fail(0);
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && m_timeline && m_timeline->servesPlayback()) {
        // The decoder's own threads start here and are born with the priority of the thread
        // that opens it: a player's are opened on one of lowered priority.
        std::thread opener([&] {
            PlaybackDecoderPriority::applyToCurrentThread();
            rc = avcodec_open2(codec, decoder, &options);
        });
        opener.join();
    } else {
        rc = avcodec_open2(codec, decoder, &options);
    }
    if (rc < 0)
        return fail(rc);
    if (av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        return fail(AVERROR_OPTION_NOT_FOUND);
    av_dict_free(&options);

    const AVMediaType type = codec->codec_type;
    // A picture stream whose size the probe could not learn has nothing that decodes (a text
    // file named .jpg, say): it is no video.
    if (type == AVMEDIA_TYPE_VIDEO && (codec->width <= 0 || codec->height <= 0)) {
        qInfo() << "FFmpegReader::stream_component_open error. no picture size. file: " << st->filename;
        return fail(AVERROR_INVALIDDATA);
    }
    if (type == AVMEDIA_TYPE_AUDIO && codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = codec->ch_layout.nb_channels;
        av_channel_layout_uninit(&codec->ch_layout);
        av_channel_layout_default(&codec->ch_layout, channels);
        if (codec->ch_layout.order != AV_CHANNEL_ORDER_NATIVE) {
            qInfo() << "FFmpegReader::stream_component_open error. unable to guess channel layout. file: "
                    << st->filename;
            return fail(AVERROR_INVALIDDATA);
        }
    }
    stream->discard = AVDISCARD_DEFAULT;

    if (type == AVMEDIA_TYPE_VIDEO) {
        packet_queue_start(&st->video_queue);
        st->video_stream_index = index;
        st->video_stream = stream;
        st->video_codec_context = codec;
        UpdateVideoInfo(context, codec, stream, index);
        videoThread.initial(st);
    } else if (type == AVMEDIA_TYPE_AUDIO) {
        av_packet_unref(st->audio_packet);
        packet_queue_start(&st->audio_queue);
        st->audio_stream_index = index;
        st->audio_stream = stream;
        st->audio_codec_context = codec;
        UpdateAudioInfo(context, codec, stream, index);
        rc = audioThread.initial(st);
        if (rc < 0) {
            qInfo() << "FFmpegReader::stream_component_open error. no sample converter. file: " << st->filename;
            stream_component_close(st, index);
        }
    } else {
        // Subtitle streams are opened (their packets are read) but never decoded: nothing keeps
        // the decoder.
        avcodec_free_context(&codec);
    }
    return rc;
}

void FFmpegReader::UpdateVideoInfo(AVFormatContext* context, AVCodecContext* codec, AVStream* stream, int index)
{
    info.video_stream_index = index;
    info.has_video = true;
    info.file_size = context->pb ? avio_size(context->pb) : -1;
    orientation = orientationOf(context, stream, mFileName);
    const QSize shown = orientation.shownSize(QSize(codec->width, codec->height));
    info.height = shown.height();
    info.width = shown.width();
    info.video_codec_name = decoderName(codec);
    info.video_bit_rate = static_cast<int>(context->bit_rate);
    info.fps = Fraction(stream->avg_frame_rate.num, stream->avg_frame_rate.den);
    if (stream->sample_aspect_ratio.num != 0)
        info.pixel_ratio = Fraction(stream->sample_aspect_ratio.num, stream->sample_aspect_ratio.den);
    else if (codec->sample_aspect_ratio.num != 0)
        info.pixel_ratio = Fraction(codec->sample_aspect_ratio.num, codec->sample_aspect_ratio.den);
    else
        info.pixel_ratio = Fraction(1, 1);
    // Pixels turned a quarter are as wide as they were high.
    if (orientation.quarterTurns % 2 == 1)
        info.pixel_ratio = info.pixel_ratio.Reciprocal();
    info.pixel_format = codec->pix_fmt;
    Fraction display(info.width * info.pixel_ratio.num, info.height * info.pixel_ratio.den);
    display.Reduce();
    info.display_ratio = display;
    info.video_timebase = Fraction(stream->time_base.num, stream->time_base.den);

    info.duration = static_cast<float>(stream->duration * info.video_timebase.ToDouble());
    if (info.duration <= 0.0f && context->duration >= 0)
        info.duration = static_cast<float>(context->duration / AV_TIME_BASE);
    if (info.duration <= 0.0f && info.file_size >= 1 && info.video_bit_rate >= 1)
        info.duration = static_cast<float>(info.file_size / info.video_bit_rate);
    if (info.duration <= 0.0f) {
        info.duration = -1.0f;
        info.video_length = -1;
    } else {
        info.video_length = static_cast<int64_t>(std::roundf(info.fps.ToFloat() * info.duration));
    }
    if (info.fps.ToFloat() > 120.0f || info.fps.num == 0 || info.fps.den == 0) {
        qInfo() << "FFmpegReader::UpdateVideoInfo error info.fps.ToFloat(): " << info.fps.ToFloat();
        info.fps = Fraction(24, 1);
        info.video_timebase = Fraction(1, 24);
        info.video_length = static_cast<int64_t>(std::roundf(24.0f * info.duration));
    }
}

void FFmpegReader::UpdateAudioInfo(AVFormatContext* context, AVCodecContext* codec, AVStream* stream, int index)
{
    info.audio_stream_index = index;
    info.has_audio = true;
    info.file_size = context->pb ? avio_size(context->pb) : -1;
    info.audio_codec_name = decoderName(codec);
    info.channels = codec->ch_layout.nb_channels;
    if (codec->ch_layout.order != AV_CHANNEL_ORDER_NATIVE) {
        av_channel_layout_uninit(&codec->ch_layout);
        av_channel_layout_default(&codec->ch_layout, info.channels);
    }
    info.channel_layout = layoutOf(codec->ch_layout);
    info.sample_rate = codec->sample_rate;
    info.audio_bit_rate = static_cast<int>(codec->bit_rate);
    info.audio_timebase = Fraction(stream->time_base.num, stream->time_base.den);
    if (stream->duration > 0) {
        const double seconds = stream->duration * info.audio_timebase.ToDouble();
        if (seconds > info.duration)
            info.duration = static_cast<float>(seconds);
    }
    if (!info.has_video) {
        info.fps = Fraction(24, 1);
        info.video_timebase = Fraction(1, 24);
        info.video_length = static_cast<int64_t>(info.duration * 24.0f);
        info.height = 480;
        info.width = 720;
    } else if (info.video_length <= 0) {
        info.video_length = static_cast<int64_t>(info.duration * info.fps.ToFloat());
    }
}

void FFmpegReader::noteLastFrame(long long number)
{
    if (info.video_length != number)
        qInfo() << "FFmpegReader::noteLastFrame video_length: " << info.video_length << " decodable: " << number
                << " file: " << mFileName;
    info.video_length = number;
}

// ---------------------------------------------------------------------------------------------
// Seeking and demuxing

int64_t FFmpegReader::seekTargetOf(long long number, bool forVideo) const
{
    const Fraction fps = info.fps;
    if (!forVideo) {
        // The start of frame n is (n - 1) / fps after the first samples, which the audio
        // thread puts at the time origin.
        int64_t target = (number - 1) * int64_t(AV_TIME_BASE) * fps.den / fps.num;
        if (audioThread.audio_pts_offset != AudioThread::kUnsetOffset)
            target -= std::llround(audioThread.audio_pts_offset * info.audio_timebase.ToDouble() * AV_TIME_BASE);
        return target;
    }
    // Demuxers find key frames by decode time, which runs ahead of the presentation time by the
    // pictures the decoder holds back for reordering: aim that many frames earlier, or the
    // input lands on the key frame after the one that frame n needs.
    int delay = 0;
    if (state.video_stream)
        delay = std::max(delay, state.video_stream->codecpar->video_delay);
    if (state.video_codec_context)
        delay = std::max(delay, state.video_codec_context->has_b_frames);
    int64_t target = (number - 1 - delay) * int64_t(AV_TIME_BASE) * fps.den / fps.num;
    if (!videoThread.firstFrame)
        target -= std::llround(videoThread.video_pts_offset * AV_TIME_BASE);
    return target;
}

bool FFmpegReader::seekLandsAfter(long long number, long long decoded)
{
    AVStream* stream = state.video_stream;
    if (!stream || avformat_index_get_entries_count(stream) == 0)
        return true;
    const int64_t target = av_rescale_q(seekTargetOf(number, true), AV_TIME_BASE_Q, stream->time_base);
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    if (!key)
        return true;
    const double seconds = static_cast<double>(key->timestamp) * av_q2d(stream->time_base)
                           + (videoThread.firstFrame ? 0.0 : videoThread.video_pts_offset);
    const long long keyNumber = 1 + std::llround(seconds * info.fps.ToDouble());
    return keyNumber > decoded;
}

void FFmpegReader::DealSeek(bool forVideo)
{
    seeking = true;
    if (state.audio_stream_index >= 0) {
        packet_queue_flush(&state.audio_queue);
        packet_queue_put_flush(&state.audio_queue, flushPacket, false);
    }
    if (state.video_stream_index >= 0) {
        packet_queue_flush(&state.video_queue);
        packet_queue_put_flush(&state.video_queue, flushPacket, false);
    }
    // Both decode threads are between packets while these are held.
    QMutexLocker videoLock(&decodeMutex);
    QMutexLocker audioLock(&audioDecodeMutex);

    const long long frame = forVideo ? videoRequestFrame : audioRequestFrame;
    int64_t target = seekTargetOf(frame, forVideo);
    // Seeking again for a frame that the last seek did not bring (the input landed after it):
    // go back one more second each time.
    m_seekBackoff = frame == m_lastSeekFrame ? m_seekBackoff + AV_TIME_BASE : 0;
    m_lastSeekFrame = frame;
    // Never before the start of the input: no key frame lies there, and such a seek fails on
    // every attempt.
    const int64_t start = state.format_context->start_time != AV_NOPTS_VALUE ? state.format_context->start_time : 0;
    target = std::max(target - m_seekBackoff, std::min(start, target));
    state.seek_target = target;
    state.seek_request = 1;
    const int rc = avformat_seek_file(state.format_context, -1, std::numeric_limits<int64_t>::min(), target, target,
                                      AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        qInfo() << "FFmpegReader::readFramePushQueue error seek. file: " << state.format_context->url;
    } else {
        if (forVideo) {
            videoThread.drained = false;
            state.video_seek_pending = true;
            audioRequestFrame = videoRequestFrame.load();
        } else {
            state.audio_seek_pending = true;
        }
        m_mapCacheVideoFrame.clear();
        m_mapCacheAudioFrame.clear();
        state.eof = 0;
        ++m_seekCount;
        ++decodeProgress;
    }
    state.seek_request = 0;
    seeking = false;
}

void FFmpegReader::queueEndOfFilePackets()
{
    for (int index : {state.video_stream_index, state.audio_stream_index}) {
        if (index < 0)
            continue;
        AVPacket* packet = av_packet_alloc();
        if (!packet)
            return;
        packet->stream_index = index;
        PacketQueue* queue = index == state.video_stream_index ? &state.video_queue : &state.audio_queue;
        packet_queue_put(queue, packet, false);
        av_packet_free(&packet);
    }
}

void FFmpegReader::skipWhenFarBehind(long long number)
{
    long long processing = 0;
    bool empty = true;
    {
        QMutexLocker cacheLock(&m_mapCacheVideoFrame.mutex);
        processing = videoThread.videoProcessingNumber;
        empty = m_mapCacheVideoFrame.numbers.empty();
    }
    // A decoder drained at the end of the input has no key frame ahead to skip to: the request
    // seeks back instead, under the read lock.
    if (processing == 0 || state.video_seek_pending || (empty && state.eof && videoThread.drained))
        return;
    if (processing + kSeekDistance < number)
        videoThread.skipToKeyFrame(number);
}

int FFmpegReader::readFramePushQueue(long long number, bool video, bool& sought, bool byDeadline)
{
    // A skip needs no demuxing, so it is decided before the read lock: a request that found the
    // lock taken (the sound demuxing) on every try would otherwise never skip, and the decoder
    // would go on through every frame up to the position.
    if (video && byDeadline)
        skipWhenFarBehind(number);
    TryLocked readLock(readMutex);
    if (!readLock.locked())
        return 1;
    // Closed on another thread since the request began.
    if (!state.format_context)
        return -5;

    if (video) {
        // The decode thread changes the number and the cache together under the cache mutex.
        long long processing = 0;
        bool empty = true;
        long long front = 0;
        {
            QMutexLocker cacheLock(&m_mapCacheVideoFrame.mutex);
            processing = videoThread.videoProcessingNumber;
            empty = m_mapCacheVideoFrame.numbers.empty();
            if (!empty)
                front = *std::min_element(m_mapCacheVideoFrame.numbers.begin(), m_mapCacheVideoFrame.numbers.end());
        }
        // A seek that went back further for a frame the input did not bring (a file cut off
        // before it) leaves the decoder behind on purpose: it must reach the end of the data.
        long long aim = number;
        if (number == m_lastSeekFrame && m_seekBackoff > 0)
            aim -= static_cast<long long>(std::llround(static_cast<double>(m_seekBackoff) / AV_TIME_BASE
                                                       * info.fps.ToDouble()));
        const long long skipTarget = videoThread.skipTarget();
        if (byDeadline) {
            // A player keeping its clock: a seek would flush the sound's packets and start its
            // decoder afresh, and a decoder slower than real time never catches up by decoding
            // every frame. The pictures skip ahead to a key frame instead (skipWhenFarBehind),
            // leaving the input where it is; the request shows older pictures until the key
            // frame's comes. A request below the cache is one such skip gone ahead, not a step
            // back. Only a decoder drained at the end of the input is sought back.
            if (processing != 0 && !state.video_seek_pending && skipTarget == 0 && empty && state.eof
                && videoThread.drained) {
                sought = true;
                DealSeek(true);
            }
        } else if (processing != 0 && !state.video_seek_pending
                   && ((empty && state.eof && videoThread.drained)
                       || (processing + kSeekDistance < aim && seekLandsAfter(aim, processing))
                       || (!empty && number < front) || (skipTarget > 0 && number < skipTarget))) {
            // A skip under way drops the frames before its target: a request for one of them
            // (a sought frame, the first picture after Play) needs the seek.
            sought = true;
            DealSeek(true);
        }
    } else if (!info.has_video && audioThread.audioProcessingNumber != 0 && !state.audio_seek_pending) {
        const long long front = m_mapCacheAudioFrame.front();
        if (audioThread.audioProcessingNumber + kSeekDistance < audioRequestFrame || audioRequestFrame < front) {
            sought = true;
            DealSeek(false);
        }
    }

    const bool hasAudio = state.audio_stream_index >= 0;
    const bool hasVideo = state.video_stream_index >= 0;
    int result = 0;
    for (int i = 0; i < kPacketsPerStep; ++i) {
        if (state.eof) {
            if (!state.eof_packets_sent) {
                state.eof_packets_sent = true;
                queueEndOfFilePackets();
            }
            return -2;
        }
        const QueueLoad audioLoad = loadOf(&state.audio_queue);
        const QueueLoad videoLoad = loadOf(&state.video_queue);
        // Only a sound request goes past the usual limit: a sound that ended or pauses long
        // must not let the pictures run far ahead.
        const bool soundWants = !video && hasAudio && audioLoad.bytes <= kFullAudioQueueBytes;
        if (audioLoad.bytes + videoLoad.bytes > (soundWants ? kMaxQueuedBytesForSound : kMaxQueuedBytes)
            || ((audioLoad.bytes > kFullAudioQueueBytes || !hasAudio)
                && (videoLoad.packets > kFullVideoQueuePackets || !hasVideo)))
            return -3;

        result = av_read_frame(state.format_context, m_readPacket);
        if (result < 0) {
            AVIOContext* io = state.format_context->pb;
            if (result == AVERROR_EOF || (io && avio_feof(io))) {
                state.eof = 1;
                state.eof_packets_sent = false;
            }
            return io && io->error ? -4 : -5;
        }
        ++decodeProgress;
        if (hasAudio && m_readPacket->stream_index == state.audio_stream_index)
            packet_queue_put(&state.audio_queue, m_readPacket, state.audio_seek_pending);
        else if (hasVideo && m_readPacket->stream_index == state.video_stream_index)
            packet_queue_put(&state.video_queue, m_readPacket, false);
        av_packet_unref(m_readPacket);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Frame requests

void FFmpegReader::startThread()
{
    QMutexLocker lock(&m_startMutex);
    // A closed reader has nothing to decode: its threads would only meet the aborted queues.
    if (!isOpen)
        return;
    if (info.has_video && state.video_stream_index >= 0 && !videoThread.isRunning())
        videoThread.startPlayback();
    if (info.has_audio && state.audio_stream_index >= 0 && !audioThread.isRunning())
        audioThread.startPlayback();
}

void FFmpegReader::Prefetch(long long number)
{
    QMutexLocker lock(&m_prefetchMutex);
    if (!isOpen || !info.has_video || op_type != TimelineMode || m_positioned || m_prefetchRunning)
        return;
    endPrefetch(); // joins one that gave up
    m_prefetchAbandoned = false;
    m_prefetchRunning = true;
    m_prefetchThread = std::thread([this, number] {
        {
            QMutexLocker claim(&m_claimMutex);
            if (m_prefetchAbandoned || m_positioned) {
                m_prefetchRunning = false;
                return;
            }
            videoRequestFrame = number;
        }
        if (GetRealFrame(number, true, true)) {
            m_lastSeekFrame = 0;
            m_positioned = true;
        }
        m_prefetchRunning = false;
    });
}

void FFmpegReader::endPrefetch()
{
    m_prefetchAbandoned = true;
    if (m_prefetchThread.joinable())
        m_prefetchThread.join();
}

std::shared_ptr<Frame> FFmpegReader::GetRealFrame(long long number, bool video, bool prefetching)
{
    startThread();
    QElapsedTimer clock;
    clock.start();
    bool sought = false;
    if (closing)
        return nullptr;
    // Only a player shows a late picture or sound as missing; an export, a thumbnail or a
    // waveform waits for it, and gives up only on a real error.
    const bool realTime = m_timeline && m_timeline->servesPlayback();
    // A player keeping its clock wants a picture by then, the latest there is if not this one.
    const PictureDeadline deadline = realTime && video && !prefetching ? m_timeline->pictureDeadline()
                                                                       : PictureDeadline();
    const bool byDeadline = !deadline.isForever();
    // A player's picture is waited for until its deadline, and one without a deadline (a sought
    // frame, the first picture after Play, another speed than 1) until it comes, as an export's
    // is: given up after a fixed time, which a loaded machine overruns, the frame would show
    // without this layer until something asks for it again.
    const bool waitsForPicture = video && !prefetching;
    const int seeksBefore = m_seekCount;
    long long progress = decodeProgress;
    QElapsedTimer stalled;
    stalled.start();
    bool reopened = false;

    int count = 1;
    do {
        if (prefetching && m_prefetchAbandoned)
            return nullptr;
        if ((video || !realTime) && m_timeline && m_timeline->requestsInterrupted())
            return nullptr;
        if (video && videoThread.nothingDecodes) {
            qInfo() << "FFmpegReader::GetRealFrame error. no picture decodes. framenumber: " << number
                    << " file: " << mFileName;
            return failRequest(number, video, prefetching, QStringLiteral("no picture of the file can be decoded"));
        }
        if (video) {
            const long long end = videoThread.endFrameNumber;
            if (end > 0 && end < number) {
                number = end;
                // The decode thread keeps pictures near the request and a seek goes to it: both
                // must aim at the last frame, not past it.
                videoRequestFrame = end;
            }
        } else {
            const long long end = audioThread.endFrameNumber;
            if (end > 0 && end < number)
                return nullptr;
        }

        const int rc = readFramePushQueue(number, video, sought, byDeadline);

        FrameCache& cache = video ? m_mapCacheVideoFrame : m_mapCacheAudioFrame;
        if (video) {
            if (cache.size() > kMaxCachedVideoFrames
                && updateCache(cache.mutex, cache.frames, cache.numbers, number, videoThread.videoProcessingNumber,
                               true)
                    == 2)
                cache.notify();
            QMutexLocker cacheLock(&cache.mutex);
            if (std::shared_ptr<Frame> frame = cache.frames.value(number)) {
                // Pictures well before the request are done with. Dropped now, they make room
                // for the decode thread to work ahead while this picture is composed; kept
                // until a request misses, the decode thread would rest until then and that
                // request would wait for its decoding.
                clearOldCache(cache.frames, cache.numbers, number, true);
                cache.changed.wakeAll();
                cacheLock.unlock();
                if (realTime && !prefetching)
                    rememberPicture(frame, number);
                return frame;
            }
            // Read with the cache locked: the decode thread changes the number and the cache
            // together.
            if (byDeadline && (deadline.hasExpired() || !pictureCanCome(number))) {
                cacheLock.unlock();
                // The request returns now, so it demuxes on first: the packets up to the key
                // frame of a skip must come in for the skip to end. Without any picture yet (a
                // decoder still on its first one) the layer is missing from this frame rather
                // than holding up the position.
                for (int step = 0; step < kStepsBeforeOlderPicture; ++step) {
                    if (readFramePushQueue(number, video, sought, byDeadline) != 0)
                        break;
                }
                return olderPicture(number);
            }
        } else {
            if (cache.size() > kMaxCachedAudioFrames
                && updateCache(cache.mutex, cache.frames, cache.numbers, number, audioThread.audioProcessingNumber,
                               false)
                    == 2)
                cache.notify();
            QMutexLocker cacheLock(&cache.mutex);
            if (std::shared_ptr<Frame> frame = cache.frames.value(number)) {
                clearOldCache(cache.frames, cache.numbers, number, false);
                cache.changed.wakeAll();
                return frame;
            }
            // Sound of a later frame came and this one's did not: the stream has a gap here,
            // whose sound is silence. A player's wait ends by its clock instead.
            if (!realTime && !cache.numbers.empty()
                && *std::max_element(cache.numbers.begin(), cache.numbers.end()) > number)
                return nullptr;
        }

        if (!realTime || waitsForPicture) {
            // No clock decides here: a loaded machine only makes the wait longer. What ends it
            // is an error of the input, a decoder that stopped giving anything, or seeking on
            // without ever reaching the frame.
            // A file cut off ends its data with a read error: the frames up to the cut are
            // delivered, as at any end of data.
            if (rc == -4 && !state.eof)
                return failRequest(number, video, prefetching, QStringLiteral("the file could not be read on"));
            if (m_seekCount - seeksBefore > kMaxSeeksPerRequest)
                return failRequest(number, video, prefetching, QStringLiteral("no seek reaches it"));
            if (decodeProgress != progress) {
                progress = decodeProgress;
                stalled.restart();
            } else if (video && state.eof && !reopened && !prefetching && stalled.elapsed() > kMaxStallAtEndTime) {
                // Everything up to the end of the data was decoded without the frame, and
                // nothing more comes: start the input afresh, once.
                reopened = true;
                Close(true);
                Open();
                startThread();
                stalled.restart();
            } else if (stalled.elapsed() > kMaxStallTime) {
                return failRequest(number, video, prefetching, QStringLiteral("the decoder stopped delivering"));
            }
        } else if (count > cMaxLoopCnt - 1) {
            // A player's sound and a prefetch's picture: late sound is left out, and the request
            // after a prefetch waits for its picture itself.
            const qint64 waste = clock.elapsed();
            if (video) {
                if (waste > (sought ? cMaxSeekWasteTime : cMaxWasteTime) - 1) {
                    qInfo() << "FFmpegReader::GetRealFrame error. no get video frame framenumber: " << number
                            << " wasteTime: " << waste << " m_mapCacheVideoFrame_size: " << m_mapCacheVideoFrame.size()
                            << " iLoopCnt: " << count << " cMaxLoopCnt: " << cMaxLoopCnt << " wasteTime: " << waste
                            << " cMaxWasteTime: " << cMaxWasteTime << " cMaxSeekWasteTime: " << cMaxSeekWasteTime;
                    return nullptr;
                }
            } else if (waste > cMaxAudioWasteTime - 1) {
                qInfo() << "FFmpegReader::GetRealFrame error. no get audio frame framenumber: " << number
                        << " wasteTime: " << waste << " m_mapCacheAudioFrame_size: " << m_mapCacheAudioFrame.size()
                        << " iLoopCnt: " << count << " cMaxLoopCnt: " << cMaxLoopCnt << " wasteTime: " << waste
                        << " cMaxAudioWasteTime: " << cMaxAudioWasteTime;
                return nullptr;
            }
            count = 0;
        }
        // The input is exhausted, the queues are full or another thread is demuxing: wait for
        // the decode thread, at most 5 ms, rather than spin.
        if (rc < 0 || rc == 1)
            cache.waitFor(number, 5);
        ++count;
    } while (!closing);
    return nullptr;
}

bool FFmpegReader::pictureCanCome(long long number) const
{
    const long long processing = videoThread.videoProcessingNumber;
    return videoThread.skipTarget() == 0 && processing < number && processing + kSeekDistance >= number;
}

void FFmpegReader::rememberPicture(const std::shared_ptr<Frame>& frame, long long number)
{
    QMutexLocker pictureLock(&m_lastPictureMutex);
    m_lastPicture = frame;
    m_lastPictureNumber = number;
}

std::shared_ptr<Frame> FFmpegReader::olderPicture(long long number)
{
    std::shared_ptr<Frame> source;
    long long sourceNumber = 0;
    {
        QMutexLocker cacheLock(&m_mapCacheVideoFrame.mutex);
        const FrameMap& frames = m_mapCacheVideoFrame.frames;
        const auto after = frames.upperBound(number);
        if (after != frames.begin()) {
            source = std::prev(after).value();
            sourceNumber = std::prev(after).key();
        }
    }
    {
        QMutexLocker pictureLock(&m_lastPictureMutex);
        if (m_lastPicture && m_lastPictureNumber <= number && m_lastPictureNumber > sourceNumber) {
            source = m_lastPicture;
            sourceNumber = m_lastPictureNumber;
        }
    }
    if (!source || !source->dst_data[0])
        return nullptr;
    rememberPicture(source, sourceNumber);
    // A copy: the frame handed out becomes the timeline's canvas (its number and pool entry
    // change), and the one shown before may still be on the screen.
    auto copy = std::make_shared<Frame>(sourceNumber, ReaderBase::m_glwidget);
    if (copy->AddImage(source) < 0)
        return nullptr;
    return copy;
}

std::shared_ptr<Frame> FFmpegReader::failRequest(long long number, bool video, bool prefetching, const QString& why)
{
    // A stop or a cancel ends a wait without any fault of the file; a prefetch leaves the
    // verdict to the request that follows it.
    if (prefetching || closing || (m_timeline && m_timeline->requestsInterrupted()))
        return nullptr;
    const QString message = QStringLiteral("%1 of frame %2 could not be read: %3")
                                .arg(video ? QStringLiteral("the picture") : QStringLiteral("the sound"))
                                .arg(number)
                                .arg(why);
    qInfo() << "FFmpegReader::GetRealFrame error." << message << "file:" << mFileName;
    if (m_timeline && !m_timeline->servesPlayback())
        m_timeline->recordRequestFailure(this, message);
    return nullptr;
}

std::shared_ptr<Frame> FFmpegReader::GetFrame(long long number)
{
    if (!info.has_video)
        return nullptr;
    {
        // The request takes over from a prefetch: both would move the decoder.
        QMutexLocker claim(&m_claimMutex);
        m_prefetchAbandoned = true;
        m_positioned = true;
        videoRequestFrame = number;
    }
    state.video_seek_pending = false;
    std::shared_ptr<Frame> frame = GetRealFrame(number, true);
    if (!frame) {
        qInfo() << "FFmpegReader::GetFrame frame is null";
        return frame;
    }
    m_lastSeekFrame = 0;
    frame->SetFboIdx(-1);
    if (op_type == TimelineMode)
        renderTimelinePicture(frame, number);
    else if (op_type != ThumbnailMode)
        qInfo() << "FFmpegReader::GetFrame error. op_type: " << op_type;
    return frame;
}

void FFmpegReader::renderTimelinePicture(const std::shared_ptr<Frame>& frame, long long number)
{
    if (!m_timeline) {
        qInfo() << "FFmpegReader::GetFrame error. no timeline";
        return;
    }
    GLHiddenWidget* hidden = ReaderBase::m_glhiddenwidget;
    if (frame->texture_id == 0) {
        if (!hidden || !frame->dst_data[0] || frame->dst_width == 0 || frame->dst_height == 0) {
            qInfo() << "FFmpegReader::GetFrame error dst_data is null";
            return;
        }
        if (hidden->makeCurrentOut() != 0)
            qInfo() << "FFmpegReader::GetFrame error m_glhiddenwidget->makeCurrentOut";
        frame->texture_id = hidden->load2DTextureInOut(frame->dst_width, frame->dst_height, frame->dst_data[0],
                                                       frame->dst_linesize[0]);
        hidden->doneCurrentOut();
    }
    auto currentTexture = [&]() {
        return frame->fbo_idx >= 0 ? hidden->GetTexture(frame->fbo_idx) : frame->texture_id;
    };
    const int n = static_cast<int>(number);
    dealImageAttributes(frame, currentTexture(), n, n);
    DealRealEffects(frame, currentTexture(), n, 0, 0);
    const QSize canvas = m_timeline->placement().size();
    // A crop names pixels of the decoded stream; a frame converted before the crop came is
    // smaller, and the crop pass samples it by proportion.
    const QSize picture = hasCrop() && info.width > 0 && info.height > 0 ? QSize(info.width, info.height)
                                                                          : QSize(frame->dst_width, frame->dst_height);
    adaptClip(frame, currentTexture(), canvas.width(), canvas.height(), picture.width(), picture.height(), n, n);
}

std::shared_ptr<Frame> FFmpegReader::GetAudioFrame(long long number)
{
    if (!info.has_audio)
        return nullptr;
    QMutexLocker locker(&openMutex);
    state.audio_seek_pending = false;
    audioRequestFrame = number;
    std::shared_ptr<Frame> frame = GetRealFrame(number, false);
    if (frame)
        m_lastSeekFrame = 0;
    return frame;
}
