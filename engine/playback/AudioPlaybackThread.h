#pragma once

#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <SDL_audio.h>

#include <atomic>

#include "playback/ST_SampleBuffer.h"

class PlaybackClock;
class Timeline;

// Plays the sound of a Timeline through an SDL audio device in queue mode while the playback
// thread shows its pictures: one timeline frame's audio at a time, converted to interleaved
// signed 16-bit samples and appended to the device queue, which is kept about five frames
// ahead of the listener. The playback thread owns it, starts and stops it, and relays pause,
// speed and seek requests to it. While the playback thread's clock runs, the sound keeps to it:
// when what the device plays falls behind the clock (a device that takes samples slower than
// real time, or a loop that could not queue in time), the frames it missed are left out.
//
// Threads: run() is the audio loop and the only caller of SDL's queue functions. The playback
// thread hands seeks over (handOverSeek); the GUI thread calls initial, setWait, setSpeed,
// waiteRealPaused and stopPlayback. Hand-overs are flags checked under their mutex, so an
// acknowledgement sent before the other side waits is never lost.
class AudioPlaybackThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kDeviceSamples = 1024; // SDL buffer size, in samples per channel
    static constexpr int kRingBlocks = 6;
    // How far the sound heard may fall behind the clock before it skips ahead, in frames.
    static constexpr int kLateFrames = 2;

    // With a timeline, initial() is called with it.
    AudioPlaybackThread(Timeline* timeline, QObject* parent);
    // Closes the device; the owner stops the thread first (stopPlayback).
    ~AudioPlaybackThread() override;

    // Opens the default playback device for the timeline's audio format (closing the device of
    // an earlier timeline) and computes the bytes of one frame.
    void initial(Timeline* timeline);
    // Sets the stop flag and waits for the loop to end.
    void stopPlayback();
    // Clears the stop flag before the owner starts the loop again.
    void clearStop();
    // The clock to keep to (not owned; it outlives the loop); call before the loop starts.
    void followClock(const PlaybackClock* clock);
    // Stores a pending seek frame (-1 takes it) and returns the previous value.
    int updateSeekPosition(int frame);
    // Posts a seek and waits until the loop has taken it and cleared the device queue, so
    // picture and sound continue from the same frame; returns at once when the loop is not
    // running.
    void handOverSeek(int frame);
    void setWait(bool wait);
    void setSpeed(float speed);
    // Waits until the loop has seen the wait flag; returns at once when the loop is not
    // running. Always 0.
    int waiteRealPaused();
    qint64 getCurrentAudioFramePosition() const;

    SDL_AudioDeviceID audioDevice() const;
    int bytesPerFrame() const;
    // Capacity of each block of the ring (0 until the first run made it).
    int ringCapacity() const;

    // Bytes of 16-bit audio in one frame: round(channels x 2 x sampleRate / fps).
    static int bytesPerFrameOf(int channels, int sampleRate, double fps);
    // Idle sleep of the loop: a third of a frame period, in whole milliseconds.
    static int idleSleepOf(double fps);
    // Float samples to signed 16-bit: x 32768, truncated toward zero, limited to the 16-bit
    // range (a sample at or beyond full scale is held there instead of wrapping round).
    static void convertToS16(const float* samples, int count, qint16* out);

protected:
    void run() override;

private:
    // Takes a pending seek: moves to its frame and drops what the device still holds.
    void takeSeek();
    void acknowledgePause();
    // Paused, or at any speed but 1: the device is paused too. Acknowledges a pause.
    bool mustPause();
    // Whether the device already holds the five frames queued last.
    bool queueIsFull() const;
    // Works out m_heardFrame from the device queue.
    void noteHeardFrame();
    // Moves the next frame to queue on by as much as the sound heard is behind the clock, when
    // that is more than kLateFrames; what is queued already still plays.
    void keepUpWithClock();
    // Queues the audio of m_framePosition; logs and skips a frame without audio.
    void queueFrame(Timeline* reader);
    void makeRing(int capacity);
    void freeRing();
    void closeDevice();

    std::atomic<qint64> m_framePosition{1};
    // The frame whose sound the device is playing now: the next frame to queue less the frames
    // still queued. -1 while it is not known (no device, paused, at another speed than 1, or
    // just after a seek until the loop has looked at the device again).
    std::atomic<qint64> m_heardFrame{-1};
    std::atomic<bool> m_stop{false};
    int m_seekPosition = -1; // guarded by m_seekMutex
    QMutex m_seekAckMutex; // held while a seek is taken, and by the thread that waits for it
    QWaitCondition m_seekAckCondition;
    SDL_AudioDeviceID m_audioDevice = 0; // guarded by m_deviceMutex
    Timeline* m_reader = nullptr; // guarded by m_deviceMutex; not owned
    int m_bytesPerFrame = 0; // guarded by m_deviceMutex
    std::atomic<float> m_speed{1.0f};
    const PlaybackClock* m_clock = nullptr; // set before the loop starts; not owned
    // --- Audio loop only (ringCapacity reads the capacity)
    QVector<ST_SampleBuffer> m_sampleBuffers;
    int m_bufferCount = 0;
    std::atomic<int> m_ringCapacity{0};
    QMutex m_seekMutex;
    QMutex m_pauseMutex;
    QWaitCondition m_pauseCondition;
    int m_pauseState = 0; // guarded by m_pauseMutex: 0 never paused, 1 waited for, 2 acknowledged
    std::atomic<bool> m_wait{false};
    // Held by the loop while it uses the device and the timeline, so initial can replace both.
    mutable QMutex m_deviceMutex;
};
