#include "playback/PlayerPrivate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGLContext>
#include <QMutexLocker>
#include <QOpenGLContext>

#include <algorithm>
#include <utility>

#include "model/Frame.h"
#include "model/Timeline.h"
#include "playback/AudioPlaybackThread.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

// Whether the widget's context belongs to `thread` (Qt refuses to make a context current on
// any other thread).
bool contextLivesIn(QGLWidget* widget, QThread* thread)
{
    const QGLContext* context = widget->context();
    return context && context->contextHandle() && context->contextHandle()->thread() == thread;
}

} // namespace

PlayerPrivate::PlayerPrivate(QObject* parent)
    : QThread(parent)
    , m_audioThread(new AudioPlaybackThread(nullptr, nullptr))
{
    m_audioThread->followClock(&m_clock);
}

PlayerPrivate::~PlayerPrivate()
{
    stopPlayback();
    delete m_audioThread;
}

void PlayerPrivate::setReader(Timeline* timeline)
{
    if (Timeline* previous = m_reader) {
        qInfo() << "PlayerPrivate::setReader error. already exist. reader: " << previous;
        previous->interruptRequests(false);
    }
    m_reader = timeline;
    if (timeline) {
        timeline->setPlayback(true);
        m_audioThread->initial(timeline);
    }
}

void PlayerPrivate::setGLWidget(GLDisplayWidget* widget)
{
    if (m_glwidget) {
        qInfo() << "PlayerPrivate::setGLWidget already have m_glwidget: " << m_glwidget;
        return;
    }
    if (!widget || !widget->m_shareWidget || !widget->m_shareWidget->context()) {
        qInfo() << "PlayerPrivate::setGLWidget glwidget: " << widget
                << " glhiddenwidget: " << (widget ? widget->m_shareWidget : nullptr);
        return;
    }
    m_glwidget = widget;
    m_glhiddenwidget = widget->m_shareWidget;
    m_glhiddenwidget->setGLDisplayWidget(widget);
    m_glhiddenwidget->handContextTo(this);
    widget->setShareGLContext();
}

void PlayerPrivate::startPlayback()
{
    m_stop = false;
    m_audioThread->clearStop();
    if (isRunning())
        return;
    // An earlier loop handed the context back to the main thread when it ended: take it again.
    if (m_glhiddenwidget && contextLivesIn(m_glhiddenwidget, QThread::currentThread()))
        m_glhiddenwidget->handContextTo(this);
    start(QThread::InheritPriority);
}

void PlayerPrivate::stopPlayback()
{
    Timeline* timeline = m_reader;
    if (isRunning()) {
        m_stop = true;
        if (timeline)
            timeline->interruptRequests(true);
        wake();
        quit();
    }
    if (m_audioThread->isRunning())
        m_audioThread->stopPlayback();
    // Joined before the timeline closes: a frame may still be in composition.
    wait();
    m_position = 0;
    if (timeline) {
        timeline->interruptRequests(false);
        timeline->Close(true);
    }
}

void PlayerPrivate::setSpeed(float speed)
{
    Timeline* timeline = m_reader;
    if (!timeline) {
        qInfo() << "PlayerPrivate::setSpeed. error reader is null";
        return;
    }
    m_speed = speed;
    if (timeline->info.has_audio)
        m_audioThread->setSpeed(speed);
}

int PlayerPrivate::updateSeekPosition(int position)
{
    QMutexLocker lock(&m_seekMutex);
    if (position >= 0) {
        m_wake = true;
        m_wakeCondition.wakeAll();
    }
    return std::exchange(m_seekPosition, position);
}

bool PlayerPrivate::hasPendingSeek()
{
    QMutexLocker lock(&m_seekMutex);
    return m_seekPosition >= 0;
}

void PlayerPrivate::setWait(bool wait)
{
    m_wait = wait;
    // A pause must not wait for a decoder slower than real time.
    if (Timeline* timeline = m_reader)
        timeline->interruptRequests(wait);
    m_audioThread->setWait(wait);
    if (!wait)
        wake();
}

void PlayerPrivate::wake()
{
    QMutexLocker lock(&m_seekMutex);
    m_wake = true;
    m_wakeCondition.wakeAll();
}

void PlayerPrivate::idle(double periodMs)
{
    // Rests one tick, but a seek, a resume or a stop ends the rest at once: an edit of a
    // paused preview (seek to the same frame) then shows without waiting out the tick.
    QMutexLocker lock(&m_seekMutex);
    if (!m_wake && !m_stop)
        m_wakeCondition.wait(&m_seekMutex, static_cast<unsigned long>(periodMs));
    m_wake = false;
}

int PlayerPrivate::waiteRealPaused()
{
    if (!m_reader) {
        qInfo() << "PlayerPrivate::waiteRealPaused. error reader is null";
        return -1;
    }
    {
        QMutexLocker lock(&m_pauseMutex);
        m_pauseState = 1;
        // Timed, so a loop that is not running (or ends now) cannot leave the GUI waiting.
        while (m_pauseState == 1 && isRunning())
            m_pauseCondition.wait(&m_pauseMutex, 20);
        m_pauseState = 2;
    }
    m_audioThread->waiteRealPaused();
    return 0;
}

int PlayerPrivate::updateBlackFrame()
{
    Timeline* timeline = m_reader;
    if (!timeline || !m_glwidget) {
        qInfo() << "PlayerPrivate::updateBlackFrame. error reader or m_glwidget is null";
        return -1;
    }
    show(timeline->blackFrame(0));
    return 0;
}

int PlayerPrivate::position() const
{
    return m_position;
}

AudioPlaybackThread* PlayerPrivate::audioThread() const
{
    return m_audioThread;
}

void PlayerPrivate::setTimeSource(PlaybackClock::TimeSource source)
{
    m_clock.setTimeSource(std::move(source));
}

void PlayerPrivate::run()
{
    Timeline* reader = m_reader;
    if (!reader) {
        qInfo() << "PlayerPrivate::run error reader is null";
        return;
    }
    if (!m_glwidget || !m_glhiddenwidget) {
        qInfo() << "PlayerPrivate::run error. m_glwidget: " << m_glwidget << " m_glhiddenwidget: " << m_glhiddenwidget;
        return;
    }
    std::shared_ptr<Frame> held; // the frame of the last tick, alive until the next one
    if (!takeContext()) {
        releaseContext(held);
        return;
    }
    m_glhiddenwidget->doneCurrent();
    m_glhiddenwidget->makeCurrent();
    GLHiddenWidget::getGPUInfo();
    m_glhiddenwidget->doneCurrent();
    m_glhiddenwidget->initializeGLProgram();
    m_glhiddenwidget->createBindFramebufferTexture();
    updateBlackFrame();

    const double period = 1000.0 / reader->info.fps.ToDouble();
    const auto idle = [this, period] { this->idle(period); };
    m_lastPosition = 0;
    // A new run starts at the first frame, timed from when it is shown.
    m_clock.stop();
    bool soundStarted = false;
    QElapsedTimer tick;
    while (!m_stop) {
        m_glhiddenwidget->initialForBackThread();
        if (m_wait) {
            m_clock.stop();
            acknowledgePause();
            idle();
            continue;
        }
        Timeline* timeline = m_reader;
        const int seek = updateSeekPosition(-1);
        const bool seeking = seek >= 0;
        if (seeking) {
            // Playing goes on from the frame sought, timed from when it is shown.
            m_clock.stop();
            m_position = seek;
            m_audioThread->handOverSeek(seek);
        }
        const float speed = m_speed;
        if (speed != 1.0f)
            m_clock.stop();
        const long long length = timeline->info.video_length;
        // A sought frame is shown once whatever the speed; otherwise the loop rests where the
        // next step would leave the timeline.
        if (seeking ? m_position > length : m_position + speed > length) {
            idle();
            continue;
        }
        if (!seeking && speed == 1.0f) {
            // Woken early (or the clock stands still): the next frame is not due yet.
            const int early = msUntilDue(m_position + 1);
            if (early > 0) {
                this->idle(std::min<double>(early, period));
                continue;
            }
        }
        tick.start();
        bool fetch = true;
        if (!seeking) {
            const float next = static_cast<float>(m_position) + speed;
            if (next >= 1.0f && next <= static_cast<float>(length))
                m_position = static_cast<int>(next);
            if (m_position == m_lastPosition) {
                if (speed == 0.0f) {
                    idle();
                    continue;
                }
                fetch = false; // the position cannot move: at a boundary or below one frame a tick
            } else if (speed == 1.0f) {
                catchUpWithClock(length);
            }
        }
        if (fetch) {
            timeline->setPictureDeadline(pictureDeadline(seeking, speed, period));
            std::shared_ptr<Frame> frame = timeline->GetFrame(m_position);
            timeline->setPictureDeadline(PictureDeadline());
            if (m_wait || m_stop) {
                // Paused or stopped while composing: the readers gave up waiting, so the picture
                // may lack layers. It is composed again when playing goes on.
                if (seeking)
                    repostSeek(seek);
                else
                    m_position = m_lastPosition;
                continue;
            }
            if (frame) {
                // The GUI thread draws the picture through its own context: finish it first.
                m_glhiddenwidget->makeCurrent();
                glFinish();
                m_glhiddenwidget->doneCurrent();
            }
            held.reset();
            if (m_position != m_lastPosition)
                emit sigPositionChanged(m_position);
            if (frame)
                show(frame);
            else
                qInfo() << "PlayerPrivate::run error frame or image is null. request_frame: " << m_position;
            held = std::move(frame);
            if (speed == 1.0f && !m_clock.running())
                m_clock.start(m_position, reader->info.fps.ToDouble());
        }
        if (!soundStarted && timeline->info.has_audio) {
            // The sound starts with the first picture, from its frame. Started earlier, it
            // would run ahead while the first pictures are composed (the GPU builds its
            // programs when they are first used), and those pictures would be skipped.
            m_audioThread->updateSeekPosition(m_position);
            m_audioThread->start(QThread::NormalPriority);
            soundStarted = true;
        }
        if (m_position > length) {
            m_speed = 0.0f;
            idle();
            continue;
        }
        m_lastPosition = m_position;
        const int rest = restAfterTick(period, tick.nsecsElapsed());
        if (rest > 0)
            this->idle(rest);
    }
    releaseContext(held);
}

void PlayerPrivate::repostSeek(int position)
{
    QMutexLocker lock(&m_seekMutex);
    if (m_seekPosition < 0)
        m_seekPosition = position;
}

void PlayerPrivate::catchUpWithClock(long long length)
{
    // A picture more than one frame behind the clock would stay late for good, each slow frame
    // adding its delay: the frames in between are dropped instead.
    const qint64 due = m_clock.dueFrame();
    if (due > m_position + 1)
        m_position = static_cast<int>(std::min<qint64>(due, length));
}

int PlayerPrivate::restAfterTick(double periodMs, qint64 tickNanos) const
{
    // Resting a period after each tick would add every oversleep and every slow tick to the
    // delay; resting until the next frame is due by the clock adds none.
    if (m_clock.running())
        return static_cast<int>(std::min<double>(msUntilDue(m_position + 1), periodMs));
    return static_cast<int>(periodMs - static_cast<double>(tickNanos) / 1e6);
}

int PlayerPrivate::msUntilDue(qint64 frame) const
{
    const qint64 nanos = m_clock.nanosUntil(frame);
    return nanos > 0 ? static_cast<int>((nanos + 999999) / 1000000) : 0;
}

PictureDeadline PlayerPrivate::pictureDeadline(bool seeking, float speed, double periodMs) const
{
    if (seeking || speed != 1.0f)
        return PictureDeadline();
    if (!m_clock.running()) {
        // The first picture after Play or a resume: with a picture on the screen already, the
        // readers that are not ready within a period show what they showed, and playing starts
        // on time; a preview that never showed a frame waits for it.
        return m_lastPosition > 0 ? m_clock.deadlineIn(static_cast<qint64>(periodMs * 1e6)) : PictureDeadline();
    }
    // Half a period: a picture merely late still comes in time to be shown before the next one
    // is due, and a decoder far behind costs the position no more than that.
    const qint64 nanos = m_clock.nanosUntil(m_position) + static_cast<qint64>(periodMs * 500000.0);
    return m_clock.deadlineIn(std::max<qint64>(nanos, 0));
}

bool PlayerPrivate::takeContext()
{
    while (!m_stop) {
        const bool ours = contextLivesIn(m_glhiddenwidget, QThread::currentThread());
        if (ours) {
            m_glhiddenwidget->makeCurrent();
            if (m_glwidget->context() && QGLContext::currentContext() == m_glhiddenwidget->context())
                return true;
        }
        // A pause requested meanwhile must not wait for the context.
        acknowledgePause();
        msleep(20);
        if (ours)
            m_glhiddenwidget->doneCurrent();
    }
    return false;
}

void PlayerPrivate::releaseContext(std::shared_ptr<Frame>& held)
{
    held.reset();
    m_glwidget->m_currentFrame.reset();
    QThread* mainThread = QCoreApplication::instance()->thread();
    if (contextLivesIn(m_glhiddenwidget, QThread::currentThread()))
        m_glhiddenwidget->handContextTo(mainThread);
    else
        m_glhiddenwidget->contextThread = mainThread;
}

void PlayerPrivate::acknowledgePause()
{
    QMutexLocker lock(&m_pauseMutex);
    if (m_pauseState == 1) {
        m_pauseState = 2;
        m_pauseCondition.wakeAll();
    }
}

void PlayerPrivate::show(const std::shared_ptr<Frame>& frame)
{
    m_glwidget->m_currentFrame = frame;
    // Widgets are repainted on their own thread only.
    QMetaObject::invokeMethod(m_glwidget, "update", Qt::QueuedConnection);
}
