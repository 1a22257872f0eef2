#pragma once

#include "editor/MBaseProperty.h"

class QPushButton;
class MValueSliderBar;

/// The page of audio items: the volume, and speed, fades and pitch kept hidden but loaded
/// and stored with it. Every store announces the empty property name, on which the preview
/// re-applies all of the clip's settings.
class MAudioProperty : public MBaseProperty
{
    Q_OBJECT
public:
    explicit MAudioProperty(QWidget* parent);

    QPushButton* resetButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
    MValueSliderBar* speedBar;
    MValueSliderBar* volumeBar;
    MValueSliderBar* fadeInBar;
    MValueSliderBar* fadeOutBar;
    MValueSliderBar* pitchBar;

public slots:
    void setImageData(MItemData* imageData, TraceType traceType) override;
    void btnClicked() override;
    void getValue() override;
    void setValue() override;
};
