/*
 * Turns a GrabRequest into PNG bytes with FFmpeg. grab opens the input through openInput, picks
 * the best video stream, readies its decoder through openDecoder and seeks as ffmpeg's -ss does.
 * It then lets decodeFrom decode up to the first frame at or after the time, and hands that frame
 * to encodePng, which converts it to RGB24 at the asked size and encodes it. Every FFmpeg object
 * sits in a unique_ptr with a freeing deleter, so each early return releases what was made so far.
 * Each failure sets *error and returns an empty result.
 */
#include "FrameGrabber.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "GrabRequest.h"

namespace {

struct FormatCloser
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer
{
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

FormatPtr openInput(const QString& path, QString* error)
{
    // The explicit protocol makes every name a file name ("http://x" is a file of that name);
    // the whitelist keeps the demuxer from opening anything but local files in turn.
    const QByteArray url = "file:" + path.toUtf8();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    // Options the demuxer did not use stay in the dictionary and are freed whether opening
    // succeeded or not.
    av_dict_free(&options);
    // On failure avformat_open_input frees the context itself, so the context is owned only once
    // opening has succeeded.
    if (result < 0) {
        *error = QStringLiteral("cannot open \"%1\": %2").arg(path, ffmpegError(result));
        return nullptr;
    }
    FormatPtr format(context);
    if (avformat_find_stream_info(context, nullptr) < 0) {
        *error = QStringLiteral("cannot read the streams of \"%1\"").arg(path);
        return nullptr;
    }
    return format;
}

CodecPtr openDecoder(const AVStream* stream, QString* error)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        *error = QStringLiteral("no decoder for the video stream");
        return nullptr;
    }
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
        *error = QStringLiteral("cannot set up the video decoder");
        return nullptr;
    }
    decoder->thread_count = 0; // as many as there are cores
    // Gives the decoder's frame timestamps in the stream time base, the unit decodeFrom compares
    // with its target.
    decoder->pkt_timebase = stream->time_base;
    const int result = avcodec_open2(decoder.get(), codec, nullptr);
    if (result < 0) {
        *error = QStringLiteral("cannot open the video decoder: %1").arg(ffmpegError(result));
        return nullptr;
    }
    return decoder;
}

// The first decoded frame whose time is at or after `target` (stream time base), or null.
FramePtr decodeFrom(AVFormatContext* format, int streamIndex, AVCodecContext* decoder, int64_t target,
                    QString* error)
{
    // When reading ends, at end of file or on a read error, a null packet flushes the decoder so
    // its buffered frames still come out; reaching the decoder's end after that counts as an
    // error. Packets of other streams are dropped, and each packet is unreferenced after sending
    // because the decoder keeps its own reference.
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    bool draining = false;
    for (;;) {
        if (!draining) {
            const int read = av_read_frame(format, packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder, nullptr);
            } else {
                if (packet->stream_index == streamIndex)
                    avcodec_send_packet(decoder, packet.get());
                av_packet_unref(packet.get());
            }
        }
        for (;;) {
            const int received = avcodec_receive_frame(decoder, frame.get());
            if (received == AVERROR(EAGAIN))
                break;
            if (received < 0) {
                *error = QStringLiteral("no frame at or after the seek time");
                return nullptr;
            }
            const int64_t time = frame->best_effort_timestamp;
            // A frame with no timestamp cannot be compared and is taken; earlier frames are
            // dropped. With time base 1/90000 and target 306000, a frame at 303000 is dropped and
            // one at 306000 is returned.
            if (time == AV_NOPTS_VALUE || time >= target)
                return frame;
            av_frame_unref(frame.get());
        }
    }
}

QByteArray encodePng(const AVFrame* frame, int width, int height, QString* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    CodecPtr encoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!encoder) {
        *error = QStringLiteral("no PNG encoder");
        return {};
    }
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    // avcodec_open2 needs a time base on an encoder; for one still picture any positive value
    // serves.
    encoder->time_base = AVRational{1, 25};
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) {
        *error = QStringLiteral("cannot open the PNG encoder");
        return {};
    }

    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_RGB24;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        *error = QStringLiteral("out of memory for a %1x%2 picture").arg(width).arg(height);
        return {};
    }
    // Bicubic, as ffmpeg's own scale filter does by default.
    ScalerPtr scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                    AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) {
        *error = QStringLiteral("cannot convert the decoded picture");
        return {};
    }
    // Converts the whole source height into the RGB24 picture. Width and height are taken as
    // given, so a W:H of a different shape than the video stretches it.
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, picture->data, picture->linesize);

    PacketPtr packet(av_packet_alloc());
    // The PNG encoder gives one packet per frame, so one send and one receive yield the whole
    // file.
    if (avcodec_send_frame(encoder.get(), picture.get()) < 0 || avcodec_receive_packet(encoder.get(), packet.get()) < 0) {
        *error = QStringLiteral("cannot encode the PNG");
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
}

} // namespace

QByteArray FrameGrabber::grab(const GrabRequest& request, QString* error)
{
    FormatPtr format = openInput(request.inputFile, error);
    if (!format)
        return {};
    const AVCodec* unused = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &unused, 0);
    if (streamIndex < 0) {
        *error = QStringLiteral("\"%1\" has no video stream").arg(request.inputFile);
        return {};
    }
    AVStream* stream = format->streams[streamIndex];
    CodecPtr decoder = openDecoder(stream, error);
    if (!decoder)
        return {};

    // As ffmpeg's -ss does: the time counts from the file's start, and the seek lands on the
    // key frame before it, from which the frames up to the time are decoded and dropped.
    const int64_t fileStart = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    // start_time and the seek are both in AV_TIME_BASE units (microseconds). For example, a start
    // of 1400000 and -ss 2 give 3400000.
    const int64_t seekTo = fileStart + request.seekMicroseconds;
    // With stream -1 the times are in AV_TIME_BASE units, and seekTo as the latest allowed point
    // makes the seek land at or before it. A seek time of 0 reads from the start.
    if (request.seekMicroseconds > 0)
        avformat_seek_file(format.get(), -1, INT64_MIN, seekTo, seekTo, 0);
    // The same time in the stream's own base: 3400000 µs at 1/90000 becomes 306000.
    const int64_t target = av_rescale_q(seekTo, AV_TIME_BASE_Q, stream->time_base);

    FramePtr frame = decodeFrom(format.get(), streamIndex, decoder.get(), target, error);
    if (!frame)
        return {};
    // A size of 0 keeps the decoded frame's own width or height.
    const int width = request.width > 0 ? request.width : frame->width;
    const int height = request.height > 0 ? request.height : frame->height;
    return encodePng(frame.get(), width, height, error);
}
