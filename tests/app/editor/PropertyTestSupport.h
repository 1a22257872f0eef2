#pragma once

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

// Input helpers for the property pages: real mouse drags on slider handles.

inline QStyleOptionSlider sliderOption(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_All;
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// Presses the handle of a horizontal slider, moves the mouse once to where the slider takes
// `value`, and releases: one valueChanged, as a user's drag gives. The slider must be shown.
inline void dragSliderTo(QSlider* slider, int value)
{
    const QStyleOptionSlider option = sliderOption(slider);
    QStyle* style = slider->style();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QPoint press = handle.center();
    const int clickOffset = press.x() - handle.x();
    const int span = groove.right() - handle.width() + 1 - groove.x();
    int target = -1;
    for (int x = 0; x < slider->width(); ++x) {
        if (QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), x - clickOffset - groove.x(), span,
                                            false) == value) {
            target = x;
            break;
        }
    }
    ASSERT_GE(target, 0) << "no position of the slider gives " << value;
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_TRUE(slider->isSliderDown()) << "the press missed the handle";
    QMouseEvent move(QEvent::MouseMove, QPointF(target, press.y()), slider->mapToGlobal(QPoint(target, press.y())),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(target, press.y()));
}

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Drives a modal dialog from inside its own event loop: the action runs on the first
// visible top-level widget of class Dialog that shows up after the call. Arm it before the
// code that runs exec().
template <typename Dialog>
void whenDialogShows(std::function<void(Dialog*)> action, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(dialog);
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " appeared";
        }
    });
    timer->start(10);
}
