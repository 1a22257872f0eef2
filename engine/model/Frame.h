#pragma once

#include <QMutex>
#include <QVector>
#include <Qt>
#include <qopengl.h>

#include <cstdint>
#include <memory>

#include "model/AudioSampleBuffer.h"
#include "model/ChannelLayout.h"
#include "model/Fraction.h"
#include "model/PictureOrientation.h"

class GLDisplayWidget;
class GLHiddenWidget;
class QImage;
struct AVFrame;

// One frame of a reader or of a timeline: its number, its picture and its audio. Frames
// travel as std::shared_ptr and are never copied.
//
// The picture has up to four forms, filled in as the frame travels: an RGBA pixel buffer
// (dst_*), a GL texture uploaded from it by a reader (texture_id, owned), an index into the
// framebuffer pool of the rendering context (fbo_idx, changed only through SetFboIdx), and a
// QImage (attached, or a view made once over the pixel buffer). The pixel buffer, texture and
// pool index are written by the one thread that fills or renders the frame.
class Frame
{
public:
    explicit Frame(GLDisplayWidget* widget);
    Frame(long long number, GLDisplayWidget* widget);
    // An audio-only frame without a rendering context.
    Frame(long long number, int samples, int channels);
    // Makes no GL call (pool release and texture deletion are deferred), so a frame may die on
    // any thread.
    ~Frame();

    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void SetFrameNumber(long long number);
    // Makes pool entry `idx` the frame's picture and gives the previous entry back.
    void SetFboIdx(int idx);

    // Makes sure the pixel buffer is width x height. Rows are dst_linesize[0] bytes apart: at
    // least 4 x width, rounded up to a multiple of 8 pixels and 32 bytes, because swscale's
    // converters write whole groups of 8 pixels and leave the last columns of a narrower row
    // unwritten. Returns 0 when the buffer already had that size, the allocated byte count after
    // a new allocation, or FFmpeg's negative code when allocation fails (the buffer is then
    // absent).
    int CreateBuffer(int width, int height);
    void FreeDataBuffer();

    // Converts a decoded picture into the pixel buffer, turned upright by `orientation`; the
    // target size (of the upright picture) follows the scale switch, the maximum and crop sizes
    // and the canvas. 0, -22 when swscale cannot convert, or the allocation's negative code.
    int AddImage(const AVFrame* src, bool scale, int maxWidth, int maxHeight, int cropWidth, int cropHeight,
                 Qt::AspectRatioMode mode, int op_type, int swsFlags, PictureOrientation orientation = {});
    // Copies RGBA planes; any other format is refused with -1.
    int AddImage(unsigned char** src_data, int* src_linesize, int src_w, int src_h, int src_pix_fmt);
    int AddImage(std::shared_ptr<Frame> src);
    // Attaches the picture (shared, not copied). `bottomUp`: its rows run from the bottom of the
    // picture up, as the GPU reads them back (consumers flip while they read, not by a copy).
    void AddImage(std::shared_ptr<QImage> picture, bool bottomUp = false);
    // The attached picture, or a view over the pixel buffer made once; null without either.
    // The view shares the frame's memory: keep a copy to hold it longer than the frame.
    std::shared_ptr<QImage> GetImage();

    // Canvas size of the frame's rendering context; 0 for a frame without one.
    int GetWidth() const;
    int GetHeight() const;

    // Keeps a copy of raw audio bytes (nothing in the engine reads it back).
    void AddAudio(const unsigned char* bytes, unsigned int size);
    // Writes (replace) or mixes count samples of source x gain into one channel from
    // startSample; grows the buffer to the channel and to startSample + count as needed.
    void AddAudio(bool replace, int channel, int startSample, const float* source, int count, float gain);
    // Replaces the audio by `channels` channels of silence of that many samples.
    void AddAudioSilence(int samples);
    void ResizeAudio(int channels, int samples, int sampleRate, ChannelLayout layout);
    void ApplyGainRamp(int channel, int startSample, int count, float startGain, float endGain);
    // Peak magnitude of a range: of channel `channel` when it is above 0, of all channels
    // otherwise.
    float GetAudioSample(int channel, int startSample, int count);
    float* GetAudioSamples(int channel);
    // New array of all samples interleaved sample by sample; free it with delete[].
    float* GetInterleavedAudioSamples(int unused, int* samplesPerChannel);
    int GetAudioChannelsCount();
    int GetAudioSamplesCount();
    int SampleRate() const;
    ChannelLayout ChannelsLayout() const;

    // Samples per channel that belong to frame `number`, arranged so that the running total
    // over frames 1..number is a multiple of `channels`.
    static int GetSamplesPerFrame(long long number, Fraction fps, int sampleRate, int channels);
    int GetSamplesPerFrame(Fraction fps, int sampleRate, int channels) const;

    // Raw samples of one channel, or of all channels x 100 for a negative channel.
    bool GetWaveData(QVector<float>& out, int channel);
    // One peak value per 1/20 s (channel > 0: that channel; otherwise all channels).
    bool GetWaveDataExt(QVector<double>& out, int channel);

    std::shared_ptr<QImage> image;
    std::shared_ptr<AudioSampleBuffer> audio;
    QMutex audio_mutex;
    int channels = 2;
    ChannelLayout channel_layout = CHANNEL_LAYOUT_STEREO;
    int sample_rate = 44100;
    int fbo_idx = -1;
    GLDisplayWidget* m_glwidget = nullptr;
    GLHiddenWidget* m_glhiddenwidget = nullptr;
    uint8_t* audio_buffer = nullptr;
    uint32_t audio_buffer_size = 0;
    uint8_t* dst_data[4] = {nullptr, nullptr, nullptr, nullptr};
    int dst_linesize[4] = {0, 0, 0, 0};
    int dst_width = 0;
    int dst_height = 0;
    int dst_size = 0;
    int dst_pix_fmt;
    GLuint texture_id = 0;
    int64_t number = 1;
    bool has_audio_data = false;
    bool image_bottom_up = false; // rows of `image` run bottom-up (see AddImage)

private:
    // True while `image` is the view GetImage made over the pixel buffer.
    bool m_imageIsView = false;
};
