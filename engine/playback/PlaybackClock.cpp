/*
 * Reports which frame is due from an anchor (frame, time, rate) that start() records, reading time
 * from a replaceable source. now() copies the source under the mutex and calls it outside the
 * lock. Every time query is taken before the anchor is read under the lock.
 */
#include "playback/PlaybackClock.h"

#include <QMutexLocker>

#include <chrono>
#include <cmath>
#include <utility>

PlaybackClock::PlaybackClock(TimeSource source)
{
    setTimeSource(std::move(source));
}

void PlaybackClock::setTimeSource(TimeSource source)
{
    // An empty source falls back to steady_clock nanoseconds.
    if (!source)
        source = [] {
            return static_cast<qint64>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                    .count());
        };
    QMutexLocker lock(&m_mutex);
    m_source = std::move(source);
}

void PlaybackClock::start(qint64 frame, double fps)
{
    const qint64 nanos = now();
    QMutexLocker lock(&m_mutex);
    // An fps of 0 or below leaves the clock stopped, so nanosUntil never divides by zero.
    m_running = fps > 0.0;
    m_startFrame = frame;
    m_startNanos = nanos;
    m_fps = fps;
}

void PlaybackClock::stop()
{
    QMutexLocker lock(&m_mutex);
    m_running = false;
}

bool PlaybackClock::running() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

qint64 PlaybackClock::dueFrame() const
{
    const qint64 nanos = now();
    QMutexLocker lock(&m_mutex);
    if (!m_running)
        return -1;
    // A frame is due from its own start on, not from half-way through the one before.
    const double elapsedFrames = static_cast<double>(nanos - m_startNanos) * m_fps / 1e9;
    // Example: started at frame 10 at 25 fps, 100 ms later gives 2.5 frames, floored to frame 12.
    return m_startFrame + static_cast<qint64>(std::floor(elapsedFrames));
}

qint64 PlaybackClock::nanosUntil(qint64 frame) const
{
    const qint64 nanos = now();
    QMutexLocker lock(&m_mutex);
    if (!m_running)
        return 0;
    // Example: frame 12 from frame 10 at 25 fps is due 80 ms after the start.
    const double due = static_cast<double>(m_startNanos) + static_cast<double>(frame - m_startFrame) * 1e9 / m_fps;
    return static_cast<qint64>(std::llround(due)) - nanos;
}

PictureDeadline PlaybackClock::deadlineIn(qint64 nanos) const
{
    TimeSource clock = source();
    // The deadline keeps this same source copy, so it is checked against the time it was counted
    // on.
    const qint64 at = clock() + nanos;
    return PictureDeadline(at, std::move(clock));
}

PlaybackClock::TimeSource PlaybackClock::source() const
{
    QMutexLocker lock(&m_mutex);
    return m_source;
}

qint64 PlaybackClock::now() const
{
    return source()();
}
