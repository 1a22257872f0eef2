/*
 * Moves a timeline's sound to an SDL queue-mode device. run() loops while the stop flag is clear:
 * it takes any pending seek, then holds m_deviceMutex for one pass that decides whether to pause,
 * idle or queue. Queuing fetches one frame's audio with GetAudioFrame, converts it into the next
 * of six ring blocks and appends it to the device queue. Seeks and pauses are handshakes: the
 * other thread posts a value under a mutex and waits on a condition until the loop clears or
 * acknowledges it, with 20 ms timeouts so a loop that has ended cannot strand it.
 */
#include "playback/AudioPlaybackThread.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include "model/Frame.h"
#include "model/Timeline.h"
#include "playback/PlaybackClock.h"

AudioPlaybackThread::AudioPlaybackThread(Timeline* timeline, QObject* parent)
    : QThread(parent)
{
    if (timeline)
        initial(timeline);
}

AudioPlaybackThread::~AudioPlaybackThread()
{
    QMutexLocker lock(&m_deviceMutex);
    closeDevice();
    freeRing();
}

void AudioPlaybackThread::initial(Timeline* timeline)
{
    if (!timeline) {
        qInfo() << "AudioPlaybackThread::initial error r is null";
        return;
    }
    QMutexLocker lock(&m_deviceMutex);
    closeDevice();
    m_reader = timeline;
    ReaderInfo& info = timeline->info;
    // A zero layout is replaced by FFmpeg's default for the channel count and written back into
    // the timeline's own info; only a native-order layout with a non-zero mask is stored.
    if (info.channel_layout == 0) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, info.channels);
        if (layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask != 0)
            info.channel_layout = static_cast<ChannelLayout>(layout.u.mask);
        else
            qInfo() << "AudioPlaybackThread::initial error unable to guess channel layout";
        av_channel_layout_uninit(&layout);
    }

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = info.sample_rate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(info.channels);
    wanted.samples = kDeviceSamples;
    // No callback: the loop pushes samples with SDL_QueueAudio; SDL converts to the hardware.
    wanted.callback = nullptr;
    wanted.userdata = nullptr;
    // With no obtained spec and no allowed changes, SDL converts from this 16-bit format to the
    // hardware. A new SDL device starts paused, and queueFrame unpauses it after each queue.
    m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_audioDevice == 0)
        qInfo() << "AudioPlaybackThread::AudioPlaybackThread error SDL_OpenAudioDevice";
    qInfo() << "AudioPlaybackThread::initial audioID: " << m_audioDevice << " sdl_channels: " << wanted.channels
            << " sdl_sample_rate: " << wanted.freq << " SDL_AUDIO_BUFFER_SIZE: " << kDeviceSamples;
    // For example, stereo at 48000 Hz and 25 fps gives round(2 x 2 x 48000 / 25) = 7680 bytes per
    // frame.
    m_bytesPerFrame = bytesPerFrameOf(info.channels, info.sample_rate, info.fps.ToDouble());
}

void AudioPlaybackThread::stopPlayback()
{
    m_stop = true;
    quit();
    wait();
}

void AudioPlaybackThread::clearStop()
{
    m_stop = false;
}

void AudioPlaybackThread::followClock(const PlaybackClock* clock)
{
    m_clock = clock;
}

int AudioPlaybackThread::updateSeekPosition(int frame)
{
    QMutexLocker lock(&m_seekMutex);
    // Passing -1 both reads and clears a pending seek, which is how the loop takes one.
    return std::exchange(m_seekPosition, frame);
}

void AudioPlaybackThread::handOverSeek(int frame)
{
    if (!isRunning())
        return;
    // Posted while the acknowledgement mutex is held: the loop takes seeks only under it, so
    // it cannot take this one before the wait below has started.
    QMutexLocker ack(&m_seekAckMutex);
    updateSeekPosition(frame);
    while (isRunning()) {
        {
            QMutexLocker lock(&m_seekMutex);
            // The loop sets the position back to -1 when it takes the seek. Waiting on the
            // condition releases m_seekAckMutex, so takeSeek can lock it meanwhile.
            if (m_seekPosition < 0)
                return;
        }
        // Timed, so a loop that ends meanwhile cannot leave this thread waiting.
        m_seekAckCondition.wait(&m_seekAckMutex, 20);
    }
}

void AudioPlaybackThread::setWait(bool wait)
{
    m_wait = wait;
}

void AudioPlaybackThread::setSpeed(float speed)
{
    m_speed = speed;
}

int AudioPlaybackThread::waiteRealPaused()
{
    QMutexLocker lock(&m_pauseMutex);
    m_pauseState = 1;
    // State 1 stays until acknowledgePause in the loop changes it. State 2 is set afterwards
    // either way, including when the loop stopped without acknowledging.
    while (m_pauseState == 1 && isRunning())
        m_pauseCondition.wait(&m_pauseMutex, 20);
    m_pauseState = 2;
    return 0;
}

qint64 AudioPlaybackThread::getCurrentAudioFramePosition() const
{
    return m_framePosition;
}

SDL_AudioDeviceID AudioPlaybackThread::audioDevice() const
{
    QMutexLocker lock(&m_deviceMutex);
    return m_audioDevice;
}

int AudioPlaybackThread::bytesPerFrame() const
{
    QMutexLocker lock(&m_deviceMutex);
    return m_bytesPerFrame;
}

int AudioPlaybackThread::ringCapacity() const
{
    return m_ringCapacity;
}

int AudioPlaybackThread::bytesPerFrameOf(int channels, int sampleRate, double fps)
{
    if (fps <= 0.0)
        return 0;
    return static_cast<int>(std::lround(channels * 2.0 * sampleRate / fps));
}

int AudioPlaybackThread::idleSleepOf(double fps)
{
    if (fps <= 0.0)
        return 0;
    // For example, 25 fps gives 1000 / 25 / 3 = 13.3, truncated to 13 ms.
    return static_cast<int>(1000.0 / fps / 3.0);
}

void AudioPlaybackThread::convertToS16(const float* samples, int count, qint16* out)
{
    constexpr float kLowest = std::numeric_limits<qint16>::min();
    constexpr float kHighest = std::numeric_limits<qint16>::max();
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<qint16>(std::clamp(std::trunc(samples[i] * 32768.0f), kLowest, kHighest));
}

void AudioPlaybackThread::run()
{
    // Frame size and rate are copied under the device mutex, so a concurrent initial cannot change
    // them halfway through the read.
    int bytesPerFrame = 0;
    double fps = 0.0;
    {
        QMutexLocker lock(&m_deviceMutex);
        if (!m_reader) {
            qInfo() << "AudioPlaybackThread::run error reader is null ";
            return;
        }
        bytesPerFrame = m_bytesPerFrame;
        fps = m_reader->info.fps.ToDouble();
    }
    m_framePosition = 1;
    m_heardFrame = -1;
    const int sleepTime = idleSleepOf(fps);
    qInfo() << "AudioPlaybackThread::run sleepTime: " << sleepTime << " bytes_per_frame: " << bytesPerFrame;
    // The ring is made once, with 100 bytes of margin over one frame, and is kept across runs;
    // queueFrame regrows it when a frame does not fit.
    if (m_sampleBuffers.size() < kRingBlocks)
        makeRing(bytesPerFrame + 100);
    // Clearing the count keeps queueIsFull from summing blocks queued in an earlier run.
    m_bufferCount = 0;

    while (!m_stop) {
        // Called before the device mutex is taken because takeSeek locks that mutex itself, and
        // QMutex is not recursive.
        takeSeek();
        QMutexLocker lock(&m_deviceMutex);
        const bool paused = mustPause();
        // Read the timeline only while not paused: the GUI rebuilds it during a pause.
        if (paused || m_audioDevice == 0) {
            m_heardFrame = -1;
        } else {
            noteHeardFrame();
            keepUpWithClock();
        }
        // Past the timeline's last frame the loop idles instead of ending, so a later seek can
        // resume playback.
        if (paused || m_framePosition > m_reader->info.video_length) {
            // What is queued stays for later. At the end the device keeps playing, so the
            // last frames queued are heard too.
            if (paused && m_audioDevice != 0)
                SDL_PauseAudioDevice(m_audioDevice, 1);
            lock.unlock();
            msleep(static_cast<unsigned long>(sleepTime));
            continue;
        }
        if (m_audioDevice == 0) {
            lock.unlock();
            msleep(15);
            continue;
        }
        if (queueIsFull()) {
            lock.unlock();
            msleep(static_cast<unsigned long>(sleepTime));
            continue;
        }
        // The position advances even when queueFrame skipped a frame without audio, so that frame
        // is left out.
        queueFrame(m_reader);
        ++m_framePosition;
    }
    // Once the loop ends, no frame counts as heard.
    m_heardFrame = -1;
}

void AudioPlaybackThread::takeSeek()
{
    QMutexLocker ack(&m_seekAckMutex);
    const int seek = updateSeekPosition(-1);
    if (seek < 0)
        return;
    m_framePosition = seek;
    // What the device played before the seek says nothing about the frames after it.
    m_heardFrame = -1;
    {
        QMutexLocker lock(&m_deviceMutex);
        if (m_audioDevice != 0)
            SDL_ClearQueuedAudio(m_audioDevice);
    }
    // The wake is sent while m_seekAckMutex is still held, so a waiter in handOverSeek cannot miss
    // it.
    m_seekAckCondition.wakeAll();
}

void AudioPlaybackThread::acknowledgePause()
{
    QMutexLocker lock(&m_pauseMutex);
    // Only a pause that waiteRealPaused is waiting for is acknowledged; other states are left as
    // they are.
    if (m_pauseState == 1) {
        m_pauseState = 2;
        m_pauseCondition.wakeAll();
    }
}

bool AudioPlaybackThread::mustPause()
{
    if (m_wait) {
        acknowledgePause();
        return true;
    }
    // A speed other than 1 pauses the device but sends no acknowledgement.
    return m_speed != 1.0f;
}

bool AudioPlaybackThread::queueIsFull() const
{
    // With five or fewer blocks queued since the run began, the ring has too few sizes to sum, so
    // the queue counts as not full.
    if (m_bufferCount <= 4)
        return false;
    qint64 lastFive = 0;
    for (int k = 1; k <= 5; ++k)
        lastFive += m_sampleBuffers[(m_bufferCount - k) % kRingBlocks].size;
    return SDL_GetQueuedAudioSize(m_audioDevice) >= lastFive;
}

void AudioPlaybackThread::noteHeardFrame()
{
    if (m_bytesPerFrame <= 0)
        return;
    // Besides its queue, a playing device holds one buffer of samples not yet heard.
    const qint64 buffered = static_cast<qint64>(kDeviceSamples) * 2 * m_reader->info.channels;
    const qint64 unheard = static_cast<qint64>(SDL_GetQueuedAudioSize(m_audioDevice)) + buffered;
    // For example, with framePosition 101, 30720 bytes queued and 4096 buffered (1024 samples x 2
    // bytes x 2 channels), 34816 / 7680 = 4, so heard = 101 - 1 - 4 = 96; the result is never
    // below 1.
    m_heardFrame = std::max<qint64>(m_framePosition - 1 - unheard / m_bytesPerFrame, 1);
}

void AudioPlaybackThread::keepUpWithClock()
{
    const qint64 heard = m_heardFrame;
    const qint64 due = m_clock ? m_clock->dueFrame() : -1;
    // Nothing is skipped when either frame is unknown or the lag is at most kLateFrames.
    if (heard < 1 || due < 1 || due - heard <= kLateFrames)
        return;
    // For example, heard 96 and due 100 is a lag of 4, so the next frame queued is 4 later and 100
    // counts as heard.
    m_framePosition += due - heard;
    m_heardFrame = due;
}

void AudioPlaybackThread::queueFrame(Timeline* reader)
{
    const qint64 position = m_framePosition;
    const std::shared_ptr<Frame> frame = reader->GetAudioFrame(position);
    if (!frame || !frame->audio) {
        qInfo() << "AudioPlaybackThread::run frame qbuffer is null or audioid: " << m_audioDevice
                << " framenumber: " << position;
        return;
    }
    const int channels = frame->GetAudioChannelsCount();
    int samples = 0;
    // The returned array is deleted with delete[] on every path after this call.
    float* interleaved = frame->GetInterleavedAudioSamples(frame->SampleRate(), &samples);
    const int total = channels * samples;
    const int bytes = total * 2;

    int block = m_bufferCount % kRingBlocks;
    if (bytes > m_ringCapacity) {
        qInfo() << "AudioPlaybackThread::run error bufbytes_per_frame: " << m_ringCapacity
                << "realbytes_per_frame:" << bytes << "samplestotal: " << m_bufferCount;
        // The queued audio was counted against the old blocks: drop it with them.
        SDL_ClearQueuedAudio(m_audioDevice);
        freeRing();
        makeRing(bytes + 100);
        m_bufferCount = 0;
        block = 0;
    }
    ST_SampleBuffer& buffer = m_sampleBuffers[block];
    // av_malloc can return null, and such a block is skipped without queuing anything.
    if (!buffer.data) {
        qInfo() << "AudioPlaybackThread::run error no sample buffer. bytes: " << bytes;
        delete[] interleaved;
        return;
    }
    // The size is stored before the count grows, so queueIsFull includes this block among the last
    // five.
    buffer.size = bytes;
    ++m_bufferCount;
    convertToS16(interleaved, total, reinterpret_cast<qint16*>(buffer.data));
    delete[] interleaved;
    SDL_QueueAudio(m_audioDevice, buffer.data, static_cast<Uint32>(bytes));
    SDL_PauseAudioDevice(m_audioDevice, 0);
}

void AudioPlaybackThread::makeRing(int capacity)
{
    for (int i = 0; i < kRingBlocks; ++i)
        m_sampleBuffers.append(ST_SampleBuffer{static_cast<uint8_t*>(av_malloc(static_cast<size_t>(capacity))), 0});
    m_ringCapacity = capacity;
}

void AudioPlaybackThread::freeRing()
{
    for (ST_SampleBuffer& buffer : m_sampleBuffers)
        av_freep(&buffer.data);
    m_sampleBuffers.clear();
    m_ringCapacity = 0;
}

void AudioPlaybackThread::closeDevice()
{
    if (m_audioDevice != 0) {
        SDL_CloseAudioDevice(m_audioDevice);
        // A zero device is what run and the other members treat as having no device.
        m_audioDevice = 0;
    }
}
