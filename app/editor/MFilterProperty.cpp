/*
 * Builds the page for filter items: a centred label saying there are no parameters, and an Ok
 * button that asks the window to close the page. setImageData only records the item and its track
 * type. btnClicked drops the item again, so the page holds one only between those two calls.
 */
#include "editor/MFilterProperty.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

MFilterProperty::MFilterProperty(QWidget* parent)
    : MBaseProperty(parent)
{
    const double s = uiScale();
    auto* content = new MPanel(Qt::Vertical, this);
    auto* textRow = new MPanel(Qt::Horizontal, content);
    textRow->setFixedHeight(int(25 * s));
    emptyLabel = new QLabel(tr("No parameters"), textRow);
    emptyLabel->setObjectName(QStringLiteral("LabelEmpty"));
    textRow->addStretch(1);
    textRow->addWidget(emptyLabel);
    textRow->addStretch(1);

    auto* buttonRow = new MPanel(Qt::Horizontal, content);
    buttonRow->setFixedHeight(int(25 * s));
    okButton = new QPushButton(tr("Ok"), buttonRow);
    okButton->setObjectName(QStringLiteral("BtnNormal"));
    okButton->setFixedSize(int(100 * s), int(25 * s));
    buttonRow->addSpacing(int(100 * s));
    buttonRow->addStretch(1);
    buttonRow->addSpacing(int(10 * s));
    buttonRow->addWidget(okButton);

    content->addStretch(1);
    content->addWidget(textRow);
    content->addStretch(1);
    content->addWidget(buttonRow);
    content->addSpacing(int(25 * s));

    // Stretch factors of 1, 3 and 1 give the content three fifths of the page's width, centred.
    QBoxLayout* layout = getLayout(Qt::Horizontal);
    layout->addStretch(1);
    layout->addWidget(content, 3);
    layout->addStretch(1);

    connect(okButton, SIGNAL(clicked(bool)), this, SLOT(btnClicked()));
}

void MFilterProperty::btnClicked()
{
    // Only the Ok button closes the page; a call from any other sender, or from none, still clears
    // the item below.
    if (sender() == okButton)
        emit closeSignal();
    imageData = nullptr;
}

void MFilterProperty::setImageData(MItemData* item, TraceType type)
{
    imageData = item;
    traceType = type;
}
