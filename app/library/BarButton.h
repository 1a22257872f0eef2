#pragma once

#include <QPushButton>
#include <QSize>

// A button of a library bar: it asks for its designed size, and where the bar is too short for
// every button at that size (a large font on a small screen) it gives up width, with its font
// shrinking to keep the text whole, rather than overlap its neighbours.
class BarButton : public QPushButton
{
public:
    BarButton(const QString& text, QSize designed, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize m_designed;
};
