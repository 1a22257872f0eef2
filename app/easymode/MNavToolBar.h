#pragma once

#include <QPointer>

#include "shell/MBaseWidget.h"
#include "shell/MImageButton.h"


/// The wizard's step bar: the five steps as picture-and-text buttons. It only reports
/// clicks (navBtnClick); the wizard decides whether the step changes and then tells the bar
/// through setCurrentStep. Clicks are dropped while a video upload runs.
class MNavToolBar : public MBaseWidget
{
    Q_OBJECT
public:
    /// Fixes the width when width > 0 and the height when height > 0.
    MNavToolBar(int width, int height, QWidget* parent = nullptr);

    /// true: every step can be entered; false: only the first. Steps 2 to 4 stay off in both
    /// cases while the easy-mode project has no chosen theme.
    void setStepsEnabled(bool enabled);
    /// Checks the button of `step`; 0 to 3 name the first four, every other value the fifth.
    void setCurrentStep(int step);

    /// The button of a step 0 to 4.
    MImageButton* stepButton(int step) const { return m_buttons[qBound(0, step, 4)]; }

signals:
    void navBtnClick(int stepIndx);

public slots:
    void btnStep1Click(bool checked = false);
    void btnStep2Click(bool checked = false);
    void btnStep3Click(bool checked = false);
    void btnStep4Click(bool checked = false);
    void btnStep5Click(bool checked = false);

private:
    void requestStep(int step);

    QPointer<MImageButton> m_buttons[5];
};
