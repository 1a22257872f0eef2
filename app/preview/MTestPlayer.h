#pragma once

#include <QMainWindow>

#include "playback/PlayState.h"

class GLHiddenWidget;
class MPlayerWidgetX;
class Player;
class Timeline;

/// A bare window that plays one video file on the engine, for trying the engine's playback
/// by hand: the file named by the environment variable VORLIN_TEST_VIDEO is put on a
/// 1280 x 720 timeline at 20 frames per second and played when the window is first shown.
class MTestPlayer : public QMainWindow
{
    Q_OBJECT
public:
    explicit MTestPlayer(QWidget* parent = nullptr);
    /// Ends the player's threads, then frees the player and the timeline.
    ~MTestPlayer() override;

    Player* player() const { return m_player; }
    Timeline* timeline() const { return m_timeline; }
    MPlayerWidgetX* display() const { return m_display; }

public slots:
    // The player's reports; the window shows nothing of them.
    void playStateChanged(PlayState playState);
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);

protected:
    void showEvent(QShowEvent* event) override;

private:
    GLHiddenWidget* m_hidden = nullptr;
    MPlayerWidgetX* m_display = nullptr;
    Player* m_player = nullptr; // owned
    Timeline* m_timeline = nullptr; // owned, made at the first show
};
