/*
 * Only the shared millisecond display format is set here.
 */
#include "shell/MDuartionEdit.h"

#include "shell/SharedConstants.h"

MDuartionEdit::MDuartionEdit(QWidget* parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(TIME_FORMAT_MS);
}
