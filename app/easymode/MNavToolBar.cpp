/*
 * Builds the wizard's five-step bar from a fixed table of picture stems and labels. Clicks reach
 * one slot per step and then requestStep, which emits navBtnClick unless an upload is running; the
 * bar never moves its own checked step. The wizard drives the looks through setStepsEnabled, which
 * decides which buttons can be entered, and setCurrentStep, which reloads every button's pictures
 * and text, checks one button and keeps the disabled ones disabled.
 */
#include "easymode/MNavToolBar.h"

#include <QBoxLayout>

#include "easymode/ScaledPixels.h"
#include "export/MYouTubeAPI.h"
#include "project/MMedialXml.h"
#include "shell/MImageButton.h"

namespace {

struct StepLook {
    const char* picture;
    const char* label;
};

// The index is the step: each entry holds the picture stem and the label, marked for translation
// in the MNavToolBar context and translated by tr when the buttons are set up.
const StepLook kSteps[5] = {
    {"add", QT_TRANSLATE_NOOP("MNavToolBar", "SELECT MEDIA")},
    {"theme", QT_TRANSLATE_NOOP("MNavToolBar", "SELECT THEME")},
    {"music", QT_TRANSLATE_NOOP("MNavToolBar", "SELECT MUSIC")},
    {"prev", QT_TRANSLATE_NOOP("MNavToolBar", "PREVIEW")},
    {"share", QT_TRANSLATE_NOOP("MNavToolBar", "SAVE AND SHARE")},
};

QString stepPicture(int step, int look)
{
    // For example, step 2 with look 1 gives :/images/Skin/images/btn_music_1.png; step must be 0
    // to 4, since kSteps is indexed unchecked.
    return QStringLiteral(":/images/Skin/images/btn_%1_%2.png").arg(QLatin1String(kSteps[step].picture)).arg(look);
}

} // namespace

MNavToolBar::MNavToolBar(int width, int height, QWidget* parent)
    : MBaseWidget(width, height, parent)
{
    QBoxLayout* layout = getLayout(1);
    layout->setContentsMargins(scaledPixels(10), scaledPixels(5), scaledPixels(10), scaledPixels(5));
    layout->setSpacing(scaledPixels(20));

    layout->addStretch();
    // The reference fills each slot of m_buttons in place, in step order.
    for (auto& button : m_buttons) {
        button = new MImageButton(1, this);
        button->setObjectName(QStringLiteral("SimpleMImageButton"));
        layout->addWidget(button);
    }
    layout->addStretch();

    connect(m_buttons[0], &MBaseWidget::clicked, this, [this] { btnStep1Click(); });
    connect(m_buttons[1], &MBaseWidget::clicked, this, [this] { btnStep2Click(); });
    connect(m_buttons[2], &MBaseWidget::clicked, this, [this] { btnStep3Click(); });
    connect(m_buttons[3], &MBaseWidget::clicked, this, [this] { btnStep4Click(); });
    connect(m_buttons[4], &MBaseWidget::clicked, this, [this] { btnStep5Click(); });

    setStepsEnabled(false);
    setCurrentStep(0);

    // Seven button widths fill the bar: five buttons and the room of the two stretches.
    connect(this, &MBaseWidget::onResize, this, [this](int barWidth, int barHeight) {
        // For example, a bar 910 pixels wide gives buttons 130 wide, each as high as the bar.
        const int buttonWidth = int(barWidth / 7.0);
        for (auto& button : m_buttons) {
            if (button)
                button->setFixedSize(buttonWidth, barHeight);
        }
    });
}

void MNavToolBar::setStepsEnabled(bool enabled)
{
    // The first step is always enterable, whatever enabled says.
    for (int step = 0; step < 5; ++step) {
        if (m_buttons[step])
            m_buttons[step]->setButtonEnabled(enabled || step == 0);
    }
    // Music, preview and saving all need the theme's material.
    if (!easyModeXml || !easyModeXml->theme) {
        for (int step = 2; step < 5; ++step) {
            if (m_buttons[step])
                m_buttons[step]->setButtonEnabled(false);
        }
    }
}

void MNavToolBar::setCurrentStep(int step)
{
    // Looks 0, 1 and 2 of each step's picture go to setImages with the translated label.
    for (int index = 0; index < 5; ++index) {
        if (m_buttons[index])
            m_buttons[index]->setImages(stepPicture(index, 0), stepPicture(index, 1), tr(kSteps[index].label),
                                        stepPicture(index, 2));
    }
    for (auto& button : m_buttons) {
        if (button)
            button->setChecked(false);
    }
    // Out-of-range steps, e.g. -1 or 7, check the last button.
    const int checked = step >= 0 && step <= 3 ? step : 4;
    if (m_buttons[checked])
        m_buttons[checked]->setChecked(true);
    // setImages shows every button's normal look; a step that cannot be entered must keep
    // looking disabled.
    for (auto& button : m_buttons) {
        if (button && !button->isEnabled())
            button->setButtonEnabled(false);
    }
}

void MNavToolBar::requestStep(int step)
{
    // While isUploading is set, the click is dropped without a signal.
    if (isUploading)
        return;
    emit navBtnClick(step);
}

void MNavToolBar::btnStep1Click(bool)
{
    requestStep(0);
}

void MNavToolBar::btnStep2Click(bool)
{
    requestStep(1);
}

void MNavToolBar::btnStep3Click(bool)
{
    requestStep(2);
}

void MNavToolBar::btnStep4Click(bool)
{
    requestStep(3);
}

void MNavToolBar::btnStep5Click(bool)
{
    requestStep(4);
}
