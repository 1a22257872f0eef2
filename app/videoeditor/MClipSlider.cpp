#include "videoeditor/MClipSlider.h"

namespace {

// The slider's groove is inset by its handle's width.
constexpr int kHandleWidth = 6;

} // namespace

MClipSlider::MClipSlider(int width, int height, QWidget* parent)
    : MMergeSlider(width, height, parent)
{
    // A free child made after the slider, so it lies above it.
    clipControl = new MClipControl(0, 0, this);
    clipControl->setGeometry(0, 10, this->width(), this->height() - 20);
    clipControl->setMinimumWidth(36);
    clipControl->setFixedWidth(200);
    connect(this, &MBaseWidget::onShow, this, [this](int w, int h) {
        if (!clipControl)
            return;
        clipControl->setFixedHeight(h - 20);
        clipControl->setMaxLength(w - 2);
    });
    connect(clipControl, SIGNAL(valueChanged(qint64)), this, SLOT(clipValueChanged(qint64)));
}

void MClipSlider::clipValueChanged(qint64 slibBarPosX)
{
    const int groove = slider ? slider->width() - kHandleWidth : 0;
    if (groove <= 0)
        return; // not laid out yet: no value corresponds to a pixel
    const int value = int(float(slibBarPosX) / float(groove) * float(slider->maximum()));
    emit slider->sliderMoved(value);
}
