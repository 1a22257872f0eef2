/*
 * Only constructs the drop marker; the track sets its public fields.
 */
#include "timeline/MShadeItem.h"

MShadeItem::MShadeItem(QWidget* parent) : MBaseWidget(parent) {}
