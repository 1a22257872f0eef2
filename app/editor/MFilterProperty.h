#pragma once

#include "editor/MBaseProperty.h"

class QLabel;
class QPushButton;

/// The page of filter items: filters have no parameters to edit, so it says so and offers Ok.
class MFilterProperty : public MBaseProperty
{
    Q_OBJECT
public:
    explicit MFilterProperty(QWidget* parent);

    QLabel* emptyLabel;
    QPushButton* okButton;

public slots:
    void btnClicked() override;
    /// Only stores: there is nothing to load and nothing to follow.
    void setImageData(MItemData* imageData, TraceType traceType) override;
};
