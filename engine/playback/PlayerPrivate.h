#pragma once

#include <QImage>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

#include "model/PictureDeadline.h"
#include "playback/PlaybackClock.h"

class AudioPlaybackThread;
class Frame;
class GLDisplayWidget;
class GLHiddenWidget;
class Timeline;

// The playback thread of a Player: a loop that pulls the composed frame due by a wall clock
// (started at the first picture shown, again after each seek or resume), hands it to the
// display widget and reports the position. When the pictures fall behind the clock, it skips
// to the frame due; the audio thread follows the same clock. It owns the audio thread and
// relays pause, speed and seek requests to it.
//
// Threads: run() is the loop and, from setGLWidget until the loop ends, the owner of the hidden
// widget's GL context. Everything else is called on the GUI thread. Seeks are exchanged under
// m_seekMutex; the pause acknowledgement is a flag under m_pauseMutex, so it is never lost.
class PlayerPrivate : public QThread
{
    Q_OBJECT
public:
    explicit PlayerPrivate(QObject* parent = nullptr);
    // Stops both loops, then deletes the audio thread.
    ~PlayerPrivate() override;

    // Replaces the timeline (logged when one was set) and opens the audio device for it.
    void setReader(Timeline* timeline);
    // Takes the display widget once and moves its hidden widget's context into this thread;
    // call before the thread starts.
    void setGLWidget(GLDisplayWidget* widget);
    void startPlayback();
    // Stops the audio loop and this loop, joins both, then closes the timeline.
    void stopPlayback();
    void setSpeed(float speed);
    // Stores a pending seek frame (-1 takes it) and returns the previous value.
    int updateSeekPosition(int position);
    // Whether a seek waits to be shown: not taken yet, or cut short by a pause.
    bool hasPendingSeek();
    void setWait(bool wait);
    // Ends a rest of the loop early.
    void wake();
    // Waits until this loop and then the audio loop have seen the wait flag; returns at once
    // for a loop that is not running. 0, or -1 without a timeline.
    int waiteRealPaused();
    // Shows the timeline's black frame. 0, or -1 without a timeline or display widget.
    int updateBlackFrame();
    // Frame number of the current position (0 before the first frame and after a stop).
    int position() const;
    AudioPlaybackThread* audioThread() const;
    // Paces playing by `source` instead of the steady clock (monotonic nanoseconds); call
    // before the thread starts.
    void setTimeSource(PlaybackClock::TimeSource source);

signals:
    void sig_GetOneFrame(QImage image);
    void sigPositionChanged(qint64 position);

protected:
    void run() override;

private:
    // Makes the hidden widget's context current once it belongs to this thread; retries every
    // 20 ms. False when a stop came first.
    bool takeContext();
    // Hands the context back to the application's main thread as the loop ends.
    void releaseContext(std::shared_ptr<Frame>& held);
    void acknowledgePause();
    // Posts a seek again that a pause cut short, unless a newer one is pending.
    void repostSeek(int position);
    // While playing at speed 1: moves the position on to the frame due when the picture has
    // fallen behind the clock by more than one frame (never beyond the last frame).
    void catchUpWithClock(long long length);
    // Milliseconds to rest after showing the current frame: until the next one is due by the
    // clock, or what is left of the period while the clock is not running.
    int restAfterTick(double periodMs, qint64 tickNanos) const;
    // Whole milliseconds until `frame` is due by the clock; 0 when it is, or the clock is not
    // running.
    int msUntilDue(qint64 frame) const;
    // When the readers must have the pictures of the current position: half a period after it
    // is due while playing by the clock, a period from now for the first picture after Play
    // once a frame was shown, Forever otherwise (a sought frame is shown as it is, however long
    // it takes). Counted on the clock's time source.
    PictureDeadline pictureDeadline(bool seeking, float speed, double periodMs) const;
    // Rests up to one tick; returns early when woken.
    void idle(double periodMs);
    void show(const std::shared_ptr<Frame>& frame);

    std::atomic<Timeline*> m_reader{nullptr}; // not owned
    GLDisplayWidget* m_glwidget = nullptr; // set once, before the loop starts
    GLHiddenWidget* m_glhiddenwidget = nullptr;
    PlaybackClock m_clock; // started and stopped by the loop; read by the audio thread
    AudioPlaybackThread* m_audioThread = nullptr; // owned
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_position{0};
    int m_lastPosition = 0; // loop only
    std::atomic<float> m_speed{1.0f};
    QMutex m_seekMutex;
    int m_seekPosition = -1; // guarded by m_seekMutex
    QWaitCondition m_wakeCondition; // with m_seekMutex
    bool m_wake = false; // guarded by m_seekMutex
    QMutex m_pauseMutex;
    QWaitCondition m_pauseCondition;
    int m_pauseState = 0; // guarded by m_pauseMutex: 0 never paused, 1 waited for, 2 acknowledged
    std::atomic<bool> m_wait{false};
};
