#include "editor/MBaseProperty.h"

#include "project/MItemData.h"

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

void MBaseProperty::setImageData(MItemData*, TraceType)
{
    if (!imageData)
        return;
    // Disconnect first so that showing an item again never doubles the reload. Items shown
    // earlier keep their connection: their changes reload the item shown now.
    disconnect(imageData, SIGNAL(valuedChanged(QString)), this, SLOT(getValue()));
    connect(imageData, SIGNAL(valuedChanged(QString)), this, SLOT(getValue()));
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
