/*
 * Runs the step-by-step hint overlay. Each mouse press on the dimmed panel raises m_step and shows
 * the next balloon tip at the position stored for that step, while signalStep reports the step
 * just finished. A press after the third step hides the tip and closes the panel.
 */
#include "shell/MHintPanel.h"

#include <QPainter>

#include "shell/QBalloonTip.h"

MHintPanel::MHintPanel(QWidget* parent)
    : MOverlayWidget(parent)
{
}

void MHintPanel::setStepPos(int x, int y, int index)
{
    if (index < 0 || index > 2)
        return;
    m_stepPos[index] = QPoint(x, y);
}

QPoint MHintPanel::stepPos(int index) const
{
    return index >= 0 && index <= 2 ? m_stepPos[index] : QPoint();
}

void MHintPanel::showStep(int step)
{
    if (step < 0)
        return;
    // Past the last step, signalStep(2) reports the third step as finished before the tip is
    // hidden and the panel closes.
    if (step > 2) {
        emit signalStep(2);
        vorlin::QBalloonTip::hideTip();
        close();
        return;
    }
    // Step n reports step n − 1 as finished; step 0 reports nothing.
    if (step > 0)
        emit signalStep(step - 1);
    static const char* const titles[] = {QT_TR_NOOP("Step 1"), QT_TR_NOOP("Step 2"), QT_TR_NOOP("Step 3")};
    static const char* const messages[] = {QT_TR_NOOP("Import your media files."),
                                           QT_TR_NOOP("Drag media onto timeline track."),
                                           QT_TR_NOOP("Click to export your video.")};
    vorlin::QBalloonTip::showTip(0, tr(titles[step]), tr(messages[step]), m_stepPos[step], 88000, true);
}

void MHintPanel::mousePressEvent(QMouseEvent*)
{
    ++m_step;
    showStep(m_step);
}

void MHintPanel::paintEvent(QPaintEvent* e)
{
    MOverlayWidget::paintEvent(e);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 120));
}

void MHintPanel::showEvent(QShowEvent*)
{
}
