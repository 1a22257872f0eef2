#pragma once

#include <QMetaType>
#include <QString>

#include "preview/MPreviewPlayerBase.h"

namespace mpv {

/// The play states the engine-less player's look follows; the values are the engine
/// Player's, so the same numbers mean the same on both preview widgets.
enum PlayState {
    Opened = 2,
    Playing = 3,
    Paused = 4,
    Initial = -1,
    Stopped = -2,
};

} // namespace mpv

Q_DECLARE_METATYPE(mpv::PlayState)

/// A preview widget with the bars of the engine preview over a plain black screen and no
/// playback engine: nothing is played, sought or reported by it. The video tools use it to
/// choose a range of a clip: it keeps the file name and learns the file's length, and the
/// range box turns into times (onClipTimeChanged, onClipTimeChnagedEx) without seeking.
/// The screen is fitted to the video size at `aspectRatio` (the size is not known in this
/// program, so the screen fills its container at that ratio).
class MVideoPlayerMPV : public MPreviewPlayerBase
{
    Q_OBJECT
public:
    explicit MVideoPlayerMPV(QWidget* parent = nullptr);
    ~MVideoPlayerMPV() override;

    QString getVideoFile() const { return videoFile; }
    qint64 getPosition() const { return position; }
    QWidget* screen() const { return m_screen; }
    QWidget* screenContainer() const { return m_screenContainer; }
    /// Test seam: nothing in the program learns a video's pixel size for this widget.
    void setVideoSizeForTest(int width, int height);

signals:
    void onPostionChanged(qint64 postion, qint64 frameNumber, bool isMain = false);
    void onGetVideoDuration(qint64 duration, qint64 frameNumber, bool isMain = false);
    void onVideoLoaded();
    void onVideoStoped();
    void setCurrentTime(qint64 time, bool bStart = true);
    void sigPlayStateChanged(mpv::PlayState state);
    void onVideoRatioChanged(double xratio, double yratio);

public slots:
    // Without an engine these do nothing.
    void play();
    void stop(bool bDestory = false);
    void pause();
    void seek(qint64 duration);
    void openPause();
    void preFrame();
    void nextFrame();
    /// Keeps the name of an existing file (others are ignored) and reports its length.
    void setVideoFile(QString videoFile);
    void setPausedWhilePlay(bool pauseWhilePlay);
    /// Refits the screen; the arguments are not used.
    void setScreenSize(int width, int height);
    /// Forgets the file and its range and reports a length of 0.
    void clearData();

protected slots:
    void btnClick() override;

private slots:
    void playStatusChanged(mpv::PlayState state);
    void sliderMovedValue(int value);
    void updateSlidPostion(qint64 postion);
    void videoDurationChanged(qint64 duratioTime);
    void layoutScreen();
    void setDuration(qint64 duration, qint64 frameNumber = -1);

private:
    QWidget* m_screen = nullptr;
    QWidget* m_screenContainer = nullptr;
    int videoWidth = 0;
    int videoHeight = 0;
    QString videoFile;
    qint64 position = 0;
    double aspectRatio = 1.0;
};
