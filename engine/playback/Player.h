#pragma once

#include <QObject>

#include <functional>

#include "playback/PlayState.h"

class GLDisplayWidget;
class PlayerPrivate;
class Timeline;

// Plays a Timeline into a display widget with sound. The GUI's preview player owns one and
// drives it from the GUI thread: open a timeline, play, pause, seek, step a frame back or
// forward, re-render the current frame after an edit, stop. A playback thread renders the
// frames and an audio thread queues the sound; the Player reports the play state, the
// timeline's duration and the position (frame numbers from 1) through its signals.
//
// pause() returns only when both threads have acknowledged, so the GUI may rebuild the
// timeline once it returns; it returns at once when no thread runs. A seek that a pause cut
// short is shown on the next turn of the event loop (the player stays paused).
class Player : public QObject
{
    Q_OBJECT
public:
    Player();
    // Stops playback unless already stopped; joins both threads.
    ~Player() override;

    // Plays `timeline` (not owned; it must outlive the playback). False for null.
    bool open(Timeline* timeline);
    // Takes the display widget and its hidden widget's GL context for the playback thread;
    // call once, before play.
    void setGLWidget(GLDisplayWidget* widget);
    // Paces playing by `source` (monotonic nanoseconds) instead of the steady clock, for tests
    // that hold time still or move it on in steps; call before play.
    void setTimeSource(std::function<qint64()> source);
    // Frames advanced per period (1 plays, 0 holds the frame, negative plays backwards).
    // Always true.
    bool speed(float value);

public slots:
    void play();
    void pause();
    void seek(int position);
    void stop();
    void update();
    void preFrame();
    void nextFrame();
    // Ends both threads and closes the timeline; play starts them again.
    void stopThread();
    void durationChanged(qint64 duration);
    void positionChanged(qint64 position);

signals:
    void sigDurationChanged(qint64 duration);
    void sigPositionChanged(qint64 position);
    void sigPlayStateChanged(PlayState state);

private:
    void setState(PlayState state);
    // Clears the wait flags and posts frame `position` when it is above 0.
    void seekTo(int position);

    PlayState m_state;
    PlayerPrivate* m_private = nullptr; // owned
    bool m_started = false;
    Timeline* m_timeline = nullptr; // not owned
    float m_speed = 1.0f;
    qint64 m_position = 0;
    quint64 m_pauses = 0; // pauses so far: a pause's later work is dropped after another
    bool m_audioReady = false; // SDL's audio subsystem was initialised for this player
};
