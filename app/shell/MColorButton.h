#pragma once

#include <QColor>

#include "shell/MBaseWidget.h"

class QPushButton;

/// A colour swatch button: a click opens the standard colour dialog on the current colour;
/// a chosen colour is taken and reported. On cancel, currentColorChanged carries the
/// unchanged current colour (some callers' notes say an invalid colour; it never is).
class MColorButton : public MBaseWidget
{
    Q_OBJECT
public:
    /// Starts with rgb(250, 250, 250).
    explicit MColorButton(QWidget* parent = nullptr);

    QPushButton* swatch() const { return m_button; }

signals:
    void currentColorChanged(QColor color);

public slots:
    /// Ignores an invalid colour; the swatch shows the colour without alpha. No signal.
    void setColor(QColor color);
    QColor getColor();

private:
    void pick();

    QPushButton* m_button;
    QColor m_color;
};
