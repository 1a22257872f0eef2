/*
 * Draws the wizard's footer row and turns its two button clicks into step changes. Each click
 * first moves m_step itself through setCurrentStep, which derives both buttons' enabled state and
 * the Next caption from the step, and then emits stepClick with the new step. On step 4, Next
 * emits exportClick instead and leaves the step alone. setUploadText only relabels Next, so a
 * later setCurrentStep sets the caption back to Export or Next.
 */
#include "easymode/FooterPanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyleOption>

#include "easymode/ScaledPixels.h"
#include "export/MYouTubeAPI.h"

FooterPanel::FooterPanel(QWidget* parent)
    : QWidget(parent)
{
    initUI();
}

void FooterPanel::initUI()
{
    auto* layout = new QHBoxLayout(this);
    m_prevButton = new QPushButton(tr("Previous"), this);
    m_prevButton->setObjectName(QStringLiteral("btnPrev"));
    m_nextButton = new QPushButton(tr("Next"), this);
    m_nextButton->setObjectName(QStringLiteral("btnNext"));
    const QSize buttonSize(scaledPixels(120), scaledPixels(40));
    m_prevButton->setMinimumSize(buttonSize);
    m_nextButton->setMinimumSize(buttonSize);

    // The stretch at index 0 pushes the row to the right; the inserts place Previous, a 10-pixel
    // spacer, Next and a trailing spacer after it.
    layout->addStretch();
    layout->insertWidget(1, m_prevButton);
    layout->insertSpacerItem(2, new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->insertWidget(3, m_nextButton);
    layout->insertSpacerItem(4, new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Minimum));

    connect(m_prevButton, &QPushButton::clicked, this, &FooterPanel::prevBtnClick);
    connect(m_nextButton, &QPushButton::clicked, this, &FooterPanel::nextBtnClick);

    m_prevButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    // This overrides the two lines above: step 0 leaves Previous off and Next on, reading Next.
    setCurrentStep(0);
}

void FooterPanel::setCurrentStep(int step)
{
    m_step = step;
    if (m_prevButton)
        m_prevButton->setEnabled(step > 0);
    if (m_nextButton) {
        m_nextButton->setEnabled(step <= 4);
        m_nextButton->setText(step == 4 ? tr("Export") : tr("Next"));
    }
}

void FooterPanel::setNextEnabled(bool enabled)
{
    if (m_nextButton)
        m_nextButton->setEnabled(enabled);
}

void FooterPanel::setUploadText(bool upload)
{
    if (m_nextButton)
        m_nextButton->setText(upload ? tr("Upload") : tr("Export"));
}

void FooterPanel::prevBtnClick()
{
    if (isUploading || m_step == 0)
        return;
    setCurrentStep(m_step - 1);
    emit stepClick(m_step);
}

void FooterPanel::nextBtnClick()
{
    if (isUploading)
        return;
    if (m_step == 4) {
        emit exportClick();
        return;
    }
    // From step 3 this moves to 4, relabels Next to Export and emits stepClick(4).
    setCurrentStep(m_step + 1);
    emit stepClick(m_step);
}

void FooterPanel::paintEvent(QPaintEvent*)
{
    // Without this a plain QWidget ignores the "footerPanel" background rule.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
