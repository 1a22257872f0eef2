#pragma once

#include <QMutex>
#include <QtGlobal>

#include <functional>

#include "model/PictureDeadline.h"

// The wall clock a playing preview keeps: which frame is due now, counted from the frame shown
// when playing (re)started and the time it was shown. The pictures and the sound both follow
// it, so neither a slow picture nor a sound device that takes samples slower than real time
// (a stalling device, SDL's dummy driver under load) holds the position back.
//
// Threads: the playback thread starts and stops it; the audio thread reads it. The anchor is
// guarded by m_mutex. The time source is set before either thread runs.
class PlaybackClock
{
public:
    // Monotonic nanoseconds.
    using TimeSource = std::function<qint64()>;

    // A steady clock unless `source` is given.
    explicit PlaybackClock(TimeSource source = {});

    void setTimeSource(TimeSource source);
    // Frame `frame` is shown now; frames follow `fps` per second.
    void start(qint64 frame, double fps);
    // Not running until the next start (paused, seeking, another speed than 1).
    void stop();
    bool running() const;
    // The frame due now; -1 when not running.
    qint64 dueFrame() const;
    // Nanoseconds until `frame` is due, 0 or less when it is due already; 0 when not running.
    qint64 nanosUntil(qint64 frame) const;
    // A deadline `nanos` from now on this clock's time source, running or not.
    PictureDeadline deadlineIn(qint64 nanos) const;

private:
    TimeSource source() const;
    qint64 now() const;

    TimeSource m_source; // set before the threads run
    mutable QMutex m_mutex;
    // --- Guarded by m_mutex
    bool m_running = false;
    qint64 m_startFrame = 0;
    qint64 m_startNanos = 0;
    double m_fps = 0.0;
};
