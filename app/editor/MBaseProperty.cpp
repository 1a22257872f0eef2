#include "editor/MBaseProperty.h"

#include <QPushButton>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

MBaseProperty::MBaseProperty(QWidget* parent)
    : MBaseWidget(parent)
{
    // Pages and the editor window connect by signature strings; the pointer must be known
    // to the meta-type system for those connections to resolve.
    qRegisterMetaType<MItemData*>("MItemData*");
}

void MBaseProperty::getValue() {}

void MBaseProperty::setValue() {}

void MBaseProperty::btnClicked() {}

void MBaseProperty::setImageData(MItemData*, int)
{
    if (!imageData)
        return;
    // Disconnect first so that showing an item again never doubles the reload. Items shown
    // earlier keep their connection: their changes reload the item shown now.
    disconnect(imageData, SIGNAL(valuedChanged(QString)), this, SLOT(getValue()));
    connect(imageData, SIGNAL(valuedChanged(QString)), this, SLOT(getValue()));
}

MPanel* MBaseProperty::makeResetCancelOkRow(QWidget* parent, int trailing, QPushButton** reset,
                                            QPushButton** cancel, QPushButton** ok)
{
    const double s = uiScale();
    auto* row = new MPanel(Qt::Horizontal, parent);
    row->setFixedHeight(int(25 * s));
    *reset = new QPushButton(tr("Reset"), row);
    *cancel = new QPushButton(tr("Cancel"), row);
    *ok = new QPushButton(tr("Ok"), row);
    for (QPushButton* button : {*reset, *cancel, *ok}) {
        button->setObjectName(QStringLiteral("BtnNormal"));
        button->setFixedSize(int(100 * s), int(25 * s));
        connect(button, SIGNAL(clicked(bool)), this, SLOT(btnClicked()));
    }
    row->addSpacing(int(100 * s));
    row->addWidget(*reset);
    row->addStretch(1);
    row->addWidget(*cancel);
    row->addSpacing(int(10 * s));
    row->addWidget(*ok);
    if (trailing > 0)
        row->addSpacing(int(trailing * s));
    return row;
}

void MBaseProperty::showItem(MItemData* item, int type)
{
    imageData = item;
    traceType = type;
    if (!imageData)
        return;
    getValue();
    MBaseProperty::setImageData(item, type);
}

void MBaseProperty::timeChanged(QTime) {}

void MBaseProperty::valueChanged(int)
{
    setValue();
    emit propertyChangedSignal(imageData);
}

void MBaseProperty::toggleChanged(bool)
{
    setValue();
    emit propertyChangedSignal(imageData);
}

void MBaseProperty::durationChanged(qlonglong) {}

MItemData* MBaseProperty::getData()
{
    return imageData;
}
