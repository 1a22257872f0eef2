/*
 * Holds one frame's picture and audio. AddImage converts or copies a picture with swscale into a
 * buffer of dst_pix_fmt (RGBA from the constructors) allocated by av_image_alloc, and GetImage
 * wraps that buffer in a QImage without copying. A pool framebuffer index and a texture tie the
 * picture to the hidden GL widget, and the destructor hands both back. Audio lives in an
 * AudioSampleBuffer that the audio methods resize and mix into under audio_mutex; AddAudio(bytes)
 * keeps a separate raw copy.
 */
#include "model/Frame.h"

#include <QDebug>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

// Bytes a pixel-buffer row is rounded up to; with it av_image_alloc also rounds the width up to
// 8 pixels, the group swscale's vector converters write at once.
constexpr int kRowAlignment = 32;

// The size a decoded picture of `source` (already upright) is converted to.
QSize targetSizeOf(QSize source, bool scale, int maxWidth, int maxHeight, int cropWidth, int cropHeight,
                   Qt::AspectRatioMode mode, int op_type, const GLHiddenWidget* hidden)
{
    // Without scale the picture keeps its own size.
    if (!scale)
        return source;
    // With op_type > 0 the picture is fitted into the maximum by mode: 3840x2160 into 1920x1200
    // with KeepAspectRatio gives 1920x1080.
    if (op_type > 0 && maxWidth > 0 && maxHeight > 0)
        return source.scaled(maxWidth, maxHeight, mode);
    // Exactly the maximum: the true aspect is restored when the picture is placed.
    if (op_type <= 0 && maxWidth > 0 && maxHeight > 0 && source.width() > maxWidth && source.height() > maxHeight)
        return QSize(maxWidth, maxHeight);
    // Crop coordinates are in source pixels.
    if (cropWidth > 0 && cropHeight > 0)
        return source;
    // Otherwise it is fitted to the preview's GL size: 1920x1080 into 960x720 gives 960x540. A
    // picture over the maximum in one dimension only, such as 1920x800 against 1280x720, also ends
    // up here.
    if (hidden && hidden->glw > 0 && hidden->glh > 0)
        return source.scaled(hidden->glw, hidden->glh, Qt::KeepAspectRatio);
    return source;
}

// The scaler of the calling thread, kept while the pictures it converts keep their sizes,
// formats and flags. Building one per picture cost more than a conversion to the preview's
// size: its filter tables are worked out and its line buffers zeroed every time.
class ThreadScaler
{
public:
    ThreadScaler() = default;
    // sws_freeContext accepts null, so a thread that never converted frees nothing.
    ~ThreadScaler() { sws_freeContext(m_context); }
    ThreadScaler(const ThreadScaler&) = delete;
    ThreadScaler& operator=(const ThreadScaler&) = delete;

    // Null when swscale cannot convert between the two.
    SwsContext* get(QSize source, AVPixelFormat sourceFormat, QSize target, AVPixelFormat targetFormat, int flags)
    {
        // sws_getCachedContext returns the held context when every parameter matches; otherwise it
        // frees it and builds a new one, so a change of size, format or flags costs one rebuild.
        m_context = sws_getCachedContext(m_context, source.width(), source.height(), sourceFormat, target.width(),
                                         target.height(), targetFormat, flags, nullptr, nullptr, nullptr);
        return m_context;
    }

private:
    SwsContext* m_context = nullptr;
};

// One scaler per thread, so decoding threads never share a context; each is freed when its thread
// ends.
thread_local ThreadScaler threadScaler;

} // namespace

Frame::Frame(GLDisplayWidget* widget)
    : Frame(1, widget)
{
}

// The hidden widget is the display widget's shared one, so with a null widget no pool slot or
// texture can be released through this frame. Audio starts as two channels of no samples.
Frame::Frame(long long number, GLDisplayWidget* widget)
    : audio(std::make_shared<AudioSampleBuffer>(2, 0))
    , m_glwidget(widget)
    , m_glhiddenwidget(widget ? widget->m_shareWidget : nullptr)
    , dst_pix_fmt(AV_PIX_FMT_RGBA)
    , number(number)
{
    audio->clear();
}

Frame::Frame(long long number, int samples, int channels)
    : audio(std::make_shared<AudioSampleBuffer>(channels, samples))
    , channels(channels)
    , dst_pix_fmt(AV_PIX_FMT_RGBA)
    , number(number)
{
    audio->clear();
}

Frame::~Frame()
{
    delete[] audio_buffer;
    // The pool slot, pixel buffer and texture are each released only when set; without the hidden
    // widget the slot and texture are left alone.
    if (fbo_idx >= 0 && m_glhiddenwidget)
        m_glhiddenwidget->resetFboUsed(fbo_idx);
    FreeDataBuffer();
    if (texture_id != 0) {
        if (m_glhiddenwidget)
            m_glhiddenwidget->deleteTextureOut(texture_id);
        texture_id = 0;
    }
    audio.reset();
    image.reset();
}

void Frame::SetFrameNumber(long long n)
{
    number = n;
}

void Frame::SetFboIdx(int idx)
{
    // The old pool slot is reset with the hidden widget's context made current, and a failure to
    // make it current is only logged. The new index is just recorded.
    if (fbo_idx >= 0 && m_glhiddenwidget) {
        if (m_glhiddenwidget->makeCurrentOut() != 0)
            qInfo() << "Frame::SetFboIdx m_glhiddenwidget->makeCurrentOut";
        m_glhiddenwidget->resetFboUsed(fbo_idx);
        m_glhiddenwidget->doneCurrentOut();
    }
    fbo_idx = idx;
}

int Frame::CreateBuffer(int width, int height)
{
    // Same size with a buffer in place keeps it and returns 0, not the byte count; a GetImage view
    // then shows whatever is converted into it next.
    if (dst_data[0] && width == dst_width && height == dst_height)
        return 0;
    FreeDataBuffer();
    // All planes share one allocation starting at dst_data[0]. The result is the byte count or a
    // negative FFmpeg error.
    const int size = av_image_alloc(dst_data, dst_linesize, width, height, static_cast<AVPixelFormat>(dst_pix_fmt),
                                    kRowAlignment);
    if (size < 0) {
        qInfo() << "Frame::CreateBuffer error Could not allocate destination image."
                << " mwidth:  " << width << " mheight: " << height << " dst_pix_fmt: " << dst_pix_fmt;
        // This leaves dst_data[0] null, which GetImage and AddImage(shared_ptr) take as no
        // picture.
        std::memset(dst_data, 0, sizeof(dst_data));
        std::memset(dst_linesize, 0, sizeof(dst_linesize));
        return size;
    }
    dst_size = size;
    dst_width = width;
    dst_height = height;
    return size;
}

void Frame::FreeDataBuffer()
{
    // A view made by GetImage would point into the freed memory: give it its own copy first.
    if (m_imageIsView && image) {
        *image = image->copy();
        m_imageIsView = false;
    }
    // One av_freep on plane 0 frees every plane, because av_image_alloc made them one block.
    av_freep(&dst_data[0]);
    std::memset(dst_data, 0, sizeof(dst_data));
    std::memset(dst_linesize, 0, sizeof(dst_linesize));
    dst_width = 0;
    dst_height = 0;
    dst_size = 0;
}

int Frame::AddImage(const AVFrame* src, bool scale, int maxWidth, int maxHeight, int cropWidth, int cropHeight,
                    Qt::AspectRatioMode mode, int op_type, int swsFlags, PictureOrientation orientation)
{
    if (!src) {
        qInfo() << "Frame::AddImage error srcFrame is null. number: " << number;
        return -1;
    }
    // The target is worked out on the shown size, as targetSizeOf expects an upright picture.
    const QSize source(src->width, src->height);
    const QSize target = targetSizeOf(orientation.shownSize(source), scale, maxWidth, maxHeight, cropWidth,
                                      cropHeight, mode, op_type, m_glhiddenwidget);
    // A turned picture is converted at its stored orientation into a buffer of its own first.
    Frame stored(number, nullptr);
    // An upright picture is converted straight into this frame. A turned one goes into `stored`, a
    // widgetless frame whose buffer is freed when AddImage returns, after its pixels are turned
    // and copied here.
    Frame& converted = orientation.isUpright() ? *this : stored;
    const QSize convertedSize = orientation.shownSize(target);
    const int allocated = converted.CreateBuffer(convertedSize.width(), convertedSize.height());
    if (allocated < 0)
        return allocated;

    const auto format = static_cast<AVPixelFormat>(src->format);
    // swscale asserts on a format it does not know instead of failing: ask first.
    SwsContext* context = sws_isSupportedInput(format)
                              ? threadScaler.get(source, format, convertedSize, static_cast<AVPixelFormat>(dst_pix_fmt),
                                                 swsFlags)
                              : nullptr;
    // An unknown input format and a failed scaler build both end here; the buffer just allocated
    // stays.
    if (!context) {
        const char* sourceName = av_get_pix_fmt_name(format);
        qInfo() << "Frame::AddImage error Impossible to create scale context for "
                << "the conversion fmt:" << (sourceName ? sourceName : "none") << " s:" << source.width() << "x"
                << source.height() << " -> fmt:" << av_get_pix_fmt_name(static_cast<AVPixelFormat>(dst_pix_fmt))
                << " s:" << convertedSize.width() << "x" << convertedSize.height();
        return -22;
    }
    // All source rows are converted in one call into whichever buffer was chosen above.
    sws_scale(context, src->data, src->linesize, 0, source.height(), converted.dst_data, converted.dst_linesize);
    if (orientation.isUpright())
        return 0;

    // The QImage only wraps stored's buffer. The upright result is copied into a buffer of this
    // frame sized to it, 4 bytes per RGBA pixel per row.
    const QImage upright = orientation.apply(QImage(converted.dst_data[0], converted.dst_width, converted.dst_height,
                                                    converted.dst_linesize[0], QImage::Format_RGBA8888));
    const int turned = CreateBuffer(upright.width(), upright.height());
    if (turned < 0)
        return turned;
    av_image_copy_plane(dst_data[0], dst_linesize[0], upright.constBits(), static_cast<int>(upright.bytesPerLine()),
                        4 * dst_width, dst_height);
    return 0;
}

int Frame::AddImage(unsigned char** src_data, int* src_linesize, int src_w, int src_h, int src_pix_fmt)
{
    // A plain copy: the source must be non-empty and already in this frame's pixel format, and
    // nothing is converted or scaled.
    if (!src_data || !src_data[0] || !src_linesize || src_w == 0 || src_h == 0 || src_pix_fmt != dst_pix_fmt) {
        qInfo() << "Frame::AddImage src_data[0]: " << static_cast<const void*>(src_data ? src_data[0] : nullptr)
                << " src_w: " << src_w << " src_h: " << src_h << "src_pix_fmt: " << src_pix_fmt;
        return -1;
    }
    const int allocated = CreateBuffer(src_w, src_h);
    if (allocated < 0)
        return allocated;
    av_image_copy(dst_data, dst_linesize, const_cast<const uint8_t**>(src_data), src_linesize,
                  static_cast<AVPixelFormat>(dst_pix_fmt), dst_width, dst_height);
    return 0;
}

int Frame::AddImage(std::shared_ptr<Frame> src)
{
    if (!src || !src->dst_data[0]) {
        qInfo() << "Frame::AddImage error srcFrame is null. number: " << number;
        return -1;
    }
    // Copies another frame's converted buffer, under the same format check.
    return AddImage(src->dst_data, src->dst_linesize, src->dst_width, src->dst_height, src->dst_pix_fmt);
}

void Frame::AddImage(std::shared_ptr<QImage> picture, bool bottomUp)
{
    // An outside picture replaces any view and is not tied to the pixel buffer, so freeing that
    // buffer leaves it alone.
    image = std::move(picture);
    image_bottom_up = bottomUp;
    m_imageIsView = false;
}

std::shared_ptr<QImage> Frame::GetImage()
{
    // Once made, the same image is returned on every later call. A same-size rewrite of the buffer
    // shows through the view; a resize first gives it a detached copy.
    if (image)
        return image;
    if (!dst_data[0]) {
        qInfo() << "Frame::GetImage error no dst_data";
        return nullptr;
    }
    // The QImage wraps dst_data[0] without copying; m_imageIsView makes FreeDataBuffer detach it
    // before the memory goes.
    image = std::make_shared<QImage>(dst_data[0], dst_width, dst_height, dst_linesize[0], QImage::Format_RGBA8888);
    image_bottom_up = false;
    m_imageIsView = true;
    return image;
}

int Frame::GetWidth() const
{
    // The preview's GL size, not the picture's; 0 without a hidden widget.
    return m_glhiddenwidget ? m_glhiddenwidget->glw : 0;
}

int Frame::GetHeight() const
{
    return m_glhiddenwidget ? m_glhiddenwidget->glh : 0;
}

void Frame::AddAudio(const unsigned char* bytes, unsigned int size)
{
    QMutexLocker lock(&audio_mutex);
    delete[] audio_buffer;
    // The array is value-initialised, so with null bytes it holds size zero bytes.
    audio_buffer = new uint8_t[size]();
    qInfo() << "Frame::AddAudio new audio_buffer: " << static_cast<const void*>(audio_buffer) << " size: " << size;
    if (bytes && size > 0)
        std::memcpy(audio_buffer, bytes, size);
    audio_buffer_size = size;
    has_audio_data = true;
}

void Frame::AddAudio(bool replace, int channel, int startSample, const float* source, int count, float gain)
{
    QMutexLocker lock(&audio_mutex);
    const int end = startSample + count;
    // Grow before writing, keeping old samples and zero-filling new ones: a 2 x 0 buffer receiving
    // channel 1, start 0, count 1024 becomes 2 x 1024. A lower channel index never removes
    // channels.
    if (channel >= audio->getNumChannels())
        audio->setSize(channel + 1, end, true, true, false);
    else if (end > audio->getNumSamples())
        audio->setSize(audio->getNumChannels(), end, true, true, false);
    // replace zeroes the range first, so addFrom stores source x gain instead of mixing into what
    // was there.
    if (replace)
        audio->clear(channel, startSample, count);
    audio->addFrom(channel, startSample, source, count, gain);
    has_audio_data = true;
}

void Frame::AddAudioSilence(int samples)
{
    QMutexLocker lock(&audio_mutex);
    // The channel count comes from the `channels` field, not from the buffer's current count.
    audio->setSize(channels, samples, false, true, false);
    audio->clear();
    has_audio_data = true;
}

void Frame::ResizeAudio(int newChannels, int samples, int sampleRate, ChannelLayout layout)
{
    QMutexLocker lock(&audio_mutex);
    // Old samples are kept; layout and rate are only recorded, nothing is resampled or remapped.
    audio->setSize(newChannels, samples, true, true, false);
    channel_layout = layout;
    sample_rate = sampleRate;
}

void Frame::ApplyGainRamp(int channel, int startSample, int count, float startGain, float endGain)
{
    QMutexLocker lock(&audio_mutex);
    audio->applyGainRamp(channel, startSample, count, startGain, endGain);
}

float Frame::GetAudioSample(int channel, int startSample, int count)
{
    // Channel 0 and negative channels both give the peak over all channels; only channel 1 and up
    // select one channel.
    if (channel > 0)
        return audio->getMagnitude(channel, startSample, count);
    return audio->getMagnitude(startSample, count);
}

float* Frame::GetAudioSamples(int channel)
{
    return audio->getWritePointer(channel);
}

float* Frame::GetInterleavedAudioSamples(int /*unused*/, int* samplesPerChannel)
{
    const int channelCount = audio->getNumChannels();
    const int samples = audio->getNumSamples();
    // The caller owns the array and frees it with delete[]. It is sample-major: L0 R0 L1 R1 for
    // stereo.
    float* interleaved = new float[static_cast<size_t>(channelCount) * static_cast<size_t>(samples)];
    for (int channel = 0; channel < channelCount; ++channel) {
        const float* source = audio->getReadPointer(channel);
        for (int i = 0; i < samples; ++i)
            interleaved[static_cast<size_t>(i) * channelCount + channel] = source[i];
    }
    if (samplesPerChannel)
        *samplesPerChannel = samples;
    return interleaved;
}

int Frame::GetAudioChannelsCount()
{
    QMutexLocker lock(&audio_mutex);
    return audio->getNumChannels();
}

int Frame::GetAudioSamplesCount()
{
    QMutexLocker lock(&audio_mutex);
    return audio->getNumSamples();
}

int Frame::SampleRate() const
{
    return sample_rate;
}

ChannelLayout Frame::ChannelsLayout() const
{
    return channel_layout;
}

int Frame::GetSamplesPerFrame(long long frameNumber, Fraction fps, int sampleRate, int channelCount)
{
    // A zero rate or channel count would turn the arithmetic below into NaN.
    if (fps.num == 0 || fps.den == 0 || channelCount <= 0)
        return 0;
    const double samplesPerFrame = fps.Reciprocal().ToDouble() * sampleRate;
    const double total = static_cast<double>(frameNumber) * samplesPerFrame;
    const double previous = static_cast<double>(frameNumber - 1) * samplesPerFrame;
    // Cut both running totals down to whole multiples of the channel count, so that every
    // prefix of frames holds whole sample groups.
    const double samples = (total - std::fmod(total, channelCount)) - (previous - std::fmod(previous, channelCount));
    // At 30000/1001 fps, 48000 Hz and 2 channels a frame is 1601.6 samples. Frame 1 gives 1600 - 0
    // = 1600; frame 2 cuts 3203.2 to 3202 and gives 1602, so every running total stays even.
    return static_cast<int>(std::round(samples));
}

int Frame::GetSamplesPerFrame(Fraction fps, int sampleRate, int channelCount) const
{
    return GetSamplesPerFrame(number, fps, sampleRate, channelCount);
}

bool Frame::GetWaveData(QVector<float>& out, int channel)
{
    const int samples = audio->getNumSamples();
    // false only for an empty buffer; a missing single channel still returns true with nothing
    // appended.
    if (samples == 0)
        return false;
    if (channel >= 0) {
        const float* source = audio->getReadPointer(channel);
        if (!source)
            return true;
        for (int i = 0; i < samples; ++i)
            out.append(source[i]);
        return true;
    }
    // A negative channel appends every channel one after another, each scaled by 100, so out grows
    // by channels x samples.
    for (int c = 0; c < audio->getNumChannels(); ++c) {
        const float* source = audio->getReadPointer(c);
        for (int i = 0; i < samples; ++i)
            out.append(source[i] * 100.0f);
    }
    return true;
}

bool Frame::GetWaveDataExt(QVector<double>& out, int channel)
{
    // Below 10 Hz the window would be empty and the loop would never advance.
    const int window = std::max(qRound(sample_rate / 20.0), 1);
    for (int start = 0; start < GetAudioSamplesCount(); start += window) {
        const int count = std::min(window, GetAudioSamplesCount() - start);
        out.append(static_cast<double>(GetAudioSample(channel, start, count)));
    }
    return true;
}
