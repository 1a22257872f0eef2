/*
 * Builds the bars under a preview screen and keeps the selected range in two forms: milliseconds
 * in the members and pixels in the range box on the clip panel. Most other methods here use the
 * widgets that buildBars creates, so it must run before them. Times set from outside place the box
 * while its signals are blocked. The user's moves of the box come back as times through
 * rangeBoxChanged and rangeBoxEdgeDragged and leave as signals. eventFilter paints the range strip
 * from the stored times, so each change to those times ends with an update of the strip.
 */
#include "preview/MPreviewPlayerBase.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "preview/MSizePanel.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/SharedUtils.h"

MPreviewPlayerBase::MPreviewPlayerBase(QWidget* parent)
    : MBaseWidget(parent)
{
}

// Each button is appended at the right end of the control bar, so the order of calls in buildBars
// is the order on screen. The fixed square keeps every button the same size, and NoFocus keeps a
// click from taking keyboard focus.
QPushButton* MPreviewPlayerBase::addBarButton(const QString& objectName, const QString& toolTip, int side)
{
    auto* button = new QPushButton(m_controlBar);
    button->setFlat(true);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setFixedSize(side, side);
    button->setFocusPolicy(Qt::NoFocus);
    m_controlBar->addWidget(button);
    return button;
}

void MPreviewPlayerBase::buildBars(QWidget* screen, int spacing, int leading)
{
    // Every size is scaled by the UI factor. l is the side of a bar button: 35 pixels at a factor
    // of 1, or 52 at 1.5 after the cast truncates 52.5.
    const double s = uiScale();
    const int l = static_cast<int>(35 * s);

    getLayout(0);
    m_playPanel = new MPanel(Qt::Vertical, this);
    m_playPanel->setObjectName(QStringLiteral("playPanel"));
    m_playPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    getLayout(0)->addWidget(m_playPanel);

    // The screen is reparented into the play panel and stacked above the strips and bars. Those
    // all have fixed heights, while the screen expands into the spare height.
    screen->setParent(m_playPanel);
    screen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_playPanel->addWidget(screen);

    // The range strip, the trim option panel and the clip panel start hidden; the setShow slots
    // bring them in when a caller needs them.
    m_rangeStrip = new QWidget(m_playPanel);
    m_rangeStrip->setFixedHeight(static_cast<int>(2 * s));
    m_rangeStrip->hide();
    m_playPanel->addWidget(m_rangeStrip);

    m_controlBar = new MPanel(Qt::Horizontal, m_playPanel);
    m_controlBar->setObjectName(QStringLiteral("playControlPanel"));
    // The bar is 8 scaled pixels taller than a button, so at a factor of 1 it is 43 pixels high.
    m_controlBar->setFixedHeight(static_cast<int>(8 * s + l));
    m_controlBar->setMarginAndSpaceing(0, spacing);
    m_playPanel->addWidget(m_controlBar);

    m_trimOptionPanel = new MPanel(Qt::Horizontal, m_playPanel);
    m_trimOptionPanel->setObjectName(QStringLiteral("controlPanel"));
    m_trimOptionPanel->setFixedHeight(static_cast<int>(25 * s));
    m_trimOptionPanel->hide();
    m_playPanel->addWidget(m_trimOptionPanel);

    m_clipPanel = new QWidget(m_playPanel);
    m_clipPanel->setStyleSheet(QStringLiteral(" background-color:rgb(195,197,198);"));
    m_clipPanel->setFixedHeight(static_cast<int>(20 * s));
    m_clipPanel->hide();
    m_playPanel->addWidget(m_clipPanel);

    // --- Control bar, left to right
    m_controlBar->addSpacing(leading);
    // The command panel stays hidden and empty until addCmdBottom gives it a button.
    m_commandPanel = new MPanel(Qt::Horizontal, m_controlBar);
    m_commandPanel->setFixedHeight(l);
    m_commandPanel->hide();
    m_controlBar->addWidget(m_commandPanel);
    m_btnPreFrame = addBarButton(QStringLiteral("btnPreFrameTool"), tr("Previous frame"), l);
    m_btnNextFrame = addBarButton(QStringLiteral("btnNextFrameTool"), QStringLiteral("Next frame"), l);
    m_btnPlay = addBarButton(QStringLiteral("btnPlayTool"), QStringLiteral("Play"), l);
    // Pause sits in the same place as Play and starts hidden; applyStateLook shows one of the two
    // at a time.
    m_btnPause = addBarButton(QStringLiteral("btnPauseTool"), QStringLiteral("Pause"), l);
    m_btnPause->hide();
    m_btnStop = addBarButton(QStringLiteral("btnStopTool"), QStringLiteral("Stop"), l);
    m_btnSetStart = addBarButton(QStringLiteral("btnSetStart"), tr("Set start time"), l);

    // The centre column puts the start label and the duration label above the position slider,
    // with a stretch pushing the two labels apart.
    auto* centre = new MPanel(Qt::Vertical, m_controlBar);
    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(0);
    labels->addSpacing(static_cast<int>(s));
    m_startLabel = new QLabel(centre);
    m_startLabel->setObjectName(QStringLiteral("lbDuration"));
    labels->addWidget(m_startLabel);
    // However narrow the column, the two times never run into one another.
    labels->addSpacing(static_cast<int>(12 * s));
    labels->addStretch(1);
    m_durationLabel = new QLabel(centre);
    m_durationLabel->setObjectName(QStringLiteral("lbDuration"));
    labels->addWidget(m_durationLabel);
    labels->addSpacing(static_cast<int>(s));
    centre->addLayout(labels);
    m_playSlider = new MSlider(Qt::Horizontal, centre);
    m_playSlider->setObjectName(QStringLiteral("playSliderBar"));
    centre->addWidget(m_playSlider);
    centre->addStretch(1);
    m_controlBar->addWidget(centre);

    m_btnSetEnd = addBarButton(QStringLiteral("btnSetEnd"), tr("Set end time"), l);
    m_btnSnapshot = addBarButton(QStringLiteral("btnSnapshotTool"), QStringLiteral("Snapshot"), l);
    // The time label is a disabled flat button, so it shows text but does not react to clicks; it
    // starts at the time string for zero.
    m_btnTimeLabel = new QPushButton(m_controlBar);
    m_btnTimeLabel->setFlat(true);
    m_btnTimeLabel->setObjectName(QStringLiteral("lbDurationTool"));
    m_btnTimeLabel->setEnabled(false);
    m_btnTimeLabel->setFixedSize(static_cast<int>(150 * s), l);
    m_btnTimeLabel->setText(msToTimeString(qint64(0), true));
    m_controlBar->addWidget(m_btnTimeLabel);
    m_btnVolume = addBarButton(QStringLiteral("btnVolTool"), QStringLiteral("Volume"), l);
    // The volume slider runs from 0 to 100 and starts at the stored volume.
    m_volumeSlider = new MSlider(Qt::Horizontal, m_controlBar);
    m_volumeSlider->setObjectName(QStringLiteral("playSliderBar"));
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setValue(g_config.volNumer);
    m_volumeSlider->setFixedWidth(4 * l);
    m_controlBar->addWidget(m_volumeSlider);
    m_controlBar->addSpacing(static_cast<int>(5 * s));

    // --- Trim option panel
    m_trimOptionPanel->addStretch(0);
    m_radioPreserve = new QRadioButton(tr("Preserve the selected area"), m_trimOptionPanel);
    m_radioPreserve->setFixedHeight(static_cast<int>(22 * s));
    m_trimOptionPanel->addWidget(m_radioPreserve);
    m_trimOptionPanel->addSpacing(static_cast<int>(20 * s));
    m_radioDelete = new QRadioButton(tr("Delete the selected area"), m_trimOptionPanel);
    m_radioDelete->setFixedHeight(static_cast<int>(22 * s));
    m_trimOptionPanel->addWidget(m_radioDelete);
    m_trimOptionPanel->addStretch(0);
    // The exclusive group lets only one of the two radios be checked at a time.
    auto* trimGroup = new QButtonGroup(m_trimOptionPanel);
    trimGroup->setExclusive(true);
    trimGroup->addButton(m_radioPreserve);
    trimGroup->addButton(m_radioDelete);
    // Delete is checked before the toggle connections below exist, so building the bars sends no
    // trimTypeChanged.
    m_radioDelete->setChecked(true);

    // --- Clip panel with the range box
    m_rangeBox = new MSizePanel(false, m_clipPanel);
    // The range box starts at the left end of the clip panel, 20 pixels wide and as tall as the
    // panel (20 scaled pixels).
    m_rangeBox->setPos(0, 0);
    m_rangeBox->setSize(20, static_cast<int>(20 * s));
    m_rangeBox->setRangeMode(QStringLiteral(":/Skin/Player/clipLeft.png"),
                             QStringLiteral(":/Skin/Player/clipRight.png"), Qt::blue);
    m_rangeBox->setXYRatio(1.0, 1.0);

    // These seven buttons share the one btnClick slot.
    for (QPushButton* button : {m_btnPlay.data(), m_btnPause.data(), m_btnStop.data(), m_btnSnapshot.data(),
                                m_btnVolume.data(), m_btnSetStart.data(), m_btnSetEnd.data()})
        connect(button, &QPushButton::clicked, this, &MPreviewPlayerBase::btnClick);
    connect(m_volumeSlider, &QSlider::sliderMoved, this, &MPreviewPlayerBase::volumeMoved);
    // Switching the choice toggles both radios. Checking Preserve sends trimTypeChanged(true) from
    // Preserve and trimTypeChanged(!false), also true, from Delete, so each switch sends the same
    // value twice. The strip is repainted each time to show the other mode.
    connect(m_radioPreserve, &QRadioButton::toggled, this, [this](bool checked) {
        emit trimTypeChanged(checked);
        m_rangeStrip->update();
    });
    connect(m_radioDelete, &QRadioButton::toggled, this, [this](bool checked) {
        emit trimTypeChanged(!checked);
        m_rangeStrip->update();
    });
    // Moves and resizes of the box become stored times through rangeBoxChanged; dragged edges are
    // reported through rangeBoxEdgeDragged.
    connect(m_rangeBox, &MSizePanel::sizeAndPosChangedSignal, this, &MPreviewPlayerBase::rangeBoxChanged);
    connect(m_rangeBox, &MSizePanel::postionChanged, this, &MPreviewPlayerBase::rangeBoxEdgeDragged);
}

void MPreviewPlayerBase::applyStateLook(int state, bool stoppedDisablesSteps)
{
    // The slider is enabled first for every state. Only the stopped states turn it off again, and
    // an unknown state changes nothing else.
    m_playSlider->setEnabled(true);
    switch (state) {
    // Opened: Play replaces Pause, and every control that a stop disables is enabled again.
    case 2:
        m_btnPause->hide();
        m_btnPlay->show();
        for (QWidget* w : {static_cast<QWidget*>(m_btnPlay), static_cast<QWidget*>(m_btnStop),
                           static_cast<QWidget*>(m_btnPreFrame), static_cast<QWidget*>(m_btnNextFrame),
                           static_cast<QWidget*>(m_btnSetStart), static_cast<QWidget*>(m_btnSetEnd),
                           static_cast<QWidget*>(m_playSlider), static_cast<QWidget*>(m_rangeBox)})
            w->setEnabled(true);
        break;
    // Playing and paused only swap Play and Pause; what is enabled stays as it was.
    case 3:
        m_btnPlay->hide();
        m_btnPause->show();
        break;
    case 4:
        m_btnPause->hide();
        m_btnPlay->show();
        break;
    // Stopped: the transport buttons stay usable, but the range controls and the slider are turned
    // off and both time labels are emptied.
    case -1:
    case -2:
        m_btnPause->hide();
        m_btnPlay->show();
        m_btnPlay->setEnabled(true);
        m_btnPause->setEnabled(true);
        m_btnStop->setEnabled(true);
        m_btnSetStart->setEnabled(false);
        m_btnSetEnd->setEnabled(false);
        m_playSlider->setEnabled(false);
        m_rangeBox->setEnabled(false);
        if (stoppedDisablesSteps) {
            m_btnPreFrame->setEnabled(false);
            m_btnNextFrame->setEnabled(false);
        }
        m_startLabel->clear();
        m_durationLabel->clear();
        break;
    default:
        break;
    }
}

void MPreviewPlayerBase::toggleVolumeSlider()
{
    // isHidden reads the slider's own hidden flag, so the toggle works even while the bar itself
    // is not on screen.
    m_volumeSlider->setVisible(m_volumeSlider->isHidden());
}

// Empty here, so in this class a dragged edge only sends onClipTimeChnagedEx.
void MPreviewPlayerBase::rangeEdgeMoved(qint64)
{
}

void MPreviewPlayerBase::volumeMoved(int value)
{
    // Every step of a drag is stored: the setting is the user's last choice, whichever
    // process saves next.
    g_config.volNumer = value;
    saveConfig(QString(), true);
}

// --- Bar slots

void MPreviewPlayerBase::setShowVol(bool bShowVol)
{
    m_btnVolume->setVisible(bShowVol);
    m_volumeSlider->hide();
}

void MPreviewPlayerBase::setShowSnapshot(bool bShowSnapshot)
{
    m_btnSnapshot->setVisible(bShowSnapshot);
}

void MPreviewPlayerBase::setShowRecord(bool)
{
}

void MPreviewPlayerBase::setShowDuration(bool bShowDurationLabel)
{
    m_btnTimeLabel->setVisible(bShowDurationLabel);
}

void MPreviewPlayerBase::setShowSetStartEnd(bool bShow)
{
    m_btnSetEnd->setVisible(bShow);
    m_btnSetStart->setVisible(bShow);
}

void MPreviewPlayerBase::setShowTrimOptionPanel(bool bShow)
{
    m_trimOptionPanel->setVisible(bShow);
}

void MPreviewPlayerBase::setPreserveTrim(bool bV)
{
    m_radioPreserve->setChecked(bV);
}

void MPreviewPlayerBase::setShowClipPanel(bool bShow)
{
    m_clipPanel->setVisible(bShow);
    m_rangeStrip->setVisible(bShow);
    // Hiding leaves the filter installed, but a hidden strip gets no paint events, so nothing is
    // drawn on it.
    if (bShow)
        m_rangeStrip->installEventFilter(this);
}

void MPreviewPlayerBase::addCmdBottom(QPushButton* btn)
{
    if (!btn)
        return;
    // The panel is shown with its first button and stays shown; buttons are appended in call
    // order.
    m_commandPanel->show();
    m_commandPanel->addWidget(btn);
}

// --- Selected range

double MPreviewPlayerBase::clipWidth() const
{
    return static_cast<double>(m_clipPanel->width());
}

void MPreviewPlayerBase::setClipStartTime(qint64 startTime)
{
    // Without a duration the mapping would have nothing to scale by. With the panel hidden the
    // call is dropped as well, and the new start is not stored either.
    if (m_durationMs <= 0 || !m_clipPanel->isVisible())
        return;
    const double dur = static_cast<double>(m_durationMs);
    const double clipW = clipWidth();
    m_clipStartMs = startTime;
    // The box's signals are held back while code places it, so this move is not taken for a user's
    // change. The earlier blocking state is restored afterwards.
    const bool blocked = m_rangeBox->blockSignals(true);
    // For a 10000 ms clip on a 500 pixel panel, a start of 2000 ms puts the box at x 100.
    m_rangeBox->move(static_cast<int>(clipW * (m_clipStartMs / dur)), m_rangeBox->y());
    // The end stays where it was, so the width has to follow the new start: with the end at 6000
    // ms it becomes 4000 / 10000 × 500 = 200 pixels. If the end is not after the new start, the
    // width is left unchanged.
    if (m_clipEndMs > m_clipStartMs)
        m_rangeBox->resize(static_cast<int>((m_clipEndMs - m_clipStartMs) / dur * clipW), m_rangeBox->height());
    m_rangeBox->blockSignals(blocked);
    m_rangeStrip->update();
}

void MPreviewPlayerBase::setClipEndTime(qint64 endTime)
{
    if (m_durationMs <= 0 || !m_clipPanel->isVisible())
        return;
    const double dur = static_cast<double>(m_durationMs);
    // Only the width changes, since the box's left edge already stands for the start. An end of
    // 8000 ms with the start at 2000 ms on the panel above gives 300 pixels.
    m_clipEndMs = endTime;
    const bool blocked = m_rangeBox->blockSignals(true);
    m_rangeBox->resize(static_cast<int>((m_clipEndMs - m_clipStartMs) / dur * clipWidth()), m_rangeBox->height());
    m_rangeBox->blockSignals(blocked);
    m_rangeStrip->update();
}

// The inverse of the placing above. x 100 and width 200 on a 500 pixel panel of a 10000 ms clip
// give a start of 2000 ms and an end of 6000 ms. Both casts truncate toward zero, and the height
// and y are ignored.
void MPreviewPlayerBase::rangeBoxChanged(int width, int, int x, int)
{
    const double clipW = clipWidth();
    // A panel without width would divide by zero and a zero duration gives no range, so in both
    // cases nothing is stored or sent.
    if (m_durationMs <= 0 || clipW <= 0)
        return;
    const double dur = static_cast<double>(m_durationMs);
    m_clipStartMs = static_cast<qint64>(x / clipW * dur);
    m_clipEndMs = static_cast<qint64>(width / clipW * dur) + m_clipStartMs;
    emit onClipTimeChanged(m_clipStartMs, m_clipEndMs);
    m_rangeStrip->update();
}

void MPreviewPlayerBase::rangeBoxEdgeDragged(int posX, bool isRight)
{
    // Unlike a move of the box, an edge drag stores no time in the range members; it only reports
    // one. For example, posX 250 on a 500 pixel panel of a 10000 ms clip is 5000 ms.
    const double clipW = clipWidth();
    // A panel without width maps every pixel to nothing; the edge is at the start.
    const qint64 ms = clipW > 0 ? static_cast<qint64>(posX / clipW * m_durationMs) : 0;
    // The hook runs before the signal, so an override sees the time first.
    rangeEdgeMoved(ms);
    emit onClipTimeChnagedEx(ms, isRight);
}

bool MPreviewPlayerBase::eventFilter(QObject* watched, QEvent* event)
{
    // Only paint events of the range strip are drawn on, and only for clips longer than 100 ms;
    // shorter clips leave the strip plain.
    if (watched == m_rangeStrip && event->type() == QEvent::Paint && m_durationMs > 100) {
        const double dur = static_cast<double>(m_durationMs);
        // Times map to the control bar's width. With 10000 ms and an 800 pixel bar, a range from
        // 2000 to 6000 ms runs from x 160 to x 480.
        const int barW = m_controlBar->width();
        const int x1 = static_cast<int>(m_clipStartMs / dur * barW);
        const int x2 = static_cast<int>(m_clipEndMs / dur * barW);
        QPainter painter(m_rangeStrip);
        painter.setPen(QPen(Qt::yellow, m_rangeStrip->height()));
        // Preserve marks the kept range itself. Delete marks the two parts outside it, 0 to 160
        // and 480 to 800 in the example.
        if (m_radioPreserve->isChecked()) {
            painter.drawLine(x1, 0, x2, 0);
        } else {
            painter.drawLine(0, 0, x1, 0);
            painter.drawLine(x2, 0, barW, 0);
        }
    }
    return MBaseWidget::eventFilter(watched, event);
}
