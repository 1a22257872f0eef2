/*
 * Writes a container file through libavformat and libavcodec. The constructor picks the container
 * from a name, SetVideoOptions and SetAudioOptions fill `info`, PrepareStreams adds and opens the
 * encoders, and Open also writes the header. WriteFrame spools frames until `cache_size` is
 * reached, then write_queued_frames converts each picture with a rotating set of swscale contexts,
 * or takes a planar picture handed in ready, then encodes and muxes it. WriteTrailer drains the
 * queues and encoders and finishes the file, and Close also closes it, frees everything and
 * refuses a later Open. Failures (without duplicates) and timings are kept under `m_statusMutex`,
 * so other threads can read them.
 */
#include "export/FFmpegWriter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QImage>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "export/PoolReadBack.h"
#include "model/Frame.h"
#include "readers/FFmpegStartup.h"
#include "readers/ReaderBase.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

QString errorText(int code)
{
    // The zero-filled buffer keeps the text terminated whatever av_strerror writes into it.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

// Whether pictures in the format are luma and chroma planes (whose colours need a matrix).
bool isYuv(AVPixelFormat format)
{
    // av_pix_fmt_desc_get gives null for an unknown format. Three or more components without the
    // RGB flag count as YUV: YUV420P passes, while RGB24 (RGB flag) and grey formats (one
    // component) do not.
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
    return description && description->nb_components >= 3 && !(description->flags & AV_PIX_FMT_FLAG_RGB);
}

// `rgba` (walked upwards when `bottomUp`) as top-down rows with one more column, a copy of the
// last one.
QImage withEdgeColumn(const QImage& rgba, bool bottomUp)
{
    // The caller passes RGBA8888, so each pixel is taken as 4 bytes. For width 3 the result has 4
    // columns: each row copies bytes 0..11, then copies bytes 8..11 (the last pixel) again into
    // bytes 12..15.
    const int width = rgba.width();
    const int height = rgba.height();
    QImage wider(width + 1, height, QImage::Format_RGBA8888);
    // A failed allocation is returned null, and the caller checks for it.
    if (wider.isNull())
        return wider;
    for (int y = 0; y < height; ++y) {
        // When `bottomUp`, output row 0 comes from the source's last row, so the copy also turns
        // the picture top-down.
        const uchar* row = rgba.constScanLine(bottomUp ? height - 1 - y : y);
        uchar* target = wider.scanLine(y);
        std::memcpy(target, row, static_cast<size_t>(width) * 4);
        std::memcpy(target + static_cast<size_t>(width) * 4, row + static_cast<size_t>(width - 1) * 4, 4);
    }
    return wider;
}

} // namespace

// The name shown in messages and the name the container is guessed from are both `formatName` when
// one is given, and otherwise the output path.
FFmpegWriter::FFmpegWriter(std::string path, GLDisplayWidget* widget, const std::string& formatName)
    : path(std::move(path))
    , display_widget(widget)
    , m_shownPath(QString::fromStdString(formatName.empty() ? this->path : formatName))
{
    // Runs before auto_detect_format, because that makes the first libav calls.
    initFFmpeg();
    auto_detect_format(formatName.empty() ? this->path : formatName);
}

FFmpegWriter::~FFmpegWriter()
{
    // Frees everything without writing a trailer; only Close finishes the file.
    release();
}

QString FFmpegWriter::pathText() const
{
    return m_shownPath;
}

void FFmpegWriter::fail(WriterFailure::Stage stage, const QString& message, int code)
{
    // A negative libav code adds its text, so fail(Header, "Cannot write x", result) records
    // "Cannot write x (…)". A code of 0 or more leaves the message as it is.
    const QString text = code < 0 ? message + QStringLiteral(" (%1)").arg(errorText(code)) : message;
    QMutexLocker lock(&m_statusMutex);
    // The writer counts as failed on every call, even when the same stage and text are already
    // listed and nothing is appended.
    m_failed = true;
    for (const WriterFailure& known : m_failures) {
        if (known.stage == stage && known.message == text)
            return;
    }
    m_failures.append(WriterFailure{stage, text});
}

bool FFmpegWriter::Failed() const
{
    return m_failed;
}

QVector<WriterFailure> FFmpegWriter::Failures() const
{
    QMutexLocker lock(&m_statusMutex);
    return m_failures;
}

ExportTimings FFmpegWriter::Timings() const
{
    QMutexLocker lock(&m_statusMutex);
    return m_timings;
}

int FFmpegWriter::EncoderThreadCount(unsigned processors)
{
    // Caps the threads at 16: 4 processors give 4, 32 give 16. A 0 from hardware_concurrency
    // passes through unchanged.
    return static_cast<int>(std::min(processors, 16u));
}

unsigned FFmpegWriter::AvailableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the CPUs this process may run on, which can be fewer than the
    // machine has. hardware_concurrency, the fallback, counts all of them and may return 0.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    return std::thread::hardware_concurrency();
}

// ---------------------------------------------------------------------------------------------
// Set-up

void FFmpegWriter::auto_detect_format(const std::string& formatName)
{
    // The string is passed as a file name, so the muxer is matched by its extension ("out.mp4"
    // gives the mp4 muxer). On failure `format_context` stays null, and PrepareStreams and
    // WriteHeader then return early.
    output_format = av_guess_format(nullptr, formatName.c_str(), nullptr);
    if (!output_format) {
        const QString name = QString::fromStdString(formatName);
        qInfo() << "FFmpegWriter::auto_detect_format error. Could not deduce output format from file extension: "
                << name;
        fail(WriterFailure::Open, QStringLiteral("No container is known for the file name %1").arg(name));
        return;
    }
    format_context = avformat_alloc_context();
    if (!format_context) {
        qInfo() << "FFmpegWriter::auto_detect_format error. Could not allocate memory for AVFormatContext: "
                << pathText();
        fail(WriterFailure::Open, QStringLiteral("Out of memory"));
        return;
    }
    format_context->oformat = output_format;
    // The muxer's default codecs; a codec named in SetVideoOptions or SetAudioOptions replaces
    // them.
    m_videoCodecId = output_format->video_codec;
    m_audioCodecId = output_format->audio_codec;
}

void FFmpegWriter::SetVideoOptions(bool has_video, std::string codec, Fraction fps, int width, int height,
                                   Fraction pixel_ratio, bool interlaced, bool top_field_first, int bit_rate)
{
    // An unknown codec name returns before anything else is applied, so fps, size and rates keep
    // their earlier values.
    if (!codec.empty()) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(codec.c_str());
        if (!encoder) {
            qInfo() << "FFmpegWriter::SetVideoOptions error. A valid video codec could not be found for this file. "
                       "path: "
                    << pathText();
            fail(WriterFailure::Open,
                 QStringLiteral("No video encoder is called %1").arg(QString::fromStdString(codec)));
            return;
        }
        info.video_codec_name = encoder->name;
        m_videoCodecId = encoder->id;
    }
    // Each value is taken only when plausible (positive fps, size and pixel ratio, a bit rate of
    // at least 1000). Otherwise `info` keeps what it had. The time base is the inverse of the
    // rate: 30000/1001 fps gives 1001/30000.
    if (fps.num > 0) {
        info.fps = fps;
        info.video_timebase = Fraction(fps.den, fps.num);
    }
    if (width > 0)
        info.width = width;
    if (height > 0)
        info.height = height;
    if (pixel_ratio.num > 0)
        info.pixel_ratio = pixel_ratio;
    if (bit_rate >= 1000)
        info.video_bit_rate = bit_rate;
    info.interlaced = interlaced;
    info.top_field_first = top_field_first;
    // Computed from the size and pixel ratio now in `info`. For example 1920 × 1080 with pixels of
    // 1/1 gives 1920/1080, which reduces to 16/9.
    info.display_ratio =
        Fraction(info.width * info.pixel_ratio.num, info.height * info.pixel_ratio.den);
    info.display_ratio.Reduce();
    // add_video_stream reads `info`, so this must run before PrepareStreams.
    info.has_video = has_video;
}

void FFmpegWriter::SetAudioOptions(bool has_audio, std::string codec, int sample_rate, int channels,
                                   ChannelLayout channel_layout, int bit_rate)
{
    if (!codec.empty()) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(codec.c_str());
        if (!encoder) {
            qInfo() << "FFmpegWriter::SetAudioOptions error. A valid audio codec could not be found for this file "
                       "path: "
                    << pathText();
            fail(WriterFailure::Open,
                 QStringLiteral("No audio encoder is called %1").arg(QString::fromStdString(codec)));
            return;
        }
        info.audio_codec_name = encoder->name;
        m_audioCodecId = encoder->id;
    }
    // Rates below 8000 and non-positive channel counts keep the earlier value. The layout,
    // however, is always replaced.
    if (sample_rate >= 8000)
        info.sample_rate = sample_rate;
    if (channels > 0)
        info.channels = channels;
    if (bit_rate >= 1000)
        info.audio_bit_rate = bit_rate;
    info.channel_layout = channel_layout;
    // The source rate and channel count are seeded only while still 0, so they keep the first
    // values set.
    if (source_sample_rate == 0)
        source_sample_rate = info.sample_rate;
    if (source_channels == 0)
        source_channels = info.channels;
    info.has_audio = has_audio;
}

void FFmpegWriter::SetOption(StreamType stream, std::string name, std::string value)
{
    AVCodecContext* codec = nullptr;
    // The codec context exists only after PrepareStreams has added the stream, so earlier calls
    // are only logged.
    if (info.has_video && stream == STREAM_VIDEO && video_stream)
        codec = video_codec_ctx;
    else if (info.has_audio && stream == STREAM_AUDIO && audio_stream)
        codec = audio_codec_ctx;
    if (!codec) {
        qInfo() << "FFmpegWriter::SetOption error. The stream was not found. Be sure to call PrepareStreams() first. "
                   "path: "
                << pathText();
        return;
    }
    static const char* const kGeneral[] = {"g",     "qmin",    "qmax",   "max_b_frames", "mb_decision", "level",
                                           "profile", "slices", "rc_min_rate", "rc_max_rate", "rc_buffer_size"};
    const bool general = std::any_of(std::begin(kGeneral), std::end(kGeneral),
                                     [&](const char* known) { return name == known; });
    // A name outside the general list must be one of the encoder's private options. Those are set
    // as strings through av_opt_set in the final branch.
    const bool isPrivate = codec->priv_data && av_opt_find(codec->priv_data, name.c_str(), nullptr, 0, 0);
    if (!general && !isPrivate) {
        qInfo() << "FFmpegWriter::SetOption error. The option is not valid for this codec. path: " << pathText();
        return;
    }
    // Parsed in base 10. Text that is not a number gives 0, and everything except the two rate
    // limits is cut to int.
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    const int integer = static_cast<int>(number);
    if (name == "g")
        codec->gop_size = integer;
    else if (name == "qmin")
        codec->qmin = integer;
    else if (name == "qmax")
        codec->qmax = integer;
    else if (name == "max_b_frames")
        codec->max_b_frames = integer;
    else if (name == "mb_decision")
        codec->mb_decision = integer;
    else if (name == "level")
        codec->level = integer;
    else if (name == "profile")
        codec->profile = integer;
    else if (name == "slices")
        codec->slices = integer;
    else if (name == "rc_min_rate")
        codec->rc_min_rate = number;
    else if (name == "rc_max_rate")
        codec->rc_max_rate = number;
    else if (name == "rc_buffer_size")
        codec->rc_buffer_size = integer;
    else
        av_opt_set(codec->priv_data, name.c_str(), value.c_str(), 0);
}

void FFmpegWriter::PrepareStreams()
{
    if (!info.has_audio && !info.has_video) {
        qInfo() << "FFmpegWriter::PrepareStreams error. No video or audio options have been set.  You must set "
                   "has_video or has_audio (or both). path: "
                << pathText();
        fail(WriterFailure::Open, QStringLiteral("Neither video nor audio was asked for"));
        return;
    }
    // A container that could not be guessed has already recorded its failure in
    // auto_detect_format.
    if (!format_context)
        return;
    // Streams are added first, then opened. Each open needs the codec context its add step
    // allocated.
    initialize_streams();
    if (info.has_video && video_stream)
        open_video();
    if (info.has_audio && audio_stream)
        open_audio();
    // Set even when opening failed, because the failures are recorded and Open must not prepare
    // twice.
    streams_prepared = true;
}

void FFmpegWriter::initialize_streams()
{
    // Cleared first, so a kind that was not asked for, or that failed, leaves its pointer null.
    // Everything after tests these pointers.
    video_stream = nullptr;
    audio_stream = nullptr;
    const QString container = QString::fromUtf8(output_format->name);
    if (info.has_video) {
        // The container's default codec decides only whether it can hold video. The encoder itself
        // is looked up by the name stored in `info`.
        if (m_videoCodecId != AV_CODEC_ID_NONE)
            add_video_stream();
        else
            fail(WriterFailure::Open, QStringLiteral("The container %1 holds no video").arg(container));
    }
    if (info.has_audio) {
        if (m_audioCodecId != AV_CODEC_ID_NONE)
            add_audio_stream();
        else
            fail(WriterFailure::Open, QStringLiteral("The container %1 holds no audio").arg(container));
    }
}

void FFmpegWriter::add_video_stream()
{
    // An empty `video_codec_name` (no codec named in SetVideoOptions) finds no encoder and records
    // "No video encoder was chosen".
    const AVCodec* encoder = avcodec_find_encoder_by_name(info.video_codec_name.c_str());
    if (!encoder) {
        qInfo() << "FFmpegWriter::add_video_stream error. A valid video codec could not be found for this file. path: "
                << pathText();
        fail(WriterFailure::Open, QStringLiteral("No video encoder was chosen"));
        return;
    }
    AVStream* stream = avformat_new_stream(format_context, nullptr);
    AVCodecContext* codec = stream ? avcodec_alloc_context3(encoder) : nullptr;
    if (!codec) {
        qInfo() << "FFmpegWriter::add_video_stream error. Could not allocate memory for the video stream. path: "
                << pathText();
        fail(WriterFailure::Open, QStringLiteral("Out of memory for the video stream"));
        return;
    }
    codec->codec_id = encoder->id;
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    // Defaults that SetOption can override: quantiser 2..30, a key frame every 12, and up to 10
    // B-frames (2 for MPEG-2). open_video later removes the B-frames for all other encoders except
    // MPEG-1 and MPEG-4.
    codec->qmin = 2;
    codec->qmax = 30;
    codec->bit_rate = info.video_bit_rate;
    codec->width = info.width;
    codec->height = info.height;
    codec->time_base = AVRational{info.video_timebase.num, info.video_timebase.den};
    codec->framerate = AVRational{info.fps.num, info.fps.den};
    codec->gop_size = 12;
    codec->max_b_frames = 10;
    if (encoder->id == AV_CODEC_ID_MPEG2VIDEO)
        codec->max_b_frames = 2;
    if (encoder->id == AV_CODEC_ID_MPEG1VIDEO)
        codec->mb_decision = FF_MB_DECISION_RD;
    // x264's quantiser runs to 51: capped at 30, detailed pictures at the small devices' rates
    // came out a third larger than the rate asked for (and than the size the pages estimate).
    if (std::strcmp(encoder->name, "libx264") == 0)
        codec->qmax = 51;
    // VP8's default speed (cpu-used 1) encoded 720p at a few frames a second; 4 keeps the rate
    // and most of the picture at several times the speed.
    if (encoder->id == AV_CODEC_ID_VP8 && codec->priv_data)
        av_opt_set_int(codec->priv_data, "cpu-used", 4, 0);
    // Containers that want the codec's set-up data in their header need the encoder to produce it
    // as global extradata.
    if (output_format->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Takes the first pixel format the encoder lists. Without a list, raw video gets RGB24 and any
    // other encoder YUV420P.
    if (encoder->pix_fmts)
        codec->pix_fmt = encoder->pix_fmts[0];
    else if (codec->pix_fmt == AV_PIX_FMT_NONE)
        codec->pix_fmt = m_videoCodecId == AV_CODEC_ID_RAWVIDEO ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
    // Only a starting value: avformat_write_header may change the stream's time base, which is why
    // encode rescales every packet.
    stream->time_base = codec->time_base;
    video_stream = stream;
    video_codec_ctx = codec;
}

void FFmpegWriter::open_video()
{
    AVCodecContext* codec = video_codec_ctx;
    // Frame threads for the encoder, from the processors this process may use, capped at 16.
    codec->thread_count = EncoderThreadCount(AvailableProcessors());
    // Set by avcodec_alloc_context3 in add_video_stream.
    const AVCodec* encoder = codec->codec;
    if (!encoder) {
        qInfo() << "FFmpegWriter::open_video. error. Could not find codec. path: " << pathText();
        fail(WriterFailure::Open, QStringLiteral("The video encoder is missing"));
        return;
    }
    // B-frames only where the encoder's output is known to mux well with them.
    if (codec->max_b_frames != 0 && encoder->id != AV_CODEC_ID_MPEG1VIDEO && encoder->id != AV_CODEC_ID_MPEG2VIDEO
        && encoder->id != AV_CODEC_ID_MPEG4)
        codec->max_b_frames = 0;
    // A YUV encoder gets pictures converted with BT.601's matrix, by the scaler's default and by
    // the GPU conversion alike: the stream says so, or players would take BT.709 for HD sizes.
    const bool defaultConversion = codec->colorspace == AVCOL_SPC_UNSPECIFIED;
    // Only an unspecified colour space is filled in, and only for YUV formats; RGB output stays
    // untagged.
    if (defaultConversion && isYuv(codec->pix_fmt))
        codec->colorspace = AVCOL_SPC_SMPTE170M;
    // The stream parameters are copied only after opening, so they include the extradata the
    // encoder created while opening.
    int result = avcodec_open2(codec, encoder, nullptr);
    if (result >= 0)
        result = avcodec_parameters_from_context(video_stream->codecpar, codec);
    if (result < 0) {
        qInfo() << "FFmpegWriter::open_video. error. Could not open codec. path: " << pathText();
        fail(WriterFailure::Open,
             QStringLiteral("The video encoder %1 could not be opened").arg(QString::fromUtf8(encoder->name)), result);
        return;
    }
    // The GPU converts as the scaler does by default (BT.601, limited range); an encoder that was
    // asked for another conversion gets the scaler's pictures.
    if (codec->pix_fmt == AV_PIX_FMT_YUV420P && defaultConversion && codec->color_range != AVCOL_RANGE_JPEG) {
        // Only YUV420P with the default matrix and limited range gets a planar size. Otherwise it
        // stays 0 × 0, which release also sets, so the three-argument WriteFrame rejects GPU
        // pictures.
        m_planarWidth = info.width;
        m_planarHeight = info.height;
    }
}

void FFmpegWriter::Open()
{
    // A writer can be opened once: Close sets `m_closed`, and its streams and file are gone by
    // then.
    if (m_closed) {
        qInfo() << "FFmpegWriter::Open error. The writer was closed and cannot be opened again. path: " << pathText();
        fail(WriterFailure::Open, QStringLiteral("The writer was closed before"));
        return;
    }
    // Set before preparing, so IsOpen is true even when set-up failed. WriteFrame then returns at
    // its header check.
    is_open = true;
    if (!streams_prepared)
        PrepareStreams();
    if (!header_written)
        WriteHeader();
}

void FFmpegWriter::WriteHeader()
{
    if (!info.has_audio && !info.has_video) {
        qInfo() << "FFmpegWriter::WriteHeader error. No video or audio options have been set.  You must set "
                   "has_video or has_audio (or both). path: "
                << pathText();
        fail(WriterFailure::Header, QStringLiteral("Neither video nor audio was asked for"));
        return;
    }
    if (!format_context || header_written)
        return;
    // Muxers flagged AVFMT_NOFILE do their own output. An already-open `pb` is kept.
    if (!(output_format->flags & AVFMT_NOFILE) && !format_context->pb) {
        const int result = avio_open(&format_context->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            qInfo() << "FFmpegWriter::WriteHeader error. Could not open or write file. path: " << pathText();
            fail(WriterFailure::Header, QStringLiteral("Cannot write %1").arg(pathText()), result);
            return;
        }
    }
    // Replaces any earlier URL with a libav copy of the path, freeing the old one.
    av_freep(&format_context->url);
    format_context->url = av_strdup(path.c_str());
    const int result = avformat_write_header(format_context, nullptr);
    if (result < 0) {
        qInfo() << "FFmpegWriter::WriteHeader error. Could not write the header. path: " << pathText();
        fail(WriterFailure::Header,
             QStringLiteral("The container cannot hold these streams or cannot be written"), result);
        return;
    }
    // Set only on success. WriteFrame and WriteTrailer rely on this flag to know whether there is
    // a file to write into.
    header_written = true;
}

bool FFmpegWriter::IsOpen()
{
    return is_open;
}

void FFmpegWriter::OutputStreamInfo()
{
    if (format_context)
        av_dump_format(format_context, 0, path.c_str(), 1);
}

int64_t FFmpegWriter::videoFrameDuration() const
{
    // One frame at the output rate, in the codec's time base. 30000/1001 fps with time base
    // 1001/30000 gives 1, and 25 fps with a time base of 1/90000 gives 3600. Needs
    // `video_codec_ctx`.
    return av_rescale_q(1, AVRational{info.fps.den, info.fps.num}, video_codec_ctx->time_base);
}

bool FFmpegWriter::videoReady() const
{
    // avcodec_is_open is false after a failed open, so every video step is skipped for an encoder
    // that never opened.
    return info.has_video && video_stream && video_codec_ctx && avcodec_is_open(video_codec_ctx);
}

// ---------------------------------------------------------------------------------------------
// Frames

void FFmpegWriter::WriteFrame(std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio)
{
    if (!is_open) {
        qInfo() << "FFmpegWriter::WriteFrame error. The FFmpegWriter is closed.  Call Open() before calling this "
                   "method. path: "
                << pathText();
        return;
    }
    // Set-up failed (and was recorded): there is no file to write into.
    if (!header_written || trailer_written)
        return;
    // Frames are spooled only for streams that exist, and null frames are ignored.
    if (info.has_video && video_stream && video)
        spooled_video.push_back(video);
    if (info.has_audio && audio_stream && audio)
        spooled_audio.push_back(audio);
    const size_t cacheSize = static_cast<size_t>(cache_size);
    // With `cache_size` 8, the eighth spooled video frame (or audio frame) sends every spooled
    // frame of both kinds to the encoders.
    if (spooled_video.size() == cacheSize || spooled_audio.size() == cacheSize) {
        // Waits in 250 ms steps while `is_writing` shows a write of queued frames in progress.
        while (is_writing)
            QThread::msleep(250);
        write_queued_frames();
    }
    // Kept after writing, whether or not this call wrote anything.
    last_video_frame = std::move(video);
    last_audio_frame = std::move(audio);
}

QSize FFmpegWriter::PlanarPictureSize() const
{
    return QSize(m_planarWidth, m_planarHeight);
}

void FFmpegWriter::WriteFrame(std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio,
                              std::shared_ptr<const AVFrame> picture)
{
    // A picture is taken only while the file accepts frames and the video encoder is open.
    // Otherwise the call falls through to the plain WriteFrame.
    if (video && picture && is_open && header_written && !trailer_written && videoReady()) {
        const QSize size = PlanarPictureSize();
        // Must be YUV420P of exactly PlanarPictureSize. A mismatch is recorded, and the frame then
        // goes through the scaler like any other.
        if (picture->format != AV_PIX_FMT_YUV420P || picture->width != size.width()
            || picture->height != size.height()) {
            fail(WriterFailure::Encode, QStringLiteral("A picture of %1 x %2 in another form than the encoder's "
                                                       "reached the writer")
                                            .arg(picture->width)
                                            .arg(picture->height));
        } else if (AVFrame* ready = av_frame_clone(picture.get())) {
            // Shares the planes: nothing writes to a picture once it is handed over.
            add_avframe(video, ready);
        } else {
            fail(WriterFailure::Encode, QStringLiteral("Out of memory for a picture"));
        }
    }
    WriteFrame(std::move(video), std::move(audio));
}

void FFmpegWriter::WriteFrame(ReaderBase* reader, qint64 start, qint64 last)
{
    if (!reader)
        return;
    for (qint64 number = start; number <= last; ++number) {
        std::shared_ptr<Frame> frame = reader->GetFrame(number);
        // Frames without a positive number or without a pool entry have no rendered picture to
        // read, and are skipped.
        if (!frame || frame->number <= 0 || frame->fbo_idx < 0)
            continue;
        GLHiddenWidget* hidden = frame->m_glhiddenwidget;
        if (!hidden && display_widget)
            hidden = display_widget->m_shareWidget;
        // A non-zero return means the context could not be taken, and the frame is skipped
        // unwritten.
        if (!hidden || hidden->makeCurrentOut() != 0)
            continue;
        // Reads the pool entry while the context is current, and releases it before writing.
        QImage picture = PoolReadBack::read(*hidden, frame->fbo_idx);
        hidden->doneCurrentOut();
        frame->AddImage(std::make_shared<QImage>(std::move(picture)));
        WriteFrame(frame, reader->GetAudioFrame(number));
    }
}

void FFmpegWriter::write_queued_frames()
{
    is_writing = true;
    // The spools are emptied into the queues, so frames arriving from now on start a new spool.
    queued_video.insert(queued_video.end(), spooled_video.begin(), spooled_video.end());
    spooled_video.clear();
    queued_audio.insert(queued_audio.end(), spooled_audio.begin(), spooled_audio.end());
    spooled_audio.clear();

    // Sound first: the muxer interleaves by time stamp, and the picture of this frame is late
    // anyway by the encoder's delay.
    if (info.has_audio && audio_stream && !queued_audio.empty())
        write_audio_packets(false);
    // Audio frames are dropped here whether or not an audio stream took them.
    queued_audio.clear();

    // First pass: converts every queued picture, or keeps one handed over planar. A frame whose
    // picture failed to convert has no entry, and the second pass skips it.
    while (!queued_video.empty()) {
        std::shared_ptr<Frame> frame = std::move(queued_video.front());
        queued_video.pop_front();
        processed_video.push_back(frame);
        if (videoReady())
            process_video_packet(frame);
    }
    bool failed = false;
    // Second pass: encodes in queue order, which is also the order of the time stamps, since
    // write_video_packet advances the counter for each picture it encodes.
    while (!processed_video.empty()) {
        std::shared_ptr<Frame> frame = std::move(processed_video.front());
        processed_video.pop_front();
        if (!videoReady())
            continue;
        finished_video.push_back(frame);
        const auto found = converted_pictures.find(frame);
        if (found != converted_pictures.end() && !write_video_packet(frame, found->second))
            failed = true;
    }
    // Third pass: frees the converted picture of every frame that was encoded.
    while (!finished_video.empty()) {
        const auto found = converted_pictures.find(finished_video.front());
        if (found != converted_pictures.end()) {
            av_frame_free(&found->second);
            converted_pictures.erase(found);
        }
        finished_video.pop_front();
    }
    is_writing = false;
    // A mux failure was already recorded by encode; here it is only logged.
    if (failed)
        qInfo() << "FFmpegWriter::write_queued_frames error. Error while writing raw video frame";
}

void FFmpegWriter::process_video_packet(std::shared_ptr<Frame> frame)
{
    // A picture handed over in the encoder's form needs no conversion.
    if (!frame || converted_pictures.count(frame) != 0)
        return;
    const std::shared_ptr<QImage> image = frame->GetImage();
    if (!image || image->isNull())
        return;
    // The scaler reads the picture as RGBA rows of its own size, whatever the canvas.
    QImage rgba = image->format() == QImage::Format_RGBA8888 ? *image : image->convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width();
    const int height = rgba.height();
    // A 1 × 1 picture is skipped and gets no video packet.
    if (width == 1 && height == 1)
        return;
    // The scaler takes the pixels of a row in pairs for the chroma, reading one past the end of
    // a row of odd width (past the picture's end on its last row). Such a picture gets a column
    // repeating its edge, as the GPU's conversion repeats it.
    bool bottomUp = frame->image_bottom_up;
    // Width 1281, for example, becomes 1282 columns. Because withEdgeColumn also turns bottom-up
    // rows top-down, the flag is cleared after it.
    if (width % 2 != 0) {
        rgba = withEdgeColumn(rgba, bottomUp);
        bottomUp = false;
        if (rgba.isNull()) {
            fail(WriterFailure::Encode, QStringLiteral("A picture could not be converted for the encoder"),
                 AVERROR(ENOMEM));
            return;
        }
    }
    QElapsedTimer timer;
    timer.start();
    // The scalers are built for one source size. A picture of another size rebuilds the whole set,
    // since the output size (`info` width and height) stays fixed.
    if (scalers.empty() || width != m_scalerWidth || height != m_scalerHeight) {
        RemoveScalers();
        InitScalers(width, height);
    }
    // Round robin over `scaler_count` contexts. An entry whose init failed is null, and the
    // picture is then dropped without a new failure being recorded.
    SwsContext* scaler = scalers[static_cast<size_t>(scaler_position)];
    scaler_position = (scaler_position + 1) % scaler_count;
    if (!scaler)
        return;
    AVFrame* picture = allocate_avframe(video_codec_ctx->pix_fmt, info.width, info.height);
    if (!picture)
        return;
    // The scaler takes the picture through a frame that borrows the rows (threaded scaling
    // works on frames); rows read back bottom-up are walked upwards instead of being copied.
    AVFrame* source = av_frame_alloc();
    const size_t bytes = static_cast<size_t>(rgba.sizeInBytes());
    // Borrows the QImage's memory with a no-op free: `rgba` owns the pixels and outlives `source`,
    // which is freed below before this method returns.
    AVBufferRef* borrowed = source ? av_buffer_create(const_cast<uint8_t*>(rgba.constBits()), bytes,
                                                      [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY)
                                   : nullptr;
    int result = AVERROR(ENOMEM);
    if (borrowed) {
        source->buf[0] = borrowed;
        source->format = AV_PIX_FMT_RGBA;
        source->width = width;
        source->height = height;
        const int stride = static_cast<int>(rgba.bytesPerLine());
        if (bottomUp) {
            // With a negative line size starting at the last row, the scaler walks the rows
            // upwards, so bottom-up read-backs reach the encoder upright without a copy.
            source->data[0] = const_cast<uint8_t*>(rgba.constScanLine(height - 1));
            source->linesize[0] = -stride;
        } else {
            source->data[0] = const_cast<uint8_t*>(rgba.constBits());
            source->linesize[0] = stride;
        }
        result = sws_scale_frame(scaler, picture, source);
    }
    av_frame_free(&source);
    if (result < 0) {
        fail(WriterFailure::Encode, QStringLiteral("A picture could not be converted for the encoder"), result);
        av_frame_free(&picture);
        return;
    }
    // The writer now owns `picture`; it is freed once its frame is encoded, or by release.
    add_avframe(frame, picture);
    QMutexLocker lock(&m_statusMutex);
    m_timings.convert += secondsSince(timer);
}

void FFmpegWriter::InitScalers(int width, int height)
{
    const int threads = EncoderThreadCount(AvailableProcessors());
    // Every context gets the same settings. A failed init leaves a null entry in place, so the
    // round-robin indices still line up.
    for (int i = 0; i < scaler_count; ++i) {
        SwsContext* scaler = sws_alloc_context();
        if (scaler) {
            av_opt_set_int(scaler, "srcw", width, 0);
            av_opt_set_int(scaler, "srch", height, 0);
            av_opt_set_int(scaler, "src_format", AV_PIX_FMT_RGBA, 0);
            av_opt_set_int(scaler, "dstw", info.width, 0);
            av_opt_set_int(scaler, "dsth", info.height, 0);
            av_opt_set_int(scaler, "dst_format", video_codec_ctx->pix_fmt, 0);
            av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
            av_opt_set_int(scaler, "threads", threads, 0);
            if (sws_init_context(scaler, nullptr, nullptr) < 0)
                sws_freeContext(std::exchange(scaler, nullptr));
        }
        scalers.push_back(scaler);
    }
    // Only the first context's failure is recorded.
    if (!scalers.front()) {
        qInfo() << "FFmpegWriter::InitScalers error. Cannot convert the pictures. path: " << pathText();
        fail(WriterFailure::Encode, QStringLiteral("Pictures of %1 x %2 cannot be converted for the encoder")
                                        .arg(width)
                                        .arg(height));
    }
    // Recorded even after a failure, so a failed set is not rebuilt until the source size changes.
    m_scalerWidth = width;
    m_scalerHeight = height;
}

void FFmpegWriter::RemoveScalers()
{
    for (SwsContext* scaler : scalers)
        sws_freeContext(scaler);
    scalers.clear();
    // The new set starts at its first context.
    scaler_position = 0;
}

AVFrame* FFmpegWriter::allocate_avframe(int pixelFormat, int width, int height)
{
    AVFrame* picture = av_frame_alloc();
    if (!picture) {
        qInfo() << "FFmpegWriter::allocate_avframe error. Could not allocate AVFrame. " << pathText();
        return nullptr;
    }
    picture->format = pixelFormat;
    picture->width = width;
    picture->height = height;
    // Alignment 0 lets libav choose the line alignment. The caller owns the returned frame and
    // must free it.
    if (av_frame_get_buffer(picture, 0) < 0) {
        qInfo() << "FFmpegWriter::allocate_avframe error. Could not allocate AVFrame. " << pathText();
        av_frame_free(&picture);
        return nullptr;
    }
    return picture;
}

void FFmpegWriter::add_avframe(std::shared_ptr<Frame> frame, AVFrame* picture)
{
    // The first picture stored for a Frame is kept, and a later one for the same Frame is freed.
    // Keys compare by pointer, so only the same Frame object counts as a duplicate.
    if (converted_pictures.count(frame) != 0) {
        av_frame_free(&picture);
        return;
    }
    converted_pictures.emplace(std::move(frame), picture);
}

bool FFmpegWriter::write_video_packet(std::shared_ptr<Frame>, AVFrame* picture)
{
    // Advanced before use: the first picture carries one frame's duration, not 0.
    video_pts_counter += videoFrameDuration();
    // With a duration of 1, the pictures get time stamps 1, 2, 3 and so on.
    picture->pts = video_pts_counter;
    QElapsedTimer timer;
    timer.start();
    const bool written = encode(video_codec_ctx, video_stream, picture, videoFrameDuration());
    QMutexLocker lock(&m_statusMutex);
    m_timings.encode += secondsSince(timer);
    return written;
}

bool FFmpegWriter::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, int64_t packetDuration)
{
    // A null frame asks the encoder to drain, which is how flush_encoders ends each stream.
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
        // A second drain request is harmless; anything else is a refused frame.
        if (result != AVERROR_EOF)
            fail(WriterFailure::Encode,
                 QStringLiteral("The %1 encoder refused a frame").arg(QString::fromUtf8(codec->codec->name)), result);
        // The return value reports muxing only. A refused frame is recorded, but does not count as
        // a write failure.
        return true;
    }
    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        fail(WriterFailure::Encode, QStringLiteral("Out of memory for a packet"));
        return true;
    }
    bool muxed = true;
    // Collects every packet the encoder has ready. EAGAIN means it needs more input, and EOF means
    // a drain has finished.
    for (;;) {
        result = avcodec_receive_packet(codec, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0) {
            fail(WriterFailure::Encode,
                 QStringLiteral("The %1 encoder failed").arg(QString::fromUtf8(codec->codec->name)), result);
            break;
        }
        // Without a duration the muxer gives the last picture none, and MP4's edit list then
        // leaves it out.
        if (packet->duration <= 0)
            packet->duration = packetDuration;
        // Pts 3 at 1/25, for a stream time base of 1/12800, becomes 1536.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO)
            packet->flags |= AV_PKT_FLAG_KEY;
        // Writing continues after a mux failure, so the encoder's remaining packets are still
        // taken out.
        result = av_interleaved_write_frame(format_context, packet);
        if (result < 0) {
            fail(WriterFailure::Mux, QStringLiteral("A packet could not be written to %1").arg(pathText()), result);
            muxed = false;
        }
    }
    av_packet_free(&packet);
    return muxed;
}

// ---------------------------------------------------------------------------------------------
// Sound

// ---------------------------------------------------------------------------------------------
// Finishing

void FFmpegWriter::flush_encoders()
{
    // Each encoder is drained on its own: an encoder without delay (PCM) must not keep the
    // other one's last packets from being written.
    if (videoReady()) {
        QElapsedTimer timer;
        timer.start();
        // Only the video drain adds to the encode timing.
        encode(video_codec_ctx, video_stream, nullptr, videoFrameDuration());
        QMutexLocker lock(&m_statusMutex);
        m_timings.encode += secondsSince(timer);
    }
    if (audioReady())
        encode(audio_codec_ctx, audio_stream, nullptr, 0);
}

void FFmpegWriter::WriteTrailer()
{
    // Finishing happens once; Close relies on this flag to skip it.
    if (trailer_written)
        return;
    if (header_written) {
        // Order matters: spooled frames first, then the last sound, then the encoders' delayed
        // packets. Only after all of them does the trailer close the container's indexes.
        write_queued_frames();
        if (audioReady())
            write_audio_packets(true);
        flush_encoders();
        const int result = av_write_trailer(format_context);
        if (result < 0)
            fail(WriterFailure::Trailer, QStringLiteral("%1 could not be finished").arg(pathText()), result);
    }
    // Set even when no header was written, so WriteFrame stops accepting frames and Close does not
    // try again.
    trailer_written = true;
}

void FFmpegWriter::Close()
{
    // Without a container context only `is_open` is cleared; `m_closed` stays false.
    if (!format_context) {
        is_open = false;
        return;
    }
    if (!trailer_written)
        WriteTrailer();
    if (format_context->pb && !(output_format->flags & AVFMT_NOFILE)) {
        const int result = avio_closep(&format_context->pb);
        if (result < 0)
            fail(WriterFailure::Trailer, QStringLiteral("%1 could not be finished").arg(pathText()), result);
    }
    // Frees the codecs, scalers, queued frames and container. The flags below are then reset, and
    // `m_closed` blocks a new Open.
    release();
    video_pts_counter = 0;
    audio_pts_counter = 0;
    is_open = false;
    streams_prepared = false;
    header_written = false;
    trailer_written = false;
    m_closed = true;
}

void FFmpegWriter::freeConvertedPictures()
{
    // The writer owns these frames, from process_video_packet or from the clones made in
    // WriteFrame.
    for (auto& entry : converted_pictures)
        av_frame_free(&entry.second);
    converted_pictures.clear();
}

void FFmpegWriter::release()
{
    // Zeroed first, so PlanarPictureSize reports no planar form once the encoder is gone.
    m_planarWidth = 0;
    m_planarHeight = 0;
    // avcodec_free_context nulls the pointer, so a second release from the destructor after Close
    // frees nothing twice.
    avcodec_free_context(&video_codec_ctx);
    close_audio();
    RemoveScalers();
    freeConvertedPictures();
    spooled_audio.clear();
    spooled_video.clear();
    queued_audio.clear();
    queued_video.clear();
    processed_video.clear();
    finished_video.clear();
    if (format_context) {
        // Reached without Close (from the destructor), this closes the file without a trailer.
        // After Close, `pb` is already null.
        if (!(output_format->flags & AVFMT_NOFILE))
            avio_closep(&format_context->pb);
        avformat_free_context(format_context);
        // Nulled, so a later release or Close sees the context as gone.
        format_context = nullptr;
    }
    video_stream = nullptr;
    audio_stream = nullptr;
}
