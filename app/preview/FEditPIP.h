#pragma once

#include "preview/FEditRectangleBase.h"

/// The edit rectangle of a picture-in-picture overlay; it behaves as its base.
class FEditPIP : public FEditRectangleBase
{
    Q_OBJECT
public:
    FEditPIP(QRectF rect, QObject* parent);
};
