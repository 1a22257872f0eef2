#pragma once

#include <QPointer>
#include <QString>

#include "shell/MBaseWidget.h"

class QLabel;
class MSlider;

/// A 0..100 slider ("playSliderBar") with a label beside it that shows slider value / step
/// followed by a unit: step 1 gives whole numbers ("07%"), any other step two decimals
/// (step 10: "0.50x"; step 100: "0.35").
class MValueSliderBar : public MBaseWidget
{
    Q_OBJECT
public:
    /// \param step        at least 1 (0 is taken as 1)
    /// \param leftSpacing space before the slider, in unscaled pixels
    MValueSliderBar(QWidget* parent, int step, const QString& unit, int leftSpacing);

    /// Slider value / step.
    float value() const;
    /// Sets the slider to v × step (clamped to 0..100) and rewrites the label.
    void setValue(int v);

    /// Null once the slider is gone.
    MSlider* slider() const;
    QLabel* label() const;

private slots:
    void showLabelStr(int value);

private:
    int m_step;
    QString m_unit;
    QPointer<MSlider> m_slider;
    QPointer<QLabel> m_label;
};
