/*
 * Shows a window whose central panel holds one GL display, backed by a hidden GL widget made with
 * the same format. It then plays a video on the engine in that display. The constructor builds the
 * widgets and the Player and connects the Player's reports to slots that ignore them. The first
 * show makes the Timeline, opens it in the Player, adds the file as a clip and plays it. The
 * destructor ends the Player's threads before deleting it, and deletes the Timeline after that.
 */
#include "preview/MTestPlayer.h"

#include <QDebug>
#include <QGLFormat>
#include <QVBoxLayout>

#include "model/Timeline.h"
#include "playback/Player.h"
#include "preview/MPlayerWidgetX.h"
#include "project/MTimelineUtils.h"
#include "render/GLHiddenWidget.h"
#include "shell/MPanel.h"

MTestPlayer::MTestPlayer(QWidget* parent)
    : QMainWindow(parent)
{
    resize(1028, 720);
    // Core profile, four samples per pixel and a stencil buffer; the hidden widget and the display
    // are both made with this format.
    QGLFormat format;
    format.setProfile(QGLFormat::CoreProfile);
    format.setSampleBuffers(true);
    format.setSamples(4);
    format.setStencil(true);

    auto* panel = new MPanel(Qt::Vertical, this);
    setCentralWidget(panel);
    auto* host = new QWidget(this);
    auto* layout = new QVBoxLayout(host);
    panel->addWidget(host);

    m_hidden = new GLHiddenWidget(format, host);
    m_display = new MPlayerWidgetX(format, m_hidden, host, false);
    m_display->setStyleSheet(QStringLiteral("background-color:rgb(0,0,0);"));
    layout->addWidget(m_display);

    // No parent: the window deletes it itself, after stopThread.
    m_player = new Player();
    // String-based connections are matched at run time, so the signatures here must match the
    // Player's signals and this class's slots exactly.
    connect(m_player, SIGNAL(sigPlayStateChanged(PlayState)), this, SLOT(playStateChanged(PlayState)));
    connect(m_player, SIGNAL(sigPositionChanged(qint64)), this, SLOT(positionChanged(qint64)));
    connect(m_player, SIGNAL(sigDurationChanged(qint64)), this, SLOT(durationChanged(qint64)));
}

MTestPlayer::~MTestPlayer()
{
    // The threads draw into the display and hold the sound device: they end first. The
    // Player closes its timeline as it goes, so the timeline is freed last.
    m_player->stopThread();
    delete m_player;
    if (m_timeline) {
        m_timeline->Begin();
        m_timeline->End();
        delete m_timeline;
    }
}

void MTestPlayer::playStateChanged(PlayState)
{
}

void MTestPlayer::positionChanged(qint64)
{
}

void MTestPlayer::durationChanged(qint64)
{
}

void MTestPlayer::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A later show (after a minimise) keeps playing the timeline of the first.
    if (m_timeline)
        return;
    m_timeline = new Timeline(m_display, 1280, 720, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO);
    m_player->setGLWidget(m_display);
    m_player->open(m_timeline);
    // Started and at once paused before the clip is added, then played again after it; with no
    // file the empty timeline is played.
    m_player->play();
    m_player->pause();
    const QString file = qEnvironmentVariable("VORLIN_TEST_VIDEO");
    if (file.isEmpty())
        qInfo() << "MTestPlayer: VORLIN_TEST_VIDEO names no video; nothing to play.";
    else
        MTimelineUtils::createClip(file, m_timeline, false);
    m_player->play();
}
