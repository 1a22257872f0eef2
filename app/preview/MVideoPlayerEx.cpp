#include "preview/MVideoPlayerEx.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include "model/Timeline.h"
#include "playback/Player.h"
#include "preview/MPlayerWidget.h"
#include "preview/MSizePanel.h"
#include "project/MTimelineUtils.h"
#include "render/GLHiddenWidget.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/SharedUtils.h"

namespace {

constexpr int kPreviewFps = 20;
// How long the timeline made after the first paint waits for its first picture before it is
// announced all the same.
constexpr int kAnnounceLimitMs = 2000;

} // namespace

MVideoPlayerEx::MVideoPlayerEx(int mode, QWidget* parent)
    : MPreviewPlayerBase(parent)
    , mode(mode)
{
    // The engine makes a compatibility context whatever profile is asked for. No multisampling:
    // the display only draws the finished picture over its whole area, where it changes no
    // pixel, and with a software renderer it made each context a few hundred milliseconds
    // slower.
    glFormat.setProfile(QGLFormat::CoreProfile);
    glFormat.setStencil(true);

    m_screen = new QWidget(this);
    // Selectors keep the backgrounds to these two widgets: a bare rule would also paint the
    // on-preview box inside the display, which must let the picture show through.
    m_screen->setObjectName(QStringLiteral("previewScreen"));
    m_screen->setStyleSheet(QStringLiteral("#previewScreen{background-color:%1;}").arg(QColor(31, 31, 31).name()));

    const double s = uiScale();
    buildBars(m_screen, static_cast<int>(5 * s), static_cast<int>(8 * s));
    if (mode == 3)
        m_controlBar->hide();
    connect(m_btnPreFrame, &QPushButton::clicked, this, &MVideoPlayerEx::preFrame);
    connect(m_btnNextFrame, &QPushButton::clicked, this, &MVideoPlayerEx::nextFrame);

    playStatusChanged(static_cast<PlayState>(-1));

    m_player = new Player();
    // The Player's state and position are mirrored first, so every reaction below sees them.
    connect(m_player, &Player::sigPlayStateChanged, this, [this](PlayState state) { m_playerState = state; });
    connect(m_player, &Player::sigPositionChanged, this, [this](qint64 position) { m_playerPosition = position; });
    connect(m_player, &Player::sigPlayStateChanged, this, &MVideoPlayerEx::playStatusChanged);
    connect(m_player, &Player::sigPositionChanged, this, &MVideoPlayerEx::updateSlidPostion);
    connect(m_player, &Player::sigDurationChanged, this, [this](qint64 duration) { videoDurationChanged(duration); });
    connect(m_playSlider, &QSlider::sliderMoved, this, &MVideoPlayerEx::sliderMovedValue);

    firstShown = false;
    qInfo() << "MVideoPlayerEx is created.";
}

MVideoPlayerEx::~MVideoPlayerEx()
{
    // The render thread draws into the display widget and the audio thread holds the sound
    // device: both end before the child widgets go. Nobody hears of it from a dying widget.
    // The Player closes its timeline as it goes, so the timeline is emptied and freed last.
    disconnect(m_player, nullptr, this, nullptr);
    m_player->stopThread();
    delete m_player;
    m_player = nullptr;
    if (timeline) {
        timeline->Begin();
        timeline->End();
        delete timeline;
        timeline = nullptr;
    }
}

// --- Shows and sizes

void MVideoPlayerEx::showEvent(QShowEvent* event)
{
    MBaseWidget::showEvent(event);
    if (firstShown)
        return;
    firstShown = true;
    // A display asked for before the show gets its timeline now; otherwise both follow the
    // first paint.
    if (m_display)
        prepareDisplay();
    qInfo() << "MVideoPlayerEx showEvent.";
}

void MVideoPlayerEx::paintEvent(QPaintEvent* event)
{
    MBaseWidget::paintEvent(event);
    // Making the GL contexts takes a few hundred milliseconds with a software renderer: the
    // window is on the screen first, and the display follows in the next turns of the loop.
    if (!m_partsQueued && !m_timelineAnnounced) {
        m_partsQueued = true;
        QTimer::singleShot(0, this, &MVideoPlayerEx::makePartsInTurns);
    }
}

bool MVideoPlayerEx::makeNextPart()
{
    if (!m_hiddenWidget) {
        m_hiddenWidget = new GLHiddenWidget(QGLFormat(glFormat), m_screen);
        m_hiddenWidget->move(-100, -100);
    } else if (!m_display) {
        makeDisplay();
    } else if (firstShown && !timeline) {
        openTimeline();
    } else {
        return false;
    }
    return true;
}

void MVideoPlayerEx::makePartsInTurns()
{
    // One context or the timeline per turn: each blocks the loop for a while, and the clicks
    // that come meanwhile are served between them.
    if (makeNextPart()) {
        QTimer::singleShot(0, this, &MVideoPlayerEx::makePartsInTurns);
        return;
    }
    if (!timeline)
        return;
    // Receivers of timelineOpened rebuild the timeline, which pauses the player, and a pause
    // waits for the playback thread: until that thread has set up its context and programs,
    // the wait would hold the loop. Its first picture on the display says it is running.
    connect(m_display, &GLDisplayWidget::sigGLPainted, this, &MVideoPlayerEx::announceTimeline);
    QTimer::singleShot(kAnnounceLimitMs, this, &MVideoPlayerEx::announceTimeline);
}

void MVideoPlayerEx::prepareDisplay()
{
    while (makeNextPart()) {
    }
    announceTimeline();
}

void MVideoPlayerEx::prepareEngine()
{
    if (firstShown)
        prepareDisplay();
}

void MVideoPlayerEx::announceTimeline()
{
    if (!timeline || m_timelineAnnounced)
        return;
    m_timelineAnnounced = true;
    disconnect(m_display, &GLDisplayWidget::sigGLPainted, this, &MVideoPlayerEx::announceTimeline);
    qInfo() << "MVideoPlayerEx timeline is opened.";
    emit timelineOpened();
}

void MVideoPlayerEx::makeDisplay()
{
    m_display = new MPlayerWidget(glFormat, m_hiddenWidget, m_screen, false);
    m_display->setObjectName(QStringLiteral("previewDisplay"));
    m_display->setStyleSheet(QStringLiteral("MPlayerWidget{background-color:rgb(0,0,0);}"));
    m_sizePanel = new MSizePanel(false, m_display);
    m_sizePanel->hide();
    m_player->setGLWidget(m_display);
    qInfo() << "MVideoPlayerEx display is made.";
}

void MVideoPlayerEx::openTimeline()
{
    timeline = new Timeline(m_display, canvasWidth, canvasHeight, Fraction(kPreviewFps, 1), 44100, 2,
                            CHANNEL_LAYOUT_STEREO);
    connect(timeline, &Timeline::sigSizeChanged, this, &MVideoPlayerEx::layoutScreen);
    m_player->open(timeline);
    // The widget's sizes came before its timeline: fit now, or the display would keep its
    // default place and size until the next resize (a timeline of pictures never reports a
    // size). Before play, so the fit does not pause.
    fitScreen();
    m_player->play();
    if (m_holdOnOpen) {
        m_holdOnOpen();
        m_holdOnOpen = nullptr;
    }
    // Shown once it has its place: a child made after its parent was shown stays hidden until
    // shown itself (one made under a hidden parent appears with it).
    if (m_screen->isVisible() && m_display->isHidden())
        m_display->show();
    m_display->raise();
    videoDurationChanged(0, -1);
}

MPlayerWidget* MVideoPlayerEx::displayWidget()
{
    prepareDisplay();
    return m_display;
}

MSizePanel* MVideoPlayerEx::sizePanel()
{
    prepareDisplay();
    return m_sizePanel;
}

Timeline* MVideoPlayerEx::getTimeline()
{
    // An existing timeline is returned as it is: the preview asks for it itself while it
    // opens it.
    if (!timeline)
        prepareEngine();
    return timeline;
}

void MVideoPlayerEx::resizeEvent(QResizeEvent* event)
{
    MBaseWidget::resizeEvent(event);
    sizeChanged(event->size().width(), event->size().height());
}

void MVideoPlayerEx::closeEvent(QCloseEvent*)
{
}

void MVideoPlayerEx::sizeChanged(int, int)
{
    if (timeline) {
        canvasWidth = timeline->info.width;
        canvasHeight = timeline->info.height;
    }
    if (m_display)
        fitScreen();
}

void MVideoPlayerEx::layoutScreen(int, int)
{
    fitScreen();
}

void MVideoPlayerEx::fitScreen()
{
    if (!m_display || !timeline)
        return;
    const double s = uiScale();
    const int W = m_screen->width();
    const int H = m_screen->height();
    const int aw = static_cast<int>(W - 20 * s);
    const int ah = static_cast<int>(H - 20 * s);
    double r = m_aspectRatio;
    if (r == 0.0 && timeline->info.width > 0)
        r = static_cast<double>(timeline->info.height) / timeline->info.width;
    int w = aw;
    int h = static_cast<int>(aw * r);
    if (ah < h && r > 0) {
        h = ah;
        w = static_cast<int>(ah / r);
    }
    m_display->resize(w, h);
    m_display->move(static_cast<int>((W - m_display->width()) * 0.5), static_cast<int>((H - m_display->height()) * 0.5));
    if (w > 0 && h > 0 && timeline->info.width > 0 && timeline->info.height > 0)
        emit onVideoRatioChanged(static_cast<double>(m_display->width()) / timeline->info.width,
                                 static_cast<double>(m_display->height()) / timeline->info.height);
    // A refit while playing would tear the picture; once playback has run, every refit pauses.
    if (hasPlayed)
        m_player->pause();
}

void MVideoPlayerEx::setAspectRatio(int aspect)
{
    double ratio = 0.0;
    if (aspect == 169) {
        ratio = 0.5625;
    } else if (aspect == 43) {
        ratio = 0.75;
    } else {
        if (m_aspectRatio != 0.0)
            m_aspectRatio = 0.0;
        return;
    }
    if (ratio == m_aspectRatio)
        return;
    m_aspectRatio = ratio;
    g_config.previewSize(canvasWidth, canvasHeight);
    // The canvas takes the display's shape, whatever aspect the settings hold: a 16:9 canvas
    // shown in a 4:3 display would squeeze every picture and text.
    canvasHeight = qRound(canvasWidth * ratio);
    if (m_display && timeline) {
        timeline->setSize(canvasWidth, canvasHeight);
        timeline->updateOpenGlSize(true);
        fitScreen();
    }
}

// --- Engine reports

double MVideoPlayerEx::frameRate() const
{
    return timeline ? timeline->info.fps.ToDouble() : kPreviewFps;
}

void MVideoPlayerEx::playStatusChanged(PlayState state)
{
    applyStateLook(state, false);
    switch (static_cast<int>(state)) {
    case 2:
        emit onVideoLoaded();
        break;
    case 3:
        hasPlayed = true;
        break;
    case -1:
    case -2:
        emit onVideoStoped();
        break;
    default:
        break;
    }
    emit sigPlayStateChanged(state);
}

void MVideoPlayerEx::videoDurationChanged(qint64 totalFrame, qint64 duratioTime)
{
    m_totalFrames = totalFrame;
    // The Player stays on its frame when its timeline changes length (a rebuild after every
    // edit, Undo and Redo): the mirror keeps it too, inside the new length, so the editor's
    // rebuild seeks back to where the user was instead of to the first frame.
    m_currentFrame = m_currentFrame < 1 || totalFrame < 1 ? 1 : qMin(m_currentFrame, totalFrame);
    m_playSlider->setRange(1, static_cast<int>(totalFrame));
    if (duratioTime >= 0)
        m_durationMs = duratioTime;
    else if (timeline)
        m_durationMs = static_cast<qint64>(timeline->info.video_length / timeline->info.fps.ToFloat() * 1000);
    else
        m_durationMs = 0;
    setClipStartTime(0);
    setClipEndTime(m_durationMs);
    m_startLabel->setText(msToTimeString(qint64(0), true));
    m_durationLabel->setText(msToTimeString(m_durationMs, true));
    emit onGetVideoDuration(m_durationMs, totalFrame, isMain);
    if (!muteSignals) {
        const qint64 ms = m_currentFrame > 1 ? static_cast<qint64>(m_currentFrame / frameRate() * 1000) : 0;
        emit onPostionChanged(ms, m_currentFrame, isMain);
    }
}

void MVideoPlayerEx::updateSlidPostion(qint64 frameNumber)
{
    if (!timeline)
        return;
    if (frameNumber > 0 && frameNumber != m_currentFrame)
        emit signalOnFrameChanged();
    m_currentFrame = frameNumber;
    m_playSlider->setValue(static_cast<int>(frameNumber));
    const double fps = frameRate();
    qint64 ms = 0;
    if (frameNumber < m_totalFrames) {
        ms = static_cast<qint64>(frameNumber / fps * 1000);
        m_btnTimeLabel->setText(frameNumber < 0 ? msToTimeString(ms, true)
                                                : framesToTimeString(frameNumber, static_cast<int>(fps)));
    } else {
        // The last frame is the end of the timeline: rest at its start.
        m_player->pause();
        m_player->seek(1);
        m_currentFrame = 0;
        frameNumber = 0;
        ms = 0;
        m_btnTimeLabel->setText(framesToTimeString(0, static_cast<int>(fps)));
    }
    if (!muteSignals)
        emit onPostionChanged(ms, frameNumber, isMain);
}

void MVideoPlayerEx::setDuration(qint64 duration, qint64 frameNumber)
{
    if (frameNumber < 0)
        m_btnTimeLabel->setText(msToTimeString(duration, true));
    else
        m_btnTimeLabel->setText(framesToTimeString(frameNumber, static_cast<int>(frameRate())));
}

void MVideoPlayerEx::sliderMovedValue(int value)
{
    const bool blocked = m_playSlider->blockSignals(true);
    seekByFrame(value);
    m_playSlider->blockSignals(blocked);
}

// --- Commands

void MVideoPlayerEx::play()
{
    prepareEngine();
    const int state = m_playerState;
    if (state == 2 || state == 4 || state < 0)
        m_player->play();
    else
        m_player->pause();
    hideSizePanel();
}

void MVideoPlayerEx::stop(bool bDestory)
{
    if (bDestory) {
        m_player->stopThread();
        return;
    }
    if (holdUntilOpened([this] { m_player->stop(); }))
        return;
    m_player->stop();
}

void MVideoPlayerEx::pause(bool force)
{
    if (holdUntilOpened([this] { m_player->pause(); }))
        return;
    if (force || m_playerState == 3)
        m_player->pause();
}

bool MVideoPlayerEx::holdUntilOpened(std::function<void()> hold)
{
    // Nothing plays before the timeline exists: a pause or stop is made as it opens, and an
    // owner stopping the preview on its way out never makes GL contexts for it.
    if (!firstShown || timeline)
        return false;
    m_holdOnOpen = std::move(hold);
    return true;
}

void MVideoPlayerEx::seek(qint64 duration)
{
    prepareEngine();
    if (!timeline)
        return;
    seekByFrame(Timeline::getFrameNumber(static_cast<float>(duration / 1000.0), static_cast<float>(frameRate())));
}

void MVideoPlayerEx::seekByFrame(qint64 frameNumber)
{
    prepareEngine();
    if (!timeline)
        return;
    if (frameNumber < 1)
        frameNumber = 1;
    QMetaObject::invokeMethod(this, "seekByFrameSync", Qt::DirectConnection, Q_ARG(qint64, frameNumber));
    QCoreApplication::processEvents();
}

void MVideoPlayerEx::seekByFrameSync(qint64 frameNumber)
{
    prepareEngine();
    m_player->seek(static_cast<int>(frameNumber));
}

void MVideoPlayerEx::updateCurrentFrame()
{
    prepareEngine();
    m_player->update();
}

void MVideoPlayerEx::openPause()
{
    prepareEngine();
    if (!timeline || m_playerState == 4)
        return;
    if (m_playerState != 3) {
        m_player->open(timeline);
        m_player->play();
    }
    m_player->pause();
}

void MVideoPlayerEx::preFrame()
{
    prepareEngine();
    hideSizePanel();
    m_player->preFrame();
}

void MVideoPlayerEx::nextFrame()
{
    prepareEngine();
    hideSizePanel();
    m_player->nextFrame();
}

void MVideoPlayerEx::playItemData(MItemData* data)
{
    prepareEngine();
    m_player->pause();
    if (isMain) {
        isMain = false;
        m_player->pause();
    }
    MTimelineUtils::buildItemTimeline(data, timeline);
    play();
}

void MVideoPlayerEx::clearData()
{
    prepareEngine();
    if (!timeline)
        return;
    timeline->Begin();
    timeline->End();
}

void MVideoPlayerEx::showEditPanel(bool, double)
{
}

void MVideoPlayerEx::setPausedWhilePlay(bool)
{
}

void MVideoPlayerEx::setIsMain(bool value)
{
    if (value == isMain)
        return;
    isMain = value;
    pause(true);
}

void MVideoPlayerEx::btnClick()
{
    prepareEngine();
    QObject* button = sender();
    if (button == m_btnPlay) {
        play();
    } else if (button == m_btnPause) {
        if (m_playerState == 3)
            m_player->pause();
    } else if (button == m_btnStop) {
        m_player->stop();
    } else if (button == m_btnSnapshot) {
        snapshot();
    } else if (button == m_btnSetStart) {
        emit setCurrentTime(m_playerPosition, true);
    } else if (button == m_btnSetEnd) {
        emit setCurrentTime(m_playerPosition, false);
    } else if (button == m_btnVolume) {
        toggleVolumeSlider();
    }
}

void MVideoPlayerEx::rangeEdgeMoved(qint64 ms)
{
    seek(ms);
}

// --- On-preview box

MSizePanel* MVideoPlayerEx::showSizePanel()
{
    prepareDisplay();
    m_player->pause();
    m_sizePanel->disconnectSignals();
    // Only the box's own link is replaced: the other receivers of the display ratios (the
    // video editor's tool panel) keep theirs.
    disconnect(m_sizePanelRatioLink);
    MSizePanel* box = m_sizePanel;
    m_sizePanelRatioLink = connect(this, &MVideoPlayerEx::onVideoRatioChanged, box,
                                   [box](double x, double y) { box->setXYRatio(x, y); });
    if (timeline && timeline->info.width > 0 && timeline->info.height > 0)
        box->setXYRatio(static_cast<double>(m_display->width()) / timeline->info.width,
                        static_cast<double>(m_display->height()) / timeline->info.height);
    box->show();
    return box;
}

void MVideoPlayerEx::hideSizePanel()
{
    if (!m_sizePanel)
        return;
    m_sizePanel->disconnectSignals();
    m_sizePanel->hide();
}

bool MVideoPlayerEx::isSizePanelVisible() const
{
    return m_sizePanel && m_sizePanel->isVisible();
}

// --- Snapshot

void MVideoPlayerEx::snapshot()
{
    prepareDisplay();
    // The picture is read back while the display paints it (the back buffer holds it only
    // until the swap).
    const QMetaObject::Connection grab = connect(m_display, &GLDisplayWidget::sigGLPainted, this, [this] {
        snapshotImage = m_display->grabFrameBuffer(false);
    });
    m_display->repaint();
    disconnect(grab);

    const qint64 ms = static_cast<qint64>(m_playerPosition / frameRate() * 1000);
    const QString time = msToTimeString(ms, true).replace(QLatin1Char(':'), QLatin1Char('_'));
    const QString path = QDir::cleanPath(QStringLiteral("%1/snapshot_%2.png").arg(snapshotDir(), time));
    if (snapshotImage.isNull() || !snapshotImage.save(path)) {
        qInfo() << "MVideoPlayerEx snapshot could not be written:" << path;
        return;
    }
    m_lastSnapshotPath = path;
}
