/*
 * Builds a box with no title bar, fixed at 300 × 100 times uiScale, holding the given text
 * centred.
 */
#include "shell/MLoadingDlg.h"

#include <QLabel>

#include "shell/SharedUtils.h"

MLoadingDlg::MLoadingDlg(const QString& text, QWidget* parent)
    : MBaseDialog(parent)
{
    const double s = uiScale();
    hideTitleBar();
    setFixedSize(int(300 * s), int(100 * s));
    m_textLabel = new QLabel(text, this);
    m_textLabel->setAlignment(Qt::AlignCenter);
    addCenterWidget(m_textLabel);
}
