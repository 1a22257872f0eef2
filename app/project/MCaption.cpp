/*
 * Deletes the caption's text items and joins its video file path.
 */
#include "project/MCaption.h"

#include "project/MCationTextItem.h"

MCaption::~MCaption()
{
    qDeleteAll(textItems);
}

QString MCaption::getFolderPath() const
{
    // No separator is put between rootDir and folder: rootDir ends in "/".
    return rootDir + folder + QLatin1Char('/') + video;
}
