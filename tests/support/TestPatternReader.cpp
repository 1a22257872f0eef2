/*
 * Builds frames on demand from the options alone. The constructor fills the reader's info,
 * GetFrame paints a one-colour picture for each number and, when a hidden GL widget is set,
 * uploads and places it, and GetAudioFrame fills each channel with a sine sampled from where that
 * frame's samples begin. firstSampleOf extends a running table of frame start samples only as far
 * as asked, so the per-frame sample counts are summed once.
 */
#include "TestPatternReader.h"

#include <QImage>

#include <cmath>

#include "model/Frame.h"
#include "render/GLHiddenWidget.h"

TestPatternReader::TestPatternReader(const Options& options)
    : m_options(options)
{
    info.has_video = options.hasVideo;
    info.has_audio = options.hasAudio;
    info.fps = options.fps;
    // The timebase is the inverse of the rate: 30/1 fps gives 1/30.
    info.video_timebase = Fraction(options.fps.den, options.fps.num);
    info.video_length = options.frames;
    info.duration = static_cast<float>(options.frames / options.fps.ToDouble());
    info.width = options.picture.width();
    info.height = options.picture.height();
    info.sample_rate = options.sampleRate;
    info.channels = options.channels;
    info.channel_layout = options.layout;
    // Frame 1 starts at sample 0; this seed makes back() in firstSampleOf always valid.
    m_sampleStarts.push_back(0);
}

QColor TestPatternReader::colourOf(long long number)
{
    // Frame 10 gives red 10, green 370 % 256 = 114, blue 200.
    return QColor(static_cast<int>(number % 256), static_cast<int>((number * 37) % 256), 200);
}

float TestPatternReader::sampleValue(int channel, long long index) const
{
    // index / sampleRate is the time in seconds; each channel is shifted by half a radian.
    const double phase = 2.0 * M_PI * frequency * static_cast<double>(index) / m_options.sampleRate;
    return static_cast<float>(0.5 * std::sin(phase + 0.5 * channel));
}

long long TestPatternReader::firstSampleOf(long long number)
{
    // The table holds frames 1..size(), so each pass adds the next start: the last start plus the
    // sample count of frame size(). If every frame gets 1470 samples, frame 3 starts at 2940.
    while (static_cast<long long>(m_sampleStarts.size()) < number) {
        const long long frame = static_cast<long long>(m_sampleStarts.size());
        m_sampleStarts.push_back(m_sampleStarts.back()
                                 + Frame::GetSamplesPerFrame(frame, m_options.fps, m_options.sampleRate,
                                                             m_options.channels));
    }
    return m_sampleStarts[static_cast<size_t>(number - 1)];
}

std::shared_ptr<Frame> TestPatternReader::GetFrame(long long number)
{
    // Logged before the range check, so refused numbers show up in the log too.
    pictureRequests.push_back(number);
    if (number < 1 || number > m_options.frames || missingFrames.contains(number))
        return nullptr;
    auto frame = std::make_shared<Frame>(number, m_glwidget);
    QImage picture(m_options.picture, QImage::Format_RGBA8888);
    picture.fill(colourOf(number));
    if (m_glhiddenwidget) {
        m_glhiddenwidget->makeCurrentOut();
        frame->texture_id = m_glhiddenwidget->load2DTextureInOut(picture.width(), picture.height(), picture.constBits());
        m_glhiddenwidget->doneCurrentOut();
        if (m_options.placePictures) {
            dealImageAttributes(frame, frame->texture_id, static_cast<int>(number), static_cast<int>(number));
            // Uses the pool entry's texture when placement made one, otherwise the uploaded
            // texture.
            const unsigned int texture =
                frame->fbo_idx >= 0 ? m_glhiddenwidget->GetTexture(frame->fbo_idx) : frame->texture_id;
            adaptClip(frame, texture, m_glhiddenwidget->glw, m_glhiddenwidget->glh, picture.width(), picture.height(),
                      static_cast<int>(number), static_cast<int>(number));
        }
    }
    if (m_options.keepPictures)
        lastPictures[number] = frame;
    return frame;
}

std::shared_ptr<Frame> TestPatternReader::GetAudioFrame(long long number)
{
    audioRequests.push_back(number);
    // Atomic so another thread can poll it while this one fills audioRequests.
    lastAudioRequest = number;
    if (number < 1 || number > m_options.frames || missingFrames.contains(number))
        return nullptr;
    const int samples = Frame::GetSamplesPerFrame(number, m_options.fps, m_options.sampleRate, m_options.channels);
    auto frame = std::make_shared<Frame>(number, samples, m_options.channels);
    frame->sample_rate = m_options.sampleRate;
    frame->channel_layout = m_options.layout;
    const long long first = firstSampleOf(number);
    std::vector<float> values(static_cast<size_t>(samples));
    for (int channel = 0; channel < m_options.channels; ++channel) {
        for (int i = 0; i < samples; ++i)
            values[static_cast<size_t>(i)] = sampleValue(channel, first + i);
        frame->AddAudio(true, channel, 0, values.data(), samples, 1.0f);
    }
    return frame;
}
