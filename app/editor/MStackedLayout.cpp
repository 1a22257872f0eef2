/*
 * Forwards every page switch unchanged to QStackedLayout.
 */
#include "editor/MStackedLayout.h"

void MStackedLayout::setCurrentWidget(QWidget* widget)
{
    QStackedLayout::setCurrentWidget(widget);
}
