/*
 * Shows a colour as a flat swatch button inside an MBaseWidget; a click opens the standard colour
 * dialog starting from the current colour and reports the result through currentColorChanged.
 * setColor stores the colour and restyles the swatch with it.
 */
#include "shell/MColorButton.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QPushButton>

#include "shell/SharedUtils.h"

MColorButton::MColorButton(QWidget* parent)
    : MBaseWidget(parent)
{
    const double s = uiScale();
    m_button = new QPushButton(this);
    m_button->setFlat(true);
    QBoxLayout* layout = getLayout(1);
    layout->addWidget(m_button);
    // Margins are scaled here because MBaseWidget does not scale the values it is given.
    layout->setContentsMargins(int(5 * s), int(6 * s), int(5 * s), int(5 * s));
    connect(m_button, &QPushButton::clicked, this, &MColorButton::pick);
    setColor(QColor(250, 250, 250, 255));
}

void MColorButton::setColor(QColor color)
{
    if (!color.isValid())
        return;
    m_color = color;
    // name() gives #rrggbb, so the swatch drops any alpha the colour carries.
    m_button->setStyleSheet(QStringLiteral("border-radius:2px; background-color:%1;").arg(color.name()));
}

QColor MColorButton::getColor()
{
    return m_color;
}

void MColorButton::pick()
{
    // The dialog has no parent, so it is not tied to this widget's window.
    const QColor result = QColorDialog::getColor(m_color, nullptr, QString(), QColorDialog::ColorDialogOptions());
    if (result.isValid()) {
        setColor(result);
        emit currentColorChanged(result);
    } else {
        // A cancelled dialog still emits, with the colour that was already current.
        emit currentColorChanged(m_color);
    }
}
