/*
 * Holds one watermark's settings as a QObject, which cannot be copied. copyFrom therefore copies
 * each field by hand for the widget and the dialog.
 */
#include "editor/MWaterMarkInfo.h"

MWaterMarkInfo::MWaterMarkInfo(QObject* parent)
    : QObject(parent)
{
}

void MWaterMarkInfo::copyFrom(const MWaterMarkInfo& other)
{
    text = other.text;
    fontSize = other.fontSize;
    fontFamily = other.fontFamily;
    color = other.color;
    bold = other.bold;
    italic = other.italic;
    imageFile = other.imageFile;
    transparence = other.transparence;
    startTime = other.startTime;
    endTime = other.endTime;
    posX = other.posX;
    posY = other.posY;
}
