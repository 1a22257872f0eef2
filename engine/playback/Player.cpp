#include "playback/Player.h"

#include <QDebug>
#include <QTimer>

#include <SDL.h>

#include <utility>

#include "model/Timeline.h"
#include "playback/PlayerPrivate.h"

namespace {

// None of the four states: a player never opened is not stopped, so its destructor goes
// through stop(), which reports the missing timeline.
constexpr PlayState kNoState = static_cast<PlayState>(0);

} // namespace

Player::Player()
    : m_state(kNoState)
    , m_private(new PlayerPrivate(nullptr))
{
    qRegisterMetaType<PlayState>("PlayState");
    // SDL would turn SIGINT and SIGTERM into events that no one here reads, and the program
    // would ignore a plain kill or the end of the desktop session.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) < 0)
        qInfo() << "Player error. Could not initialize SDL " << SDL_GetError();
    else
        m_audioReady = true;
    connect(m_private, &PlayerPrivate::sigPositionChanged, this, &Player::positionChanged, Qt::QueuedConnection);
}

Player::~Player()
{
    if (m_state != StateStopped)
        stop();
    delete m_private;
    // After the audio device has been closed with the playback thread.
    if (m_audioReady)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Player::open(Timeline* timeline)
{
    if (!timeline) {
        qInfo() << "Player::open error rb is null";
        return false;
    }
    if (m_timeline)
        disconnect(m_timeline, &Timeline::sigDurationChanged, this, &Player::durationChanged);
    m_timeline = timeline;
    m_private->setReader(timeline);
    connect(timeline, &Timeline::sigDurationChanged, this, &Player::durationChanged);
    setState(StateOpened);
    return true;
}

void Player::setGLWidget(GLDisplayWidget* widget)
{
    m_private->setGLWidget(widget);
}

void Player::setTimeSource(std::function<qint64()> source)
{
    m_private->setTimeSource(std::move(source));
}

bool Player::speed(float value)
{
    m_speed = value;
    m_private->setSpeed(value);
    return true;
}

void Player::play()
{
    setState(StatePlaying);
    m_private->setWait(false);
    speed(1.0f);
    if (m_timeline && !m_started) {
        m_private->startPlayback();
        m_started = true;
    }
}

void Player::pause()
{
    if (!m_timeline) {
        qInfo() << "Player::pause no reader";
        return;
    }
    setState(StatePaused);
    m_private->setWait(true);
    speed(0.0f);
    m_private->waiteRealPaused();
    // A seek that this pause cut short (or that the loop had not taken yet) would wait for the
    // next play or seek, and the display would keep the picture from before it - black after
    // a project was opened - however long the user looks. It is shown once whatever paused
    // the player is done (a rebuild of the timeline runs on this thread, so it is done by the
    // next turn of the event loop), unless the player was paused, played or stopped again.
    const quint64 pause = ++m_pauses;
    if (m_private->hasPendingSeek()) {
        QTimer::singleShot(0, this, [this, pause] {
            if (pause == m_pauses && m_state == StatePaused && m_started && m_private->isRunning()
                && m_private->hasPendingSeek())
                m_private->setWait(false);
        });
    }
}

void Player::seek(int position)
{
    if (!m_timeline) {
        qInfo() << "Player::seek no reader";
        return;
    }
    seekTo(position);
}

void Player::update()
{
    if (!m_timeline) {
        qInfo() << "Player::update no reader";
        return;
    }
    seekTo(m_private->position());
}

void Player::preFrame()
{
    if (!m_timeline) {
        qInfo() << "Player::preFrame no reader";
        return;
    }
    const int position = m_private->position();
    seekTo(position > 1 ? position - 1 : 0);
}

void Player::nextFrame()
{
    if (!m_timeline) {
        qInfo() << "Player::nextFrame no reader";
        return;
    }
    seekTo(m_private->position() + 1);
}

void Player::stop()
{
    if (!m_timeline) {
        qInfo() << "Player::stop no reader";
        return;
    }
    setState(StateStopped);
    pause();
    seek(1);
}

void Player::stopThread()
{
    setState(StateStopped);
    m_private->setWait(false);
    m_private->stopPlayback();
    m_started = false;
}

void Player::durationChanged(qint64 duration)
{
    if (duration == 0)
        m_private->updateBlackFrame();
    emit sigDurationChanged(duration);
}

void Player::positionChanged(qint64 position)
{
    m_position = position;
    emit sigPositionChanged(position);
}

void Player::setState(PlayState state)
{
    m_state = state;
    emit sigPlayStateChanged(state);
}

void Player::seekTo(int position)
{
    m_private->setWait(false);
    if (position > 0)
        m_private->updateSeekPosition(position);
}
