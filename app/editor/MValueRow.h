#pragma once

#include "shell/MPanel.h"

class QLabel;
class MValueSliderBar;

/// One row of a property page: an indented caption of fixed width, then the control,
/// then free space. Every row of the pages has the same indents and height.
class MValueRow : public MPanel
{
    Q_OBJECT
public:
    MValueRow(const QString& caption, QWidget* control, QWidget* parent);

    /// A value bar of a property page: `minimum`..`maximum` positions, 500 wide at least.
    static MValueSliderBar* makeBar(QWidget* parent, int minimum, int maximum, int step, const QString& unit);

    QLabel* caption;
};
