/*
 * Gives the preview frame and bars without any playback engine: play, stop, seek and the frame
 * steps do nothing. It keeps a file path, a length read from that file, a last position and a
 * video size. setVideoFile or clearData passes a length in milliseconds to videoDurationChanged,
 * which sets the slider range, the trim range, the labels and the range box, and emits
 * onGetVideoDuration. layoutScreen runs on every resize and show. It fits the black screen widget
 * inside its container from the video size and aspect ratio, and emits the screen-to-video ratios.
 */
#include "preview/MVideoPlayerMPV.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "preview/MSizePanel.h"
#include "project/MTimelineUtils.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/SharedUtils.h"

MVideoPlayerMPV::MVideoPlayerMPV(QWidget* parent)
    : MPreviewPlayerBase(parent)
{
    // Registered under its qualified name, so mpv::PlayState can be carried by queued or
    // name-based signal connections.
    qRegisterMetaType<mpv::PlayState>("mpv::PlayState");
    m_screenContainer = new QWidget(this);
    m_screenContainer->setStyleSheet(QStringLiteral("background-color:rgb(0,0,0);"));
    m_screen = new QWidget(m_screenContainer);
    m_screen->setStyleSheet(QStringLiteral("background-color:rgb(0,0,0);"));
    m_screen->setAttribute(Qt::WA_PaintOnScreen, false);

    const double s = uiScale();
    buildBars(m_screenContainer, static_cast<int>(s), static_cast<int>(5 * s));
    connect(m_btnPreFrame, &QPushButton::clicked, this, &MVideoPlayerMPV::btnClick);
    connect(m_btnNextFrame, &QPushButton::clicked, this, &MVideoPlayerMPV::btnClick);

    // Gives the initial look and emits onVideoStoped while no outside receiver can be connected
    // yet.
    playStatusChanged(mpv::Initial);
    // Height per width, used by layoutScreen: 0.5625 gives 16:9.
    aspectRatio = 0.5625;
    connect(m_playSlider, &QSlider::sliderMoved, this, &MVideoPlayerMPV::sliderMovedValue);
    connect(this, &MBaseWidget::onResize, this, &MVideoPlayerMPV::layoutScreen);
    connect(this, &MBaseWidget::onShow, this, &MVideoPlayerMPV::layoutScreen);
}

MVideoPlayerMPV::~MVideoPlayerMPV()
{
    stop(true);
}

// Only stores the size; the screen is refitted at the next resize, show or setScreenSize.
void MVideoPlayerMPV::setVideoSizeForTest(int width, int height)
{
    videoWidth = width;
    videoHeight = height;
}

// --- Screen fit

void MVideoPlayerMPV::layoutScreen()
{
    if (!m_screen)
        return;
    QWidget* const C = m_screenContainer;
    QWidget* const S = m_screen;
    const int vw = videoWidth;
    const int vh = videoHeight;
    const double r = aspectRatio;
    // The screen first takes the container's size, so W and H below are the container's.
    S->setFixedSize(C->size());
    int W = S->width();
    int H = S->height();
    if (vw <= 0 || vh <= 0) {
        // No video size known: the screen fills the container at the aspect ratio.
        int w = W;
        // Example: an 800 x 600 container with r 0.5625 gives 800 x 450.
        int h = static_cast<int>(W * r);
        if (h > H) {
            h = H;
            w = static_cast<int>(H / r);
        }
        S->setFixedSize(w, h);
    } else if (vw > W) {
        if (vh <= H) {
            S->setFixedHeight(static_cast<int>(W * r));
        } else if (vw > vh) {
            int h = static_cast<int>(W * r);
            while (h > H) {
                S->setFixedWidth(W - 10);
                W = S->width();
                h = static_cast<int>(W * r);
            }
            S->setFixedHeight(h);
        } else if (vw < vh) {
            int w = static_cast<int>(H / r);
            while (w > W) {
                S->setFixedHeight(H - 10);
                H = S->height();
                w = static_cast<int>(H / r);
            }
            S->setFixedWidth(w);
        }
    } else if (vh > H) {
        S->setFixedWidth(static_cast<int>(H / r));
    } else {
        // A video that fits grows in steps of 50 pixels of width up to 30 pixels short of
        // the screen.
        const double k = static_cast<double>(vh) / vw;
        int w = vw;
        int h = vh;
        while (w < W - 30 && h < H - 30) {
            w += 50;
            h = static_cast<int>(w * k);
        }
        // Takes back the step that overshot. For a 320 x 180 video in 800 x 450, the loop stops at
        // 770 x 433 and the result is 720 x 405.
        if (H != 30) {
            w -= 50;
            h = static_cast<int>(w * k);
        }
        // Keeps a negative size out, as when a video under 50 pixels wide takes no step and loses
        // 50.
        S->setFixedSize(qMax(0, w), qMax(0, h));
    }
    S->move(static_cast<int>((C->width() - S->width()) * 0.5), static_cast<int>((C->height() - S->height()) * 0.5));
    // Ratios of screen to video size, sent only once a video size is known.
    if (vh > 0 && vw > 0)
        emit onVideoRatioChanged(static_cast<double>(S->width()) / vw, static_cast<double>(S->height()) / vh);
}

void MVideoPlayerMPV::setScreenSize(int, int)
{
    layoutScreen();
}

// --- File and reports

void MVideoPlayerMPV::setVideoFile(QString file)
{
    // An empty or missing path leaves the previous file and length in place.
    if (file.isEmpty() || !QFile::exists(file))
        return;
    videoFile = file;
    // The trim pages take their range from this length; without it every range was 0..0.
    videoDurationChanged(static_cast<qint64>(MTimelineUtils::getMediaDuration(file) * 1000.0));
}

void MVideoPlayerMPV::clearData()
{
    videoFile.clear();
    // No file, no range: a range kept from the previous file would pass for this one's.
    m_clipStartMs = 0;
    m_clipEndMs = 0;
    videoDurationChanged(0);
}

void MVideoPlayerMPV::videoDurationChanged(qint64 duratioTime)
{
    m_durationMs = duratioTime;
    // Here the slider counts milliseconds from 0, not frames.
    m_playSlider->setRange(0, static_cast<int>(duratioTime));
    setClipStartTime(0);
    setClipEndTime(m_durationMs);
    m_startLabel->setText(msToTimeString(qint64(0), true));
    m_durationLabel->setText(msToTimeString(m_durationMs, true));
    // No state ever arrives to enable the range box: a known length does.
    if (m_durationMs > 0)
        m_rangeBox->setEnabled(true);
    emit onGetVideoDuration(m_durationMs, 0, false);
}

void MVideoPlayerMPV::updateSlidPostion(qint64 postion)
{
    position = postion;
    // The slider is moved without emitting sliderMoved or valueChanged, and its earlier blocking
    // state is restored.
    const bool blocked = m_playSlider->blockSignals(true);
    m_playSlider->setValue(static_cast<int>(postion));
    m_playSlider->blockSignals(blocked);
}

void MVideoPlayerMPV::setDuration(qint64 duration, qint64)
{
    m_btnTimeLabel->setText(msToTimeString(duration, true));
}

void MVideoPlayerMPV::sliderMovedValue(int)
{
}

void MVideoPlayerMPV::playStatusChanged(mpv::PlayState state)
{
    applyStateLook(state, true);
    if (state == mpv::Opened)
        emit onVideoLoaded();
    else if (state == mpv::Initial || state == mpv::Stopped)
        emit onVideoStoped();
    emit sigPlayStateChanged(state);
}

void MVideoPlayerMPV::btnClick()
{
    QObject* button = sender();
    // The frame-step buttons also come here, and they match no case, so they do nothing; position
    // is the last value passed to updateSlidPostion.
    if (button == m_btnSetStart)
        emit setCurrentTime(position, true);
    else if (button == m_btnSetEnd)
        emit setCurrentTime(position, false);
    else if (button == m_btnVolume)
        toggleVolumeSlider();
}

// --- Commands without an engine

void MVideoPlayerMPV::play()
{
}

void MVideoPlayerMPV::stop(bool)
{
}

void MVideoPlayerMPV::pause()
{
}

void MVideoPlayerMPV::seek(qint64)
{
}

void MVideoPlayerMPV::openPause()
{
}

void MVideoPlayerMPV::preFrame()
{
}

void MVideoPlayerMPV::nextFrame()
{
}

void MVideoPlayerMPV::setPausedWhilePlay(bool)
{
}
