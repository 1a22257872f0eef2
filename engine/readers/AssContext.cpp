/*
 * Renders the captions of a caption script onto packed RGBA frames with libass. The script comes
 * either from memory (subtitles_init_ass) or from a media file's text subtitle stream
 * (subtitles_init_subtitles). Both paths first run subtitles_init to create the library and
 * renderer, then fill the context's track. subtitles_config_input must follow, to set the canvas
 * format and size, before subtitles_filter_frame or subtitles_update_frame draw. Drawing turns a
 * frame number and rate into milliseconds, asks libass for that moment's images and blends each
 * one with blendCaptionBitmap. Each init failure after the library exists ends in
 * subtitles_uninit, so a failed context keeps no libass handles.
 */
#include "readers/AssContext.h"

#include <QDebug>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdarg>
#include <cstring>

extern "C" {
#include <ass/ass.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include "readers/InputInterrupt.h"
#include "readers/LocalInput.h"

namespace {

// Given to libass both as the default font and as the default family in setDefaultFonts.
const char* const kDefaultFont = "Microsoft YaHei";

// libass message levels 0..7 as FFmpeg log levels.
const int kLogLevels[8] = {AV_LOG_FATAL, AV_LOG_ERROR, AV_LOG_WARNING, AV_LOG_WARNING,
                           AV_LOG_INFO,  AV_LOG_INFO,  AV_LOG_VERBOSE, AV_LOG_DEBUG};

// Levels outside 0..7 are clamped so the table index stays in bounds. The newline is logged
// separately so that each message ends its own line.
void subtitles_log_callback(int level, const char* format, va_list arguments, void*)
{
    const int ffmpegLevel = kLogLevels[std::clamp(level, 0, 7)];
    av_vlog(nullptr, ffmpegLevel, format, arguments);
    av_log(nullptr, ffmpegLevel, "\n");
}

// Zeroes the whole context first, so every handle starts null and a later subtitles_uninit frees
// only what this call created. An empty fontsDir string counts as no folder.
int subtitles_init(AssContext* context, char* fontsDir, int originalWidth, int originalHeight)
{
    *context = AssContext{};
    context->fontsdir = fontsDir && fontsDir[0] != '\0' ? fontsDir : nullptr;
    context->original_w = originalWidth;
    context->original_h = originalHeight;

    context->library = ass_library_init();
    if (!context->library) {
        qInfo() << "subtitles::init error. Could not initialize libass";
        return AVERROR(EINVAL);
    }
    ass_set_message_cb(context->library, subtitles_log_callback, nullptr);
    ass_set_fonts_dir(context->library, context->fontsdir);

    // On failure here the library already exists, so subtitles_uninit is what frees it.
    context->renderer = ass_renderer_init(context->library);
    if (!context->renderer) {
        qInfo() << "subtitles::init error. ass_renderer_init Could not initialize libass renderer";
        subtitles_uninit(context);
        return AVERROR(EINVAL);
    }
    return 0;
}

void setDefaultFonts(AssContext* context)
{
    // The final 1 asks libass to update the font provider's cache during this call.
    ass_set_fonts(context->renderer, kDefaultFont, kDefaultFont, ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
}

bool isFontAttachment(const AVStream* stream)
{
    static const char* const kFontTypes[] = {"application/x-truetype-font", "application/vnd.ms-opentype",
                                             "application/x-font-ttf"};
    // The mimetype is compared without regard to case against the three font types. A stream with
    // no mimetype entry is not a font.
    const AVDictionaryEntry* type = av_dict_get(stream->metadata, "mimetype", nullptr, AV_DICT_MATCH_CASE);
    if (!type)
        return false;
    return std::any_of(std::begin(kFontTypes), std::end(kFontTypes),
                       [type](const char* font) { return av_strcasecmp(type->value, font) == 0; });
}

// Gives the events of the file's best subtitle stream to the context's track. 0, or the
// negative code of the step that failed.
int loadSubtitleStream(AssContext* context, const char* fileName)
{
    // Declared before the input, which asks it until the input is closed.
    InputInterrupt interrupt;
    interrupt.armOnGuiThread(InputInterrupt::kGuiThreadOpenLimitMs);
    const AVIOInterruptCB callback = interrupt.callback();
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    // Frees in reverse order of creation. Each of these frees accepts a pointer to null, so finish
    // can be called from any step and passes the given result through.
    auto finish = [&](int result) {
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
        return result;
    };

    int result = openLocalInput(&input, fileName, &callback);
    if (result < 0) {
        qInfo() << "subtitles_init_subtitles avformat_open_input error. Unable to open " << fileName;
        return finish(result);
    }
    result = avformat_find_stream_info(input, nullptr);
    if (result < 0) {
        qInfo() << "subtitles_init_subtitles avformat_find_stream_info error. file: " << fileName;
        return finish(result);
    }
    const int streamIndex = av_find_best_stream(input, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (streamIndex < 0) {
        qInfo() << "subtitles_init_subtitles  error. Unable to locate subtitle stream in file: " << fileName;
        // The negative code of av_find_best_stream, for example a missing subtitle stream, is
        // returned as the load's result.
        return finish(streamIndex);
    }

    // Every attachment with a font mimetype and a "filename" entry is given to the library, with
    // the stream's extradata as the font's bytes. Font attachments without a filename are skipped.
    for (unsigned int i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_ATTACHMENT || !isFontAttachment(stream))
            continue;
        const AVDictionaryEntry* name = av_dict_get(stream->metadata, "filename", nullptr, AV_DICT_MATCH_CASE);
        if (name)
            ass_add_font(context->library, name->value, reinterpret_cast<char*>(stream->codecpar->extradata),
                         stream->codecpar->extradata_size);
    }
    // Fonts are set only after the attachments have been added to the library.
    setDefaultFonts(context);

    const AVStream* stream = input->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        qInfo() << "subtitles_init_subtitles avcodec_find_decoder error. Failed to find subtitle codec file: "
                << fileName;
        return finish(AVERROR(EINVAL));
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    // Only codecs flagged as text subtitles are accepted; bitmap subtitle codecs end the load with
    // AVERROR_PATCHWELCOME.
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB)) {
        qInfo() << "subtitles_init_subtitles avcodec_descriptor_get error. Only text based subtitles are currently "
                   "supported file: "
                << fileName;
        return finish(AVERROR_PATCHWELCOME);
    }
    decoder = avcodec_alloc_context3(codec);
    if (!decoder) {
        qInfo() << "subtitles_init_subtitles avcodec_alloc_context3 error. file: " << fileName;
        return finish(AVERROR(ENOMEM));
    }
    // A failed parameter copy is only logged; the decoder is still opened.
    if (avcodec_parameters_to_context(decoder, stream->codecpar) < 0)
        qInfo() << "subtitles_init_subtitles avcodec_parameters_to_context error. file: " << fileName;
    decoder->pkt_timebase = stream->time_base;
    result = avcodec_open2(decoder, codec, nullptr);
    if (result < 0) {
        qInfo() << "subtitles_init_subtitles avcodec_open2 error. file: " << fileName;
        return finish(result);
    }
    // The decoder's header (styles and script info) goes to the track before any event, so the
    // events that follow can refer to its styles.
    if (decoder->subtitle_header)
        ass_process_codec_private(context->track, reinterpret_cast<char*>(decoder->subtitle_header),
                                  decoder->subtitle_header_size);

    packet = av_packet_alloc();
    if (!packet)
        return finish(AVERROR(ENOMEM));
    // Every packet of the file is read, but only those of the chosen stream are decoded. A decode
    // error is logged and that packet is skipped. `result` holds the last decode's return, so only
    // a failure of the last decoded packet makes the load fail.
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == streamIndex) {
            AVSubtitle subtitle;
            int got = 0;
            result = avcodec_decode_subtitle2(decoder, &subtitle, &got, packet);
            if (result < 0) {
                qInfo() << "subtitles_init_subtitles avcodec_decode_subtitle2 error. Error decoding:" << result
                        << " file: " << fileName;
            } else if (got) {
                // subtitle.pts is in AV_TIME_BASE units (microseconds) and is rescaled to
                // milliseconds: 2,500,000 becomes 2500. end_display_time is already in
                // milliseconds and is used as the event's duration.
                const long long start = av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, av_make_q(1, 1000));
                const long long duration = subtitle.end_display_time;
                // Stops at the first rectangle that carries no ASS text.
                for (unsigned int i = 0; i < subtitle.num_rects && subtitle.rects[i]->ass; ++i) {
                    char* line = subtitle.rects[i]->ass;
                    qInfo() << "subtitles_init_subtitles file: " << fileName << " ass_line: " << line;
                    ass_process_chunk(context->track, line, static_cast<int>(std::strlen(line)), start, duration);
                }
                avsubtitle_free(&subtitle);
            }
        }
        av_packet_unref(packet);
    }
    return finish(result < 0 ? result : 0);
}

} // namespace

// Fonts are set before the script is read. Null data or a non-positive length frees the context
// again and gives -1.
int subtitles_init_ass(AssContext* context, char* fontsDir, char* data, int len, int originalWidth,
                       int originalHeight)
{
    const int result = subtitles_init(context, fontsDir, originalWidth, originalHeight);
    if (result < 0)
        return result;
    setDefaultFonts(context);
    if (!data || len <= 0) {
        subtitles_uninit(context);
        return -1;
    }
    context->track = ass_read_memory(context->library, data, static_cast<size_t>(len), nullptr);
    if (!context->track) {
        qInfo() << "subtitles_init_ass error. Could not create a libass track when reading file: " << context->filename;
        subtitles_uninit(context);
        return AVERROR(EINVAL);
    }
    return 0;
}

int subtitles_init_subtitles(AssContext* context, char* fontsDir, char* fileName, int originalWidth,
                             int originalHeight)
{
    const int result = subtitles_init(context, fontsDir, originalWidth, originalHeight);
    if (result < 0)
        return result;
    // The pointer is kept, not copied, so the caller's string must outlive the context.
    context->filename = fileName;
    context->track = ass_new_track(context->library);
    if (!context->track) {
        qInfo() << "subtitles_init_subtitles ass_new_track error. Could not create a libass track";
        subtitles_uninit(context);
        return AVERROR(EINVAL);
    }
    // A failed load frees the whole context, including the track created just above.
    const int loaded = loadSubtitleStream(context, fileName);
    if (loaded < 0)
        subtitles_uninit(context);
    return loaded;
}

int subtitles_config_input(AssContext* context, int pixelFormat, int width, int height)
{
    // The blend writes four bytes per pixel in R, G, B, A order: any other layout would be
    // written past its rows.
    if (pixelFormat != AV_PIX_FMT_RGBA) {
        qInfo() << "subtitles_config_input error. unsupported pixel format: " << pixelFormat;
        return AVERROR(ENOSYS);
    }
    context->draw.pixelFormat = pixelFormat;
    ass_set_frame_size(context->renderer, width, height);
    // The pixel aspect is the canvas's width/height ratio over the script's. For example, a script
    // authored at 1920x1080 (1.778) drawn on 1440x1080 (1.333) gives 0.75. A zero original size or
    // a non-positive canvas size leaves libass's default aspect.
    if (context->original_w != 0 && context->original_h != 0 && width > 0 && height > 0) {
        const double display = static_cast<double>(width) / height;
        const double storage = static_cast<double>(context->original_w) / context->original_h;
        ass_set_pixel_aspect(context->renderer, display / storage);
    }
    ass_set_shaper(context->renderer, ASS_SHAPING_SIMPLE);
    return 0;
}

// For example, frame 26 at 25/1 fps is (26 - 1) x 1000 x 1 / 25 = 1000 ms. av_rescale_rnd computes
// the product without 64-bit overflow and rounds down. Frame 1 and anything before it, and any
// non-positive num or den, give 0.
int64_t subtitles_frame_time(long long number, int num, int den)
{
    if (num <= 0 || den <= 0 || number <= 1)
        return 0;
    return av_rescale_rnd(number - 1, 1000LL * den, num, AV_ROUND_DOWN);
}

int subtitles_filter_frame(AssContext* context, AVFrame* frame, int number, int num, int den)
{
    // Before subtitles_config_input the configured format is -1, so no frame matches and drawing
    // fails with EINVAL.
    if (!context->renderer || !context->track || !frame || frame->format != context->draw.pixelFormat)
        return AVERROR(EINVAL);
    const long long time = subtitles_frame_time(number, num, den);
    int changed = 0;
    // libass's change flag is not used: every image is blended over whatever the frame already
    // holds, so the frame should come in without earlier captions.
    for (const ASS_Image* image = ass_render_frame(context->renderer, context->track, time, &changed); image;
         image = image->next)
        blendCaptionBitmap(frame->data[0], frame->linesize[0], frame->width, frame->height, image->bitmap,
                           image->stride, image->w, image->h, image->dst_x, image->dst_y, image->color);
    return 0;
}

void CaptionArea::unite(const CaptionArea& other)
{
    // An empty `other` leaves this area unchanged. An empty area takes `other` whole, so the
    // default 0,0 corner of an empty area never stretches the union.
    if (other.empty())
        return;
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

int subtitles_update_frame(AssContext* context, AVFrame* frame, int number, int num, int den, bool redraw,
                           CaptionArea* drawn, CaptionArea* changed)
{
    *changed = CaptionArea();
    if (!context->renderer || !context->track || !frame || frame->format != context->draw.pixelFormat)
        return AVERROR(EINVAL);
    const long long time = subtitles_frame_time(number, num, den);
    int difference = 0;
    ASS_Image* images = ass_render_frame(context->renderer, context->track, time, &difference);
    // Nothing is cleared or drawn, and `drawn` keeps its value.
    if (difference == 0 && !redraw)
        return 0;
    // What the last images covered goes back to transparent; the rest of the canvas already is.
    const CaptionArea canvas{0, 0, frame->width, frame->height};
    // A redraw clears the whole canvas. Otherwise only the caller's `drawn` area is cleared,
    // clamped to the canvas because it comes from outside.
    CaptionArea cleared = redraw ? canvas : *drawn;
    cleared.x0 = std::max(cleared.x0, 0);
    cleared.y0 = std::max(cleared.y0, 0);
    cleared.x1 = std::min(cleared.x1, frame->width);
    cleared.y1 = std::min(cleared.y1, frame->height);
    if (!cleared.empty()) {
        for (int row = cleared.y0; row < cleared.y1; ++row)
            std::memset(frame->data[0] + static_cast<ptrdiff_t>(row) * frame->linesize[0] + cleared.x0 * 4, 0,
                        static_cast<size_t>(cleared.x1 - cleared.x0) * 4);
    }
    CaptionArea covered;
    for (const ASS_Image* image = images; image; image = image->next) {
        blendCaptionBitmap(frame->data[0], frame->linesize[0], frame->width, frame->height, image->bitmap,
                           image->stride, image->w, image->h, image->dst_x, image->dst_y, image->color);
        // The image's rectangle clipped to the canvas, matching what blendCaptionBitmap actually
        // wrote. An image wholly off the canvas gives an empty area that unite ignores.
        CaptionArea area{std::max(image->dst_x, 0), std::max(image->dst_y, 0),
                         std::min(image->dst_x + image->w, frame->width),
                         std::min(image->dst_y + image->h, frame->height)};
        covered.unite(area);
    }
    *drawn = covered;
    *changed = cleared;
    // The union is a single bounding rectangle, so it can include untouched pixels between the
    // cleared and the drawn parts.
    changed->unite(covered);
    return 1;
}

// Each handle is nulled after it is freed, so a second call does nothing. The library goes last,
// since the track and the renderer were made from it.
void subtitles_uninit(AssContext* context)
{
    if (context->track) {
        ass_free_track(context->track);
        context->track = nullptr;
    }
    if (context->renderer) {
        ass_renderer_done(context->renderer);
        context->renderer = nullptr;
    }
    if (context->library) {
        ass_library_done(context->library);
        context->library = nullptr;
    }
}

void blendCaptionBitmap(uint8_t* canvas, int canvasStride, int canvasWidth, int canvasHeight, const uint8_t* bitmap,
                        int stride, int width, int height, int x, int y, uint32_t rgba)
{
    // colour[3] turns libass's transparency byte into opacity, and it is also the value blended
    // into the canvas's alpha byte.
    const uint32_t colour[4] = {rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, 255 - (rgba & 0xFF)};
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    // The sums are done in 64 bits so that a large x plus width cannot overflow int before
    // clipping.
    const int right = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width, canvasWidth));
    const int bottom = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height, canvasHeight));
    if (left >= right || top >= bottom || colour[3] == 0)
        return;

    // Opacity scaled so that full coverage of an opaque colour replaces the old value exactly:
    // with m = 255 and opacity 255 the old value keeps the weight 4, and the sum stays within 32 bits.
    const uint32_t opacity = (0x10307 * colour[3] + 3) >> 8;
    for (int row = top; row < bottom; ++row) {
        // Starts at the bitmap pixel that lands on canvas column `left` and row `row`, skipping
        // the part clipped off at the left and top.
        const uint8_t* coverage = bitmap + static_cast<ptrdiff_t>(row - y) * stride + (left - x);
        uint8_t* pixel = canvas + static_cast<ptrdiff_t>(row) * canvasStride + static_cast<ptrdiff_t>(left) * 4;
        for (int column = left; column < right; ++column, ++coverage, pixel += 4) {
            // With opacity 255 the scaled factor is 66051, so full coverage gives k = 0x1010101 -
            // 4 and keep = 4.
            const uint32_t k = *coverage * opacity;
            const uint32_t keep = 0x1010101 - k;
            for (int channel = 0; channel < 4; ++channel)
                pixel[channel] = static_cast<uint8_t>((keep * pixel[channel] + k * colour[channel]) >> 24);
        }
    }
}

namespace {

// Both counters are incremented before use, so the first form's files start at 11 and the second's
// at 1.
int displayFrameCounter = 10;
int displayAVFrameCounter = 0;

void savePicture(const uint8_t* const* planes, const int* rowSizes, int width, int height, int pixelFormat,
                 int number)
{
    const auto format = static_cast<AVPixelFormat>(pixelFormat);
    // For an input format swscale cannot read, or if no scaler can be made, nothing is saved.
    SwsContext* scaler = sws_isSupportedInput(format) ? sws_getContext(width, height, format, width, height,
                                                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                                                       nullptr, nullptr)
                                                      : nullptr;
    if (!scaler)
        return;
    QImage picture(width, height, QImage::Format_RGBA8888);
    uint8_t* target[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int targetRows[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    // Converts at the same size into the QImage's single RGBA plane.
    sws_scale(scaler, planes, rowSizes, 0, height, target, targetRows);
    sws_freeContext(scaler);
    picture.save(QStringLiteral("images/%1.png").arg(number));
}

} // namespace

void displayFrame(unsigned char** planes, int* rowSizes, int width, int height, int pixelFormat)
{
    savePicture(planes, rowSizes, width, height, pixelFormat, ++displayFrameCounter);
}

void displayFrame(const AVFrame* frame)
{
    savePicture(frame->data, frame->linesize, frame->width, frame->height, frame->format, ++displayAVFrameCounter);
}
