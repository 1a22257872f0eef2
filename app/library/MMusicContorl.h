#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>

#include "shell/MBaseWidget.h"
#include "shell/MSlider.h"

class QBoxLayout;

/// The states of a media player that the play control shows. No player is attached to the
/// control yet; the values are the ones a player reports.
enum MusicPlayState : int {
    MusicPlayStopped = -1,
    MusicPlayEnded = -2,
    MusicPlayOpened = 2,
    MusicPlayPlaying = 3,
    MusicPlayPaused = 4,
};

/// A one-row play control for one media file: play, pause and stop buttons, a position
/// slider and a volume button that opens a small vertical volume slider in a popup. It has
/// no playback engine: play checks the file and announces a missing one, stop does nothing,
/// and the slots that follow a player's state, position and length wait for a player.
class MMusicContorl : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MMusicContorl(QWidget* parent = nullptr);
    /// Deletes the volume popup, which has no parent; the video surface belongs to whoever
    /// took it.
    ~MMusicContorl() override;

    void setMediaFile(const QString& file, bool autoPlay);
    QString mediaFile() const { return m_mediaFile; }
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    /// The video surface, made (parentless) on the first call or after it was destroyed.
    QWidget* getVideoWidget();
    void setVolumeButtonVisible(bool visible);

    QPushButton* playButton() const { return m_playButton; }
    QPushButton* pauseButton() const { return m_pauseButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* volumeButton() const { return m_volumeButton; }
    MSlider* positionSlider() const { return m_positionSlider; }
    QWidget* volumePopup() const { return m_volumePopup; }

signals:
    void inputFileIsEmpty();

private slots:
    void btnVolClick();
    void playStatusChanged(MusicPlayState state);
    void sliderMovedValue(int value);
    void updateSlidPostion(qlonglong time);
    void videoDurationChanged(qlonglong duration);

public slots:
    void play(bool forced);
    void play();
    void stop(bool bDestory);
    void stop();
    void cleanFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QBoxLayout> m_rowLayout;
    QPointer<QWidget> m_volumePanel;
    QPointer<QWidget> m_volumePopup;
    QPointer<QWidget> m_videoWidget;
    QPointer<QPushButton> m_playButton;
    QPointer<QPushButton> m_pauseButton;
    QPointer<QPushButton> m_stopButton;
    QPointer<QPushButton> m_volumeButton;
    QPointer<MSlider> m_positionSlider;
    QString m_mediaFile;
    int m_mode = 0;
};
