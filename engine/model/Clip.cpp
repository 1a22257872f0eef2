/*
 * Ties one ReaderBase to a timeline placement. The reader is set once (afterwards only a
 * FrameMapper may replace it), then opened and asked for pictures, which GetFrame passes through
 * the clip's effects. Trim times and the volume and channel curves sit behind m_settingsMutex:
 * timing() and audioMix() copy them out under it, and the trim setters and setVol write under it.
 * The other setters only store values.
 */
#include "model/Clip.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

#include "model/Frame.h"
#include "model/ObjectRegistry.h"
#include "readers/ReaderBase.h"
#include "render/GLHiddenWidget.h"

namespace {

// The timeline's mapper is recognised by the name the reader reports, nothing else.
bool isFrameMapper(ReaderBase* reader)
{
    return reader && reader->Name() == "FrameMapper";
}

} // namespace

Clip::Clip()
{
    init_settings();
}

Clip::~Clip()
{
    // Only a FrameMapper is deleted here; any other reader is left to the registry.
    if (isFrameMapper(m_reader))
        delete m_reader;
    m_reader = nullptr;
}

Clip* Clip::NewObject(const ObjectKey& key, bool& existed)
{
    return ObjectRegistry::NewObject<Clip>(key, existed, "Clip");
}

void Clip::init_settings()
{
    QMutexLocker lock(&m_settingsMutex);
    position = 0.0f;
    layer = 0;
    start = 0.0f;
    end = 0.0f;
    volume = Keyframe(1.0);
    channelFilter = Keyframe(-1.0);
    channelMapping = Keyframe(-1.0);
}

// ---------------------------------------------------------------------------------------------
// Reader

void Clip::Reader(ReaderBase* reader)
{
    // Setting the current reader again returns before Open, so it is not reopened.
    if (reader == m_reader)
        return;
    // A second non-mapper reader is refused and the current one stays. Null and a FrameMapper
    // pass; null then makes Open log its error.
    if (m_reader && reader && !isFrameMapper(reader)) {
        qInfo() << "Clip::Reader error. just set one time. m_reader: " << static_cast<void*>(m_reader)
                << " new_reader: " << static_cast<void*>(reader);
        return;
    }
    // Replacing a mapper is logged but still carried out.
    if (isFrameMapper(m_reader))
        qInfo() << "Clip::Reader error set FrameMapper multitime";
    m_reader = reader;
    if (m_reader)
        m_reader->SetMaxSize(maxWidth, maxHeight);
    Open();
}

ReaderBase* Clip::Reader()
{
    if (!m_reader)
        qInfo() << "Clip::Reader error. no reader";
    return m_reader;
}

void Clip::SetMaxSize(int width, int height)
{
    ClipBase::SetMaxSize(width, height);
    if (m_reader)
        m_reader->SetMaxSize(width, height);
}

void Clip::Open()
{
    if (!m_reader) {
        qInfo() << "Clip::Open error No Reader has been initialized for this Clip.  Call Reader(*reader) before "
                   "calling this method.";
        return;
    }
    m_reader->Open();
    // info.duration is read only after the reader's Open(). An end already set through setEndTime
    // is kept, so only 0 is taken as unknown.
    QMutexLocker lock(&m_settingsMutex);
    if (end == 0.0f)
        end = m_reader->info.duration;
}

void Clip::Close()
{
    if (!m_reader) {
        qInfo() << "Clip::Close error. no reader";
        return;
    }
    m_reader->Close(true);
}

// ---------------------------------------------------------------------------------------------
// Frames

std::shared_ptr<Frame> Clip::GetFrame(long long frameNumber)
{
    if (!m_reader)
        return nullptr;
    std::shared_ptr<Frame> frame = m_reader->GetFrame(frameNumber);
    if (!frame) {
        qInfo() << "Clip::GetFrame get null frame. request_frame: " << frameNumber;
        return frame;
    }
    // A picture the reader left outside the pool is still its uploaded texture.
    unsigned int texture = frame->texture_id;
    // A pooled picture (fbo_idx >= 0) is taken from its framebuffer texture, which is looked up
    // through the hidden GL widget.
    if (frame->fbo_idx >= 0 && m_glhiddenwidget)
        texture = m_glhiddenwidget->GetTexture(frame->fbo_idx);
    // The effects get the frame number narrowed to int, the clip length in seconds from one locked
    // timing() copy, and the reader's rate.
    DealRealEffects(frame, texture, static_cast<int>(frameNumber), timing().length(), m_reader->info.fps.ToFloat());
    return frame;
}

std::shared_ptr<Frame> Clip::GetAudioFrame(long long frameNumber)
{
    return m_reader ? m_reader->GetAudioFrame(frameNumber) : nullptr;
}

ClipTiming Clip::timing() const
{
    QMutexLocker lock(&m_settingsMutex);
    return currentTiming();
}

Clip::AudioMix Clip::audioMix(long long clipFrame)
{
    QMutexLocker lock(&m_settingsMutex);
    AudioMix mix;
    // Both gains come from one locked read; for clip frame 1 the earlier gain is read at frame 0.
    mix.previousGain = static_cast<float>(volume.GetValue(clipFrame - 1));
    mix.gain = static_cast<float>(volume.GetValue(clipFrame));
    mix.channelFilter = channelFilter.GetInt(clipFrame);
    mix.channelMapping = channelMapping.GetInt(clipFrame);
    return mix;
}

// ---------------------------------------------------------------------------------------------
// Setters

float Clip::setStartTime(long long ms)
{
    QMutexLocker lock(&m_settingsMutex);
    startMs = ms;
    // 1500 ms gives 1.5 s; the exact milliseconds stay in startMs.
    start = static_cast<float>(ms) / 1000.0f;
    return start;
}

float Clip::setEndTime(long long ms)
{
    QMutexLocker lock(&m_settingsMutex);
    endMs = ms;
    end = static_cast<float>(ms) / 1000.0f;
    return end;
}

void Clip::setVol(int percent)
{
    QMutexLocker lock(&m_settingsMutex);
    volumePercent = percent;
    // 150 gives volumeValue 1.0 and -20 gives 0.0, while volumePercent keeps 150 or -20. The new
    // curve is constant, replacing any earlier points.
    volumeValue = std::clamp(percent, 0, 100) / 100.0;
    volume = Keyframe(volumeValue);
}

void Clip::setSpeed(int value)
{
    // Unlike the trim and volume setters, these take no lock.
    speed = value;
}

void Clip::setReversPlayer(bool on)
{
    reversPlayer = on;
}

void Clip::setFadein(bool on)
{
    fadein = on;
}

void Clip::setFadeout(bool on)
{
    fadeout = on;
}

void Clip::setFade()
{
}

void Clip::setPitch(bool on)
{
    pitch = on;
}

void Clip::setRemoveNoise(bool on)
{
    removeNoise = on;
}

void Clip::setCaptionId(const QString& first, const QString& second)
{
    captionId1 = first;
    captionId2 = second;
}

void Clip::setAssContent(const QString& script)
{
    assContent = script;
}

void Clip::setSrtContent(const QString& text, int value)
{
    srtContent = text;
    srtValue = value;
}

void Clip::setSrtFontInfo(const QString& name, int size, const QColor& color, bool flag)
{
    fontName = name;
    fontSize = size;
    fontColor = color;
    fontFlag = flag;
}
