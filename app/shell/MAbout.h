#pragma once

#include "shell/MBaseDialog.h"

/// The about box: the configured application name, the executable's version, the web site
/// and the support and sales addresses as links, and the notice line of the current year.
class MAbout : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MAbout(QWidget* parent = nullptr);
};
