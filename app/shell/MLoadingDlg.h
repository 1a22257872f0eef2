#pragma once

#include "shell/MBaseDialog.h"

class QLabel;

/// A borderless box with one centred text, shown during long work on the GUI thread
/// ("Load Project...", "Loading..."). Callers show() it, let it paint, work, then close it.
class MLoadingDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MLoadingDlg(const QString& text, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_textLabel; }

private:
    QLabel* m_textLabel;
};
