/*
 * Builds a horizontal row of a 0..100 slider and a fixed-width label, and rewrites the label on
 * every slider value change, dividing the value by the step.
 */
#include "shell/MValueSliderBar.h"

#include <QBoxLayout>
#include <QLabel>

#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/SharedUtils.h"

MValueSliderBar::MValueSliderBar(QWidget* parent, int step, const QString& unit, int leftSpacing)
    : MBaseWidget(parent)
    , m_step(step == 0 ? 1 : step)
    , m_unit(unit)
{
    const double s = uiScale();
    auto* panel = new MPanel(1, this, false);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setMarginAndSpaceing(0, 0);

    m_slider = new MSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 100);
    m_slider->setObjectName(QStringLiteral("playSliderBar"));

    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignHCenter);
    m_label->setFixedWidth(int(40 * s));

    panel->addSpacing(int(leftSpacing * s));
    panel->addWidget(m_slider);
    panel->addSpacing(int(2 * s));
    panel->addWidget(m_label);
    getLayout(2)->addWidget(panel);

    // The initial text stands for slider value 0 until the first change signal arrives.
    if (m_step == 1)
        m_label->setText(QStringLiteral("00"));
    else
        m_label->setText(QStringLiteral("%1%2").arg(QString::number(0.0, 'f', 2), m_unit));

    connect(m_slider, SIGNAL(valueChanged(int)), this, SLOT(showLabelStr(int)));
}

MSlider* MValueSliderBar::slider() const
{
    return m_slider;
}

QLabel* MValueSliderBar::label() const
{
    return m_label;
}

float MValueSliderBar::value() const
{
    if (!m_slider)
        return 0.0f;
    // Example: with step 10, a slider at 35 gives 3.5.
    return float(m_slider->value()) / float(m_step);
}

void MValueSliderBar::setValue(int v)
{
    if (!m_slider)
        return;
    // Computed wide: a huge v must clamp, not wrap.
    const qint64 wanted = qint64(v) * m_step;
    m_slider->setValue(int(qBound<qint64>(INT_MIN, wanted, INT_MAX)));
    // The label is also rewritten directly, because the slider emits no change when its value
    // stays the same.
    showLabelStr(int(qBound<qint64>(INT_MIN, wanted, INT_MAX)));
}

void MValueSliderBar::showLabelStr(int value)
{
    if (!m_label)
        return;
    if (m_step == 1)
        m_label->setText(QStringLiteral("%1%2").arg(value, 2, 10, QChar('0')).arg(m_unit));
    else
        m_label->setText(
            QStringLiteral("%1%2").arg(QString::number(float(value) / float(m_step), 'f', 2), m_unit));
}
