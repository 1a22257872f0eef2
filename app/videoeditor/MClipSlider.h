#pragma once

#include <QPointer>

#include "videoeditor/MClipControl.h"
#include "videoeditor/MMergeSlider.h"

/// The trim range selector: the strip slider with the range box laid over it. A handle
/// moved on the box makes the slider announce the matching value (sliderMoved) without
/// taking it, so the owner seeks the preview there. GUI thread.
class MClipSlider : public MMergeSlider
{
    Q_OBJECT
public:
    MClipSlider(int width, int height, QWidget* parent = nullptr);

    MClipControl* getClipControl() const { return clipControl; }

private slots:
    void clipValueChanged(qint64 slibBarPosX);

private:
    QPointer<MClipControl> clipControl;
};
