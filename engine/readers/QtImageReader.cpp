/*
 * Decodes one picture file with FFmpeg into an RGBA buffer and serves it as frames. Open() runs
 * getImageData, which opens the file through openLocalInput under the GUI-thread time limit and
 * decodes the first picture of the best video stream, refusing pictures over kMaxPixels. It then
 * applies the file's orientation, picks a target size from SizeRules and converts into dst_data
 * with swscale. Open() describes the result as a one-day still at 30 fps. GetFrame either hands
 * out the buffer (op_type 1) or uploads it once as a texture and runs the attribute, effect and
 * placement passes (op_type 0), keeping the drawn layer for reuse while its key holds.
 */
#include "readers/QtImageReader.h"

#include <QByteArray>
#include <QDebug>
#include <QImage>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "model/Frame.h"
#include "model/ObjectRegistry.h"
#include "model/PictureOrientation.h"
#include "model/Timeline.h"
#include "readers/FFmpegStartup.h"
#include "readers/InputInterrupt.h"
#include "readers/LocalInput.h"
#include "render/GLHiddenWidget.h"

namespace {

// Returned for every "no usable picture" case, including a picture over the limit and one whose
// size or format changed while decoding.
constexpr int kNoUsableStream = -3;
// Seconds in a day, used as the still's duration.
constexpr float kOneDay = 86400.0f;

// Everything one decode holds; released on every way out.
struct DecodeSession {
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // Every free call accepts a member that is still null, so the session can end at any step of
    // getImageData.
    ~DecodeSession()
    {
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        av_frame_free(&frame);
        avformat_close_input(&input);
    }
};

// Set by the decoder's buffer callback when it refused a picture above the pixel limit.
struct PictureGuard {
    bool refused = false;
    int width = 0;
    int height = 0;
};

// Refuses the picture buffer of a picture above the limit, so such a picture is never
// allocated; the refusal surfaces as a decoding error that the caller recognises by the guard.
int guardedGetBuffer(AVCodecContext* context, AVFrame* frame, int flags)
{
    // Returning an error fails the decode before any allocation; the caller sees guard.refused
    // through decoder->opaque, which getImageData points at its local guard.
    if (QtImageReader::exceedsPixelLimit(frame->width, frame->height)) {
        auto* guard = static_cast<PictureGuard*>(context->opaque);
        guard->refused = true;
        guard->width = frame->width;
        guard->height = frame->height;
        return AVERROR(EINVAL);
    }
    return avcodec_default_get_buffer2(context, frame, flags);
}

// The stream probe decodes a picture to learn its size and format: keep it from allocating
// pictures above the limit too. One option set per stream, to be freed by the caller.
std::vector<AVDictionary*> probeOptions(const AVFormatContext* input)
{
    std::vector<AVDictionary*> options(input->nb_streams, nullptr);
    for (AVDictionary*& entry : options)
        av_dict_set_int(&entry, "max_pixels", QtImageReader::kMaxPixels, 0);
    return options;
}

int logTooLarge(int width, int height)
{
    qInfo() << "QtImageReader::getImageData error. Picture too large: " << width << "x" << height
            << " pixels limit: " << QtImageReader::kMaxPixels;
    return kNoUsableStream;
}

int logNoStream()
{
    qInfo() << "QtImageReader::getImageData error. Could not find audio or video stream in the input";
    return kNoUsableStream;
}

const char* formatName(int format)
{
    const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(format));
    return name ? name : "none";
}

// An RGBA picture buffer freed when it goes.
struct RgbaBuffer {
    uint8_t* data[4] = {nullptr, nullptr, nullptr, nullptr};
    int linesize[4] = {0, 0, 0, 0};

    ~RgbaBuffer() { av_freep(&data[0]); }
};

// Rows are rounded up to 8 pixels and 32 bytes: swscale's vector converters write whole groups
// of 8 pixels and leave the last columns of a narrower row unwritten. The allocated byte count,
// or FFmpeg's negative code with the planes left empty.
int allocateRgba(uint8_t* data[4], int linesize[4], QSize size)
{
    const int allocated = av_image_alloc(data, linesize, size.width(), size.height(), AV_PIX_FMT_RGBA, 32);
    if (allocated < 0) {
        // Planes are cleared on failure so the caller never holds pointers from a failed
        // allocation.
        std::fill(data, data + 4, nullptr);
        std::fill(linesize, linesize + 4, 0);
    }
    return allocated;
}

QSize canvasOf(Timeline* timeline)
{
    // Without a timeline the size is invalid, which targetSize treats as having no canvas.
    return timeline ? QSize(timeline->maxWidth, timeline->maxHeight) : QSize();
}

} // namespace

QtImageReader::QtImageReader()
    : dst_pix_fmt(AV_PIX_FMT_RGBA)
{
}

QtImageReader::QtImageReader(const QString& path, int flags, int width, int height, Qt::AspectRatioMode mode)
    : dst_pix_fmt(AV_PIX_FMT_RGBA)
    , op_type(1)
    , m_aspectRatioMode(mode)
{
    maxWidth = width;
    maxHeight = height;
    // setFileName is asked to open, so construction already decodes the picture.
    setFileName(path, true, flags, true);
}

QtImageReader* QtImageReader::NewObject(const ObjectKey& key, bool& existed)
{
    return ObjectRegistry::NewObject<QtImageReader>(key, existed, "QtImageReader");
}

QtImageReader::~QtImageReader()
{
    if (is_open)
        Close(true);
}

void QtImageReader::setFileName(const QString& path, bool scale, int flags, bool open)
{
    mFileName = path;
    scaleSwitch = scale;
    // Flags outside 1..2048 are logged and the previous scaleFlags kept.
    if (flags >= 1 && flags <= 2048)
        scaleFlags = flags;
    else
        qInfo() << "QtImageReader::setFileName error. scaleFlags: " << flags << " SWS_FAST_BILINEAR: "
                << SWS_FAST_BILINEAR << " SWS_SPLINE: " << SWS_SPLINE;
    if (open)
        Open();
}

bool QtImageReader::exceedsPixelLimit(int width, int height)
{
    // Widened to 64 bits first: 50000×50000 is 2.5 billion, beyond int, and would wrap before the
    // compare.
    return static_cast<int64_t>(width) * static_cast<int64_t>(height) > kMaxPixels;
}

QSize QtImageReader::targetSize(QSize source, const SizeRules& rules)
{
    const bool hasMaximum = rules.maximum.width() > 0 && rules.maximum.height() > 0;
    if (!rules.scale)
        return source;
    // With opType 1, a 4000×3000 source and a 1000×1000 maximum under KeepAspectRatio give
    // 1000×750.
    if (rules.opType > 0 && hasMaximum)
        return source.scaled(rules.maximum, rules.mode);
    // Both sides must exceed the maximum; the aspect comes back when the picture is placed.
    if (rules.opType <= 0 && hasMaximum && source.height() > rules.maximum.height()
        && source.width() > rules.maximum.width())
        return rules.maximum;
    // Crop coordinates are in the decoded picture's pixels.
    if (rules.crop.width() > 0 && rules.crop.height() > 0)
        return source;
    // A 4000×3000 source on a 1920×1080 canvas becomes 1440×1080; an 800×600 source is scaled up
    // to the same size.
    if (rules.canvas.width() > 0 && rules.canvas.height() > 0)
        return source.scaled(rules.canvas, Qt::KeepAspectRatio);
    return source;
}

QtImageReader::SizeRules QtImageReader::currentSizeRules()
{
    SizeRules rules;
    rules.scale = scaleSwitch;
    rules.opType = op_type;
    // The maximum is the placement's size; opType decides whether it is fitted with the aspect
    // mode or used only when both sides exceed it.
    rules.maximum = placement().size();
    rules.crop = QSize(cropWidth, cropHeight);
    rules.canvas = canvasOf(m_timeline);
    rules.mode = m_aspectRatioMode;
    return rules;
}

int QtImageReader::getImageData(const char* path)
{
    initFFmpeg();
    // Declared before the session, whose input asks it until the input is closed.
    InputInterrupt interrupt;
    // From a worker outside a GuiWaitsScope this arms nothing, so only stop() ends a stalled open,
    // and nothing in this function calls stop().
    interrupt.armOnGuiThread(InputInterrupt::kGuiThreadOpenLimitMs);
    const AVIOInterruptCB callback = interrupt.callback();
    DecodeSession session;
    session.packet = av_packet_alloc();
    if (!session.packet)
        return AVERROR(ENOMEM);

    // Failure codes differ by stage: -1 for the open and -2 for the probe. Stream and codec setup
    // returns kNoUsableStream, and later stages return FFmpeg codes or kNoUsableStream. Open()
    // only tests for a negative result.
    if (openLocalInput(&session.input, path, &callback) < 0) {
        qInfo() << "QtImageReader::getImageData error. Could not open source file: " << path;
        return -1;
    }
    std::vector<AVDictionary*> options = probeOptions(session.input);
    // Each stream's probe decoder gets its own max_pixels dictionary; all of them are freed right
    // after, whatever the result.
    const int probed = avformat_find_stream_info(session.input, options.data());
    for (AVDictionary*& entry : options)
        av_dict_free(&entry);
    if (probed < 0) {
        qInfo() << "QtImageReader::getImageData error. Could not find stream information";
        return -2;
    }

    const char* const video = av_get_media_type_string(AVMEDIA_TYPE_VIDEO);
    const int streamIndex = av_find_best_stream(session.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0) {
        qInfo() << "open_codec_context error Could not find stream: " << video;
        return logNoStream();
    }
    const AVStream* stream = session.input->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        qInfo() << "open_codec_context error Failed to find codec: " << video;
        return logNoStream();
    }
    session.decoder = avcodec_alloc_context3(codec);
    if (!session.decoder) {
        qInfo() << "open_codec_context error Failed to allocate the codec context. codec: " << video;
        return logNoStream();
    }
    if (avcodec_parameters_to_context(session.decoder, stream->codecpar) < 0) {
        qInfo() << "open_codec_context error Failed to copy codec parameters to decoder context. codec: " << video;
        return logNoStream();
    }
    PictureGuard guard;
    // Read back in guardedGetBuffer, and in decodeFailure, which uses it to tell a refused picture
    // from other decoding errors.
    session.decoder->opaque = &guard;
    session.decoder->get_buffer2 = guardedGetBuffer;
    // Frame threads would call the guard from their own threads, and one picture gains nothing
    // from them.
    session.decoder->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(session.decoder, codec, nullptr) < 0) {
        qInfo() << "open_codec_context error Failed to open codec. codec: " << video;
        return logNoStream();
    }
    const int width = session.decoder->width;
    const int height = session.decoder->height;
    const int format = session.decoder->pix_fmt;
    // The size known from the stream's parameters is checked before decoding; a picture found
    // larger only while decoding is caught by the guard.
    if (exceedsPixelLimit(width, height))
        return logTooLarge(width, height);

    session.frame = av_frame_alloc();
    if (!session.frame) {
        qInfo() << "QtImageReader::getImageData error. Could not allocate frame";
        return AVERROR(ENOMEM);
    }

    // Reads and decodes until a picture comes out: 1 a picture, 0 none yet, negative an error.
    auto receive = [&]() -> int {
        const int received = avcodec_receive_frame(session.decoder, session.frame);
        // EAGAIN means more input is needed, and EOF means the drained decoder holds nothing more;
        // both leave got at 0.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        return received < 0 ? received : 1;
    };
    auto decodeFailure = [&](int code) {
        if (guard.refused)
            return logTooLarge(guard.width, guard.height);
        qInfo() << "QtImageReader::getImageData error. avcodec_decode_video2 decoding video frame. ret: " << code;
        return code;
    };

    int got = 0;
    bool inputEnded = false;
    // Ends once one picture comes out, or once the input has ended and the decoder has been
    // drained.
    while (got == 0 && !inputEnded) {
        const int read = av_read_frame(session.input, session.packet);
        if (read < 0) {
            // The end of input flushes the decoder, so a picture it still holds is not lost.
            inputEnded = true;
            if (avcodec_send_packet(session.decoder, nullptr) < 0)
                break;
        } else if (session.packet->stream_index != streamIndex) {
            // Packets of other streams are dropped without reaching the decoder.
            av_packet_unref(session.packet);
            continue;
        } else {
            const int sent = avcodec_send_packet(session.decoder, session.packet);
            av_packet_unref(session.packet);
            // EAGAIN is not a failure here: the receive below takes the decoder's pending output.
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return decodeFailure(sent);
        }
        got = receive();
        if (got < 0)
            return decodeFailure(got);
    }
    if (got == 0)
        return 0;

    const AVFrame* picture = session.frame;
    // The scaler is built from the decoded picture's size and format, so these must match what the
    // opened decoder reported.
    if (picture->width != width || picture->height != height || picture->format != format) {
        qInfo() << "QtImageReader::getImageData error. Width, height and pixel format have to be"
                << "constant in a rawvideo file, but the width, height or"
                << "pixel format of the input video changed:"
                << "old: width =" << width << ", height =" << height << ", format =" << formatName(format)
                << "new: width =" << picture->width << ", height =" << picture->height
                << ", format =" << formatName(picture->format);
        return kNoUsableStream;
    }

    // Sizes and crops are those of the upright picture.
    const PictureOrientation orientation = PictureOrientation::ofPictureFile(QString::fromUtf8(path));
    const QSize stored(picture->width, picture->height);
    const QSize source = orientation.shownSize(stored);
    // The shown size before any scaling, kept for GetFrame to size crops against.
    m_sourceSize = source;
    const QSize target = targetSize(source, currentSizeRules());
    int result = 0;
    // The buffer is reused when it already has the target size, and then the result is 0 rather
    // than the byte count.
    if (!dst_data[0] || target.width() != mwidth || target.height() != mheight) {
        FreeDataBuffer();
        const int allocated = allocateRgba(dst_data, dst_linesize, target);
        if (allocated < 0) {
            qInfo() << "QtImageReader::getImageData error Could not allocate destination image."
                    << " mwidth: " << target.width() << " mheight: " << target.height()
                    << " dst_pix_fmt: " << dst_pix_fmt;
            return allocated;
        }
        dst_bufsize = allocated;
        mwidth = target.width();
        mheight = target.height();
        result = allocated;
    }

    // A turned picture is converted at its stored orientation into a buffer of its own first.
    const QSize converted = orientation.shownSize(target);
    RgbaBuffer turned;
    // Conversion goes straight into dst_data for an upright picture; otherwise it goes into
    // turned, which its destructor frees on every return.
    uint8_t** convertedData = dst_data;
    int* convertedLinesize = dst_linesize;
    if (!orientation.isUpright()) {
        const int allocated = allocateRgba(turned.data, turned.linesize, converted);
        if (allocated < 0)
            return allocated;
        convertedData = turned.data;
        convertedLinesize = turned.linesize;
    }

    const auto sourceFormat = static_cast<AVPixelFormat>(picture->format);
    // swscale asserts on a format it does not know instead of failing: ask first.
    SwsContext* scaler = sws_isSupportedInput(sourceFormat)
                             ? sws_getContext(stored.width(), stored.height(), sourceFormat, converted.width(),
                                              converted.height(), static_cast<AVPixelFormat>(dst_pix_fmt), scaleFlags,
                                              nullptr, nullptr, nullptr)
                             : nullptr;
    if (!scaler) {
        qInfo() << "QtImageReader::getImageData error Impossible to create scale context for "
                << "the conversion fmt:" << formatName(sourceFormat) << " s:" << stored.width() << "x"
                << stored.height() << " -> fmt:" << formatName(dst_pix_fmt) << " s:" << converted.width() << "x"
                << converted.height();
        return -22;
    }
    sws_scale(scaler, picture->data, picture->linesize, 0, stored.height(), convertedData, convertedLinesize);
    sws_freeContext(scaler);
    if (!orientation.isUpright()) {
        // The QImage wraps turned's pixels without copying. The image apply returns is copied row
        // by row into dst_data, 4 bytes per pixel over mwidth × mheight.
        const QImage upright = orientation.apply(QImage(turned.data[0], converted.width(), converted.height(),
                                                        turned.linesize[0], QImage::Format_RGBA8888));
        av_image_copy_plane(dst_data[0], dst_linesize[0], upright.constBits(), static_cast<int>(upright.bytesPerLine()),
                            4 * mwidth, mheight);
    }
    return result;
}

void QtImageReader::FreeDataBuffer()
{
    if (!dst_data[0])
        return;
    // RGBA is a single plane allocated in one block, so freeing plane 0 releases it all; the other
    // pointers are only cleared.
    av_freep(&dst_data[0]);
    std::fill(std::begin(dst_data), std::end(dst_data), nullptr);
    std::fill(std::begin(dst_linesize), std::end(dst_linesize), 0);
    mwidth = 0;
    mheight = 0;
    dst_bufsize = 0;
}

void QtImageReader::Open()
{
    if (is_open)
        return;
    const QByteArray path = mFileName.toUtf8();
    // A negative result leaves is_open false, so a later Open() tries the file again.
    if (getImageData(path.constData()) < 0) {
        qInfo() << "QtImageReader::Open error getImageData";
        return;
    }
    info.has_video = true;
    info.has_audio = false;
    info.has_single_image = true;
    info.file_size = dst_bufsize;
    info.video_codec_name = "QImage";
    info.duration = kOneDay;
    info.width = mwidth;
    info.height = mheight;
    info.pixel_ratio = Fraction(1, 1);
    info.fps = Fraction(30, 1);
    info.video_timebase = Fraction(1, 30);
    // 30 fps over one day gives 2592000 frames.
    info.video_length = std::llround(info.fps.ToDouble() * static_cast<double>(kOneDay));
    // For 1440×1080 with a 1:1 pixel ratio this starts as 1440:1080 before Reduce().
    info.display_ratio = Fraction(info.width * info.pixel_ratio.num, info.height * info.pixel_ratio.den);
    info.display_ratio.Reduce();
    is_open = true;
}

void QtImageReader::Close(bool)
{
    if (!is_open)
        return;
    is_open = false;
    m_prepared.clear();
    FreeDataBuffer();
    // The texture was uploaded from dst_data; clearing the id makes the next GetFrame after a
    // reopen upload anew.
    if (m_texture != 0) {
        if (m_glhiddenwidget)
            m_glhiddenwidget->deleteTextureOut(m_texture);
        m_texture = 0;
    }
}

bool QtImageReader::IsOpen()
{
    return is_open;
}

std::string QtImageReader::Name()
{
    return "QtImageReader";
}

void QtImageReader::SetGLWidget(Timeline* timeline)
{
    if (timeline) {
        // Both widgets are taken only from a non-null timeline; otherwise the previous ones stay.
        m_displayWidget = timeline->displayWidget;
        m_glhiddenwidget = timeline->hiddenWidget;
    }
    OvObject::SetGLWidget(timeline);
    ReaderBase::SetGLWidget(timeline);
}

std::shared_ptr<Frame> QtImageReader::GetAudioFrame(long long)
{
    return nullptr;
}

bool QtImageReader::uploadTexture()
{
    if (!dst_data[0] || mwidth == 0 || mheight == 0) {
        qInfo() << "QtImageReader::GetFrame error dst_data is null";
        return false;
    }
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "QtImageReader::GetFrame error m_glhiddenwidget->makeCurrentOut";
    // Layers prepared from an earlier texture no longer apply once a new one is uploaded.
    m_prepared.clear();
    m_texture = m_glhiddenwidget->load2DTextureInOut(mwidth, mheight, dst_data[0], dst_linesize[0]);
    m_glhiddenwidget->doneCurrentOut();
    return true;
}

std::shared_ptr<Frame> QtImageReader::GetFrame(long long number)
{
    if (!is_open) {
        qInfo() << "QtImageReader::GetFrame error. no open, mFileName: " << mFileName << " request_frame: " << number;
        return nullptr;
    }
    auto frame = std::make_shared<Frame>(number, m_displayWidget);
    if (op_type == 1) {
        // op_type 1 serves the converted pixels without GL: the frame gets the RGBA buffer with
        // its line size.
        frame->AddImage(dst_data, dst_linesize, mwidth, mheight, dst_pix_fmt);
        return frame;
    }
    if (op_type != 0) {
        qInfo() << "QtImageReader::GetFrame error. op_type: " << op_type;
        return frame;
    }
    if (!m_timeline) {
        qInfo() << "QtImageReader::GetFrame error. no timeline";
        return frame;
    }
    if (!m_glhiddenwidget) {
        qInfo() << "QtImageReader::GetFrame error. m_glhiddenwidget is null";
        return frame;
    }
    // The upload runs once, on the first GetFrame after Open, and is reused until Close.
    if (m_texture == 0 && !uploadTexture())
        return frame;
    const QSize canvas = canvasOf(m_timeline);
    const PreparedLayer::Key key = layerKey(canvas);
    // An empty key, which any effect produces, turns reuse off, so the passes run for every frame.
    if (!key.isEmpty()) {
        if (std::shared_ptr<Frame> kept = m_prepared.frameFor(key, number, m_displayWidget))
            return kept;
    }

    // Each pass draws over the result of the one before, or over the upload while none has.
    auto input = [&]() -> unsigned int {
        return frame->fbo_idx >= 0 ? m_glhiddenwidget->GetTexture(frame->fbo_idx) : m_texture;
    };
    const int n = static_cast<int>(number);
    const int coloured = dealImageAttributes(frame, input(), n, n);
    DealRealEffects(frame, input(), n, 0.0f, 0.0f);
    // A crop names pixels of the file's picture; the picture may have been decoded smaller before
    // the crop came, and the crop pass samples it by proportion.
    const QSize picture = hasCrop() && m_sourceSize.isValid() ? m_sourceSize : QSize(mwidth, mheight);
    const int placed =
        adaptClip(frame, input(), canvas.width(), canvas.height(), picture.width(), picture.height(), 1, 1);
    // The passes read no time, so a picture they all drew stays right for later frames.
    if (!key.isEmpty() && coloured == 0 && placed == 0)
        m_prepared.keep(m_glhiddenwidget, frame->fbo_idx, key);
    return frame;
}

PreparedLayer::Key QtImageReader::layerKey(const QSize& canvas)
{
    {
        QMutexLocker lock(&m_mutex);
        // Any effect makes the key empty, and GetFrame then neither looks up nor keeps a prepared
        // layer.
        if (!m_effects.isEmpty())
            return {};
    }
    PreparedLayer::Key key = attributeSnapshot();
    // The key joins the attributes with canvas, buffer size, source size and texture id, so a new
    // upload, resize or canvas change misses the kept layer.
    key << canvas.width() << canvas.height() << mwidth << mheight << m_sourceSize.width() << m_sourceSize.height()
        << static_cast<qint64>(m_texture);
    return key;
}
