#pragma once

#include <QGLFormat>
#include <QImage>
#include <QMetaObject>

#include <functional>

#include "playback/PlayState.h"
#include "preview/MPreviewPlayerBase.h"

class GLHiddenWidget;
class MItemData;
class MPlayerWidget;
class MSizePanel;
class Player;
class Timeline;

/// The program's preview: plays the one engine Timeline it creates once it is shown through
/// its engine Player into an OpenGL display fitted into the screen area, with the bars under
/// it and the on-preview box laid over the picture. What it shows changes by rebuilding that
/// Timeline (the editor window from the project's tracks, playItemData from one library item).
///
/// The GL display and the Timeline are made on the turns of the event loop after the preview's
/// first paint (GL contexts take a few hundred milliseconds with a software renderer, and the
/// window comes first), or earlier by the first call that needs them: the accessors of the
/// display, the on-preview box and the Timeline, and the player commands after the first show
/// (a pause or stop only waits for the Timeline and is made as it opens). Until then the screen
/// area shows its background colour. timelineOpened tells when the Timeline is there.
///
/// Positions and durations from the Player are frame numbers from 1 at 20 frames per second;
/// the widget reports milliseconds beside them. Everything runs on the GUI thread; the Player's
/// pause blocks until its threads have paused.
class MVideoPlayerEx : public MPreviewPlayerBase
{
    Q_OBJECT
public:
    /// \param mode 3 hides the control bar; the editor window passes 2, the video editor 0.
    MVideoPlayerEx(int mode, QWidget* parent = nullptr);
    /// Ends the Player's threads, empties and deletes the Timeline and deletes the Player
    /// while the display widget still exists.
    ~MVideoPlayerEx() override;

    /// Stores the flag and pauses when it changes.
    void setIsMain(bool isMain);
    /// The preview's timeline, made now if the preview was shown; null before the first show.
    Timeline* getTimeline();
    /// The Player's current state (0 before it reported any).
    int playState() const { return m_playerState; }
    /// Pauses, hands the on-preview box to a new user (its old receivers dropped) with the
    /// display-to-canvas ratios, shows and returns it. Needs the first show.
    MSizePanel* showSizePanel();
    void hideSizePanel();
    bool isSizePanelVisible() const;
    /// 169 selects 16:9, 43 selects 4:3, any other value the timeline's own proportions.
    void setAspectRatio(int aspect);

    /// The GL display, made now if it was not made yet.
    MPlayerWidget* displayWidget();
    QWidget* screen() const { return m_screen; }
    /// The on-preview box (it lives in the display, which is made now if needed).
    MSizePanel* sizePanel();
    /// Whether the timeline was opened and announced (timelineOpened); asking getTimeline
    /// before then would make it.
    bool hasTimeline() const { return m_timelineAnnounced; }
    Player* player() const { return m_player; }
    qint64 totalFrames() const { return m_totalFrames; }
    qint64 currentFrame() const { return m_currentFrame; }
    double aspectRatio() const { return m_aspectRatio; }
    bool isMainPreview() const { return isMain; }
    /// The file the last snapshot went to (empty before one was written).
    QString lastSnapshotPath() const { return m_lastSnapshotPath; }

    /// While true no position is reported; the editor window sets it around a rebuild.
    bool muteSignals = false;

    /// Player::seek with the frame number; seekByFrame invokes it by name.
    Q_INVOKABLE void seekByFrameSync(qint64 frameNumber);

signals:
    void onPostionChanged(qint64 postion, qint64 frameNumber, bool isMain = false);
    void onGetVideoDuration(qint64 duration, qint64 frameNumber, bool isMain = false);
    void onVideoLoaded();
    void onVideoStoped();
    void setCurrentTime(qint64 time, bool bStart = true);
    void sigPlayStateChanged(PlayState state);
    void onVideoRatioChanged(double xratio, double yratio);
    void signalOnFrameChanged();
    /// The timeline was made and opened (the display exists and is shown with the preview).
    void timelineOpened();

public slots:
    /// Plays when opened, paused or stopped, pauses otherwise; hides the on-preview box.
    void play();
    /// true ends the playback threads (the editor window closing); false stops at frame 1.
    void stop(bool bDestory = false);
    void pause(bool force = false);
    void seek(qint64 duration);
    /// Seeks synchronously, then handles the events pending at that moment once, so the
    /// position reports queued meanwhile reach their receivers inside the call.
    void seekByFrame(qint64 frameNumber);
    void updateCurrentFrame();
    void openPause();
    void preFrame();
    void nextFrame();
    /// Shows one library item alone and plays it; leaves the project preview (isMain false).
    void playItemData(MItemData* data);
    void clearData();
    void showEditPanel(bool bShowEditPanel, double transparenceVal = 1.0);
    void setPausedWhilePlay(bool pauseWhilePlay);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void rangeEdgeMoved(qint64 ms) override;

protected slots:
    void btnClick() override;

private slots:
    void playStatusChanged(PlayState state);
    void sliderMovedValue(int value);
    void updateSlidPostion(qint64 frameNumber);
    void videoDurationChanged(qint64 totalFrame, qint64 duratioTime = -1);
    void layoutScreen(int xwidth, int xheight);
    void setDuration(qint64 duration, qint64 frameNumber = -1);
    void sizeChanged(int width, int height);

private:
    /// Makes one missing part, in order: the hidden context, the display and, once the preview
    /// was shown, the timeline (opened and playing). False when nothing was missing.
    bool makeNextPart();
    /// makeNextPart on successive turns of the loop after the first paint, then announces the
    /// timeline once the player has shown its first picture.
    void makePartsInTurns();
    /// Makes every missing part now and announces the timeline.
    void prepareDisplay();
    /// prepareDisplay once the preview was shown: the player commands need an open Timeline
    /// from then on, and before the first show they act on a player without one, as always.
    void prepareEngine();
    /// After the show and before the timeline exists: keeps `hold` (a pause or stop of the
    /// player) to be made as the timeline opens, and returns true.
    bool holdUntilOpened(std::function<void()> hold);
    /// Emits timelineOpened once, when the timeline exists.
    void announceTimeline();
    void makeDisplay();
    void openTimeline();
    void fitScreen();
    void snapshot();
    double frameRate() const;

    int mode;
    bool firstShown = false;
    bool m_partsQueued = false;
    bool m_timelineAnnounced = false;
    std::function<void()> m_holdOnOpen;
    QGLFormat glFormat;
    GLHiddenWidget* m_hiddenWidget = nullptr;
    MPlayerWidget* m_display = nullptr;
    QWidget* m_screen = nullptr;
    qint64 m_totalFrames = 0;
    qint64 m_currentFrame = 0;
    Player* m_player = nullptr; // owned
    Timeline* timeline = nullptr; // owned
    QImage snapshotImage;
    int canvasWidth = 640;
    int canvasHeight = 360;
    MSizePanel* m_sizePanel = nullptr;
    bool hasPlayed = false;
    double m_aspectRatio = 0.5625;
    bool isMain = false;

    int m_playerState = 0; // the Player's last reported state
    qint64 m_playerPosition = 0; // the Player's last reported position
    QMetaObject::Connection m_sizePanelRatioLink;
    QString m_lastSnapshotPath;
};
