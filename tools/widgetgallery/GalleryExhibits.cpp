#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += previewBoxExhibits();
    exhibits += propertyDialogExhibits();
    exhibits += libraryExhibits();
    exhibits += outputChoiceExhibits();
    return exhibits;
}
