/*
 * Builds the uniform rows of the property pages: each row is a horizontal panel whose height,
 * indents and caption width scale with uiScale. makeBar gives the value bar that such a row
 * usually holds.
 */
#include "editor/MValueRow.h"

#include <QLabel>

#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedUtils.h"

MValueRow::MValueRow(const QString& text, QWidget* control, QWidget* parent)
    : MPanel(Qt::Horizontal, parent)
{
    // At a scale of 1.5 the row is int(37.5) = 37 pixels high, the caption 120 wide, and the
    // caption starts 150 pixels in.
    const double s = uiScale();
    setFixedHeight(int(25 * s));
    caption = new QLabel(text, this);
    caption->setFixedWidth(int(80 * s));
    addSpacing(int(100 * s));
    addWidget(caption);
    addSpacing(int(50 * s));
    addWidget(control);
    addStretch(1);
}

MValueSliderBar* MValueRow::makeBar(QWidget* parent, int minimum, int maximum, int step, const QString& unit)
{
    auto* bar = new MValueSliderBar(parent, step, unit, 0);
    bar->setMinimumWidth(int(500 * uiScale()));
    bar->slider()->setRange(minimum, maximum);
    return bar;
}
