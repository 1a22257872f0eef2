/*
 * Passes the rectangle and parent to FEditRectangleBase unchanged.
 */
#include "preview/FEditPIP.h"

FEditPIP::FEditPIP(QRectF rect, QObject* parent)
    : FEditRectangleBase(rect, parent)
{
}
