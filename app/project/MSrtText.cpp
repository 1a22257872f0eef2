/*
 * Builds a SubRip entry holder whose fields start at their declared defaults.
 */
#include "MSrtText.h"

MSrtText::MSrtText(QObject* parent)
    : QObject(parent)
{
}
