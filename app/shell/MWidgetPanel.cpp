/*
 * Gives a frameless widget a translucent background from the start, and builds its single layout
 * on request.
 */
#include "shell/MWidgetPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QStackedLayout>

MWidgetPanel::MWidgetPanel(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void MWidgetPanel::setTranslucent(bool on)
{
    setAttribute(Qt::WA_TranslucentBackground, on);
}

QLayout* MWidgetPanel::createLayout(int kind)
{
    QLayout* layout = nullptr;
    // Each known kind builds its layout and installs it on the panel; an unknown kind returns
    // before setLayout and leaves the panel unchanged.
    switch (kind) {
    case 0:
        layout = new QVBoxLayout;
        break;
    case 1:
        layout = new QHBoxLayout;
        break;
    case 2:
        layout = new QGridLayout;
        break;
    case 3:
        layout = new QStackedLayout;
        break;
    default:
        return nullptr;
    }
    setLayout(layout);
    return layout;
}
