#pragma once

#include <QPointer>

#include "shell/MBaseWidget.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"

class MSizePanel;
class QLabel;
class QPushButton;
class QRadioButton;

/// The bars that both preview widgets put under their screen: the control bar (frame steps,
/// play, pause, stop, the position slider between the start and duration labels, Set start
/// and Set end, Snapshot, the time label, Volume and the volume slider), the command panel at
/// its left end, the trim option panel, and the clip panel with the range box over a range
/// strip on which the part of the clip that stays is marked in yellow.
///
/// The range is kept in milliseconds (durationMs, clipStartMs, clipEndMs); the range box
/// lives in pixels of the clip panel, so a move of the box becomes times and times place the
/// box. Subclasses build their screen, then call buildBars, and tell the buttons apart in
/// btnClick.
class MPreviewPlayerBase : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MPreviewPlayerBase(QWidget* parent = nullptr);

    qint64 durationMs() const { return m_durationMs; }
    qint64 clipStartMs() const { return m_clipStartMs; }
    qint64 clipEndMs() const { return m_clipEndMs; }
    /// The range box on the clip panel (in range mode, display pixels = clip panel pixels).
    MSizePanel* rangeBox() const { return m_rangeBox; }
    QWidget* clipPanel() const { return m_clipPanel; }
    QWidget* rangeStrip() const { return m_rangeStrip; }
    MPanel* controlBar() const { return m_controlBar; }
    MSlider* playSlider() const { return m_playSlider; }
    MSlider* volumeSlider() const { return m_volumeSlider; }
    /// The delete-or-preserve choice ("controlPanel") and its "Preserve the selected area" radio.
    MPanel* trimOptionPanel() const { return m_trimOptionPanel; }
    QRadioButton* preserveRadio() const { return m_radioPreserve; }
    QRadioButton* deleteRadio() const { return m_radioDelete; }

signals:
    /// The selected range in milliseconds, after the user moved or sized the range box.
    void onClipTimeChanged(qint64 startTime, qint64 endTime);
    /// A dragged edge of the range box, in milliseconds; isRight tells which edge.
    void onClipTimeChnagedEx(qint64 duration, bool isRight);
    /// True: the selected area is kept; false: it is deleted.
    void trimTypeChanged(bool checked);

public slots:
    /// Shows or hides the Volume button; the volume slider is hidden either way.
    void setShowVol(bool bShowVol);
    void setShowSnapshot(bool bShowSnapshot);
    /// Nothing to record in this program: kept for the callers that ask.
    void setShowRecord(bool bShowRecord);
    /// The time label button.
    void setShowDuration(bool bShowDurationLabel);
    void setShowSetStartEnd(bool bShow);
    void setShowTrimOptionPanel(bool bShow);
    /// Checks "Preserve the selected area" (true) or leaves it unchecked.
    void setPreserveTrim(bool bV);
    /// The clip panel and the range strip; showing them also makes this widget paint the strip.
    void setShowClipPanel(bool bShow);
    /// Adds a caller's button at the end of the command panel and shows the panel; null is ignored.
    void addCmdBottom(QPushButton* btn);
    /// Moves the start of the range (ms); only with a known duration and a shown clip panel.
    void setClipStartTime(qint64 startTime);
    /// Moves the end of the range (ms); only with a known duration and a shown clip panel.
    void setClipEndTime(qint64 endTime);

protected slots:
    /// The buttons of the control bar, told apart by the sender.
    virtual void btnClick() = 0;

protected:
    /// Builds the play panel under the widget's layout: `screen` first, then the range strip,
    /// the control bar (`spacing` between its widgets, `leading` before the first), the trim
    /// option panel and the clip panel with the range box.
    void buildBars(QWidget* screen, int spacing, int leading);
    /// The bar's look for a play state (2 opened, 3 playing, 4 paused, -1 and -2 stopped).
    /// With `stoppedDisablesSteps` the stopped states also disable the frame steps.
    void applyStateLook(int state, bool stoppedDisablesSteps);
    /// Shows the volume slider when it is hidden and hides it when it is shown.
    void toggleVolumeSlider();
    /// A dragged edge of the range box at `ms`, before onClipTimeChnagedEx is sent.
    virtual void rangeEdgeMoved(qint64 ms);

    /// Paints the yellow marks of the range strip; every event goes on unconsumed.
    bool eventFilter(QObject* watched, QEvent* event) override;

    qint64 m_durationMs = 0;
    qint64 m_clipStartMs = 0;
    qint64 m_clipEndMs = 0;

    QPointer<MPanel> m_playPanel;
    QPointer<MPanel> m_controlBar;
    QPointer<MPanel> m_commandPanel;
    QWidget* m_rangeStrip = nullptr;
    QWidget* m_clipPanel = nullptr;
    MSizePanel* m_rangeBox = nullptr;
    QPointer<QPushButton> m_btnPreFrame;
    QPointer<QPushButton> m_btnNextFrame;
    QPointer<QPushButton> m_btnPlay;
    QPointer<QPushButton> m_btnPause;
    QPointer<QPushButton> m_btnStop;
    QPointer<QPushButton> m_btnSetStart;
    QPointer<QPushButton> m_btnSetEnd;
    QPointer<QPushButton> m_btnSnapshot;
    QPointer<QPushButton> m_btnTimeLabel;
    QPointer<QPushButton> m_btnVolume;
    QPointer<MSlider> m_playSlider;
    QPointer<MSlider> m_volumeSlider;
    QPointer<MPanel> m_trimOptionPanel;
    QRadioButton* m_radioPreserve = nullptr;
    QRadioButton* m_radioDelete = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_durationLabel = nullptr;

private:
    QPushButton* addBarButton(const QString& objectName, const QString& toolTip, int side);
    void volumeMoved(int value);
    void rangeBoxChanged(int width, int height, int x, int y);
    void rangeBoxEdgeDragged(int posX, bool isRight);
    /// The clip panel's width as a double for the pixel-to-time mapping.
    double clipWidth() const;
};
