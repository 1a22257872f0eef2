/*
 * Builds a one-row play control from play, pause and stop buttons, a position slider and a volume
 * button, each sized by the UI scale. A parentless, frameless tool popup holds a vertical volume
 * slider. It opens above the volume button on a click and hides on a second click, or through the
 * event filter when it or its panel loses focus or is deactivated. playStatusChanged swaps play
 * and pause and turns the stop button and slider on or off for each player state. setMediaFile
 * resets the slider and can start playing at once.
 */
#include "library/MMusicContorl.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QSlider>

#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/SharedUtils.h"

MMusicContorl::MMusicContorl(QWidget* parent)
    : MBaseWidget(parent)
{
    const double s = uiScale();
    m_rowLayout = getLayout(1);

    auto* panel = new MPanel(Qt::Horizontal, this);
    panel->setMarginAndSpaceing(int(8 * s), int(6 * s));

    m_positionSlider = new MSlider(Qt::Horizontal, this);
    m_positionSlider->setObjectName(QStringLiteral("sliderBarInMusic"));
    m_playButton = new QPushButton(this);
    m_playButton->setObjectName(QStringLiteral("btnPlayInMusic"));
    m_pauseButton = new QPushButton(this);
    m_pauseButton->setObjectName(QStringLiteral("btnPause"));
    m_stopButton = new QPushButton(this);
    m_stopButton->setObjectName(QStringLiteral("btnStopnMusic"));
    m_volumeButton = new QPushButton(this);
    m_volumeButton->setObjectName(QStringLiteral("btnVol"));
    // All four buttons get the same flat, fixed size: at scale 1.5 that is 37x27, as int()
    // truncates.
    for (QPushButton* button : {m_playButton.data(), m_pauseButton.data(), m_stopButton.data(), m_volumeButton.data()}) {
        button->setFixedSize(int(25 * s), int(18 * s));
        button->setFlat(true);
    }
    m_positionSlider->setFixedHeight(int(18 * s));

    m_playButton->setEnabled(true);
    m_stopButton->setEnabled(true);
    // The slider stays disabled until setMediaFile or a state change turns it on.
    m_positionSlider->setEnabled(false);
    // Pause starts hidden, because it takes play's place only while playing.
    m_pauseButton->hide();

    panel->addWidget(m_playButton);
    panel->addWidget(m_pauseButton);
    panel->addWidget(m_stopButton);
    panel->addWidget(m_positionSlider);
    panel->addWidget(m_volumeButton);
    m_rowLayout->addWidget(panel);

    // A top-level tool window, so it can float outside this widget; having no parent, it is not
    // deleted with the control.
    m_volumePopup = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    m_volumePopup->setAttribute(Qt::WA_TranslucentBackground);
    m_volumePopup->setFixedSize(int(30 * s), int(100 * s));

    m_volumePanel = new QWidget(m_volumePopup);
    m_volumePanel->setObjectName(QStringLiteral("volPanel"));
    m_volumePanel->setAttribute(Qt::WA_StyledBackground);
    m_volumePanel->setFixedSize(int(30 * s), int(100 * s));
    // The panel covers the translucent popup exactly, so the styled panel is all that shows.
    m_volumePanel->setGeometry(0, 0, m_volumePopup->width(), m_volumePopup->height());
    loadStyleSheet(m_volumePanel, QStringLiteral(":/qss/volumn.qss"));

    auto* volumeBar = new QSlider(m_volumePanel);
    volumeBar->setObjectName(QStringLiteral("volBar"));
    volumeBar->setFixedSize(int(10 * s), m_volumePanel->height() - int(10 * s));
    // Centred across the panel, 5 px from the top; the bar is 10 scaled px shorter than the panel,
    // so a 100 px panel at scale 1 gives a 90 px bar.
    volumeBar->move((m_volumePanel->width() - volumeBar->width()) / 2, 5);
    // The range follows the screen's scale, as the volume setting was stored against it.
    volumeBar->setRange(0, int(100 * s));
    volumeBar->setValue(g_config.volNumer);

    connect(m_volumeButton, &QPushButton::clicked, this, &MMusicContorl::btnVolClick);
    connect(m_playButton, &QPushButton::clicked, this, QOverload<>::of(&MMusicContorl::play));
    // Both widgets are filtered, so focus loss on either one hides the popup.
    m_volumePanel->installEventFilter(this);
    m_volumePopup->installEventFilter(this);
}

MMusicContorl::~MMusicContorl()
{
    // The QPointer is null if the popup was already destroyed, and deleting null does nothing.
    delete m_volumePopup.data();
}

void MMusicContorl::setMediaFile(const QString& file, bool autoPlay)
{
    m_mediaFile = file;
    m_positionSlider->setMinimum(0);
    m_positionSlider->setValue(0);
    // The minimum and value are reset before any autoplay, so the previous file's position does
    // not carry over.
    if (autoPlay)
        play(true);
    m_positionSlider->setEnabled(true);
}

void MMusicContorl::cleanFile()
{
    m_mediaFile.clear();
}

void MMusicContorl::play(bool forced)
{
    // An empty path, or one naming no existing file, emits inputFileIsEmpty; forced is not read.
    Q_UNUSED(forced)
    if (m_mediaFile.isEmpty() || !QFile::exists(m_mediaFile))
        emit inputFileIsEmpty();
}

void MMusicContorl::play()
{
    // This no-argument overload is the one the constructor connects to the play button through
    // QOverload.
    play(false);
}

void MMusicContorl::stop(bool bDestory)
{
    Q_UNUSED(bDestory)
}

void MMusicContorl::stop()
{
    stop(false);
}

QWidget* MMusicContorl::getVideoWidget()
{
    // Made on demand; the QPointer clears when the widget is destroyed, so the next call makes a
    // new one.
    if (!m_videoWidget)
        m_videoWidget = new QWidget;
    return m_videoWidget;
}

void MMusicContorl::setVolumeButtonVisible(bool visible)
{
    m_volumeButton->setVisible(visible);
}

void MMusicContorl::updateSlidPostion(qlonglong time)
{
    m_positionSlider->setValue(int(time));
}

void MMusicContorl::videoDurationChanged(qlonglong duration)
{
    // The slider's range follows the reported length, so positions passed to updateSlidPostion
    // must use the same units.
    m_positionSlider->setRange(0, int(duration));
}

void MMusicContorl::sliderMovedValue(int value)
{
    Q_UNUSED(value)
    m_positionSlider->blockSignals(true);
    m_positionSlider->blockSignals(false);
}

void MMusicContorl::playStatusChanged(MusicPlayState state)
{
    // Every state enables the slider first; stopped and ended then disable it again.
    m_positionSlider->setEnabled(true);
    switch (state) {
    case MusicPlayOpened:
        m_playButton->show();
        m_playButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        m_pauseButton->hide();
        break;
    case MusicPlayPlaying:
        m_stopButton->setEnabled(true);
        m_playButton->hide();
        m_pauseButton->show();
        break;
    case MusicPlayPaused:
        m_playButton->show();
        m_pauseButton->hide();
        break;
    case MusicPlayStopped:
    case MusicPlayEnded:
        // Stopped and ended share one reset: slider to 0 and disabled, play shown, stop disabled.
        m_positionSlider->setValue(0);
        m_positionSlider->setEnabled(false);
        m_pauseButton->hide();
        m_playButton->show();
        m_playButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        break;
    }
}

void MMusicContorl::btnVolClick()
{
    // A click while the popup is open only closes it.
    if (m_volumePopup->isVisible()) {
        m_volumePopup->hide();
        return;
    }
    const QPoint origin = m_volumeButton->mapToGlobal(QPoint(0, 0));
    // Places the popup 5 px above the button; if that would go above the screen's top it opens at
    // the button's top edge. For example, a button at y=60 with a 100 px panel gives -45, so y
    // becomes 60.
    int y = origin.y() - m_volumePanel->height() - 5;
    if (y < 0)
        y = origin.y();
    m_volumePopup->setGeometry(origin.x(), y, m_volumePanel->width(), m_volumePanel->height());
    m_volumePopup->show();
}

bool MMusicContorl::eventFilter(QObject* watched, QEvent* event)
{
    // Focus loss or deactivation of the popup or its panel hides the popup and consumes the event;
    // every other event gets the default handling.
    if ((watched == m_volumePanel || watched == m_volumePopup)
        && (event->type() == QEvent::FocusOut || event->type() == QEvent::DeactivateControl)) {
        m_volumePopup->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
