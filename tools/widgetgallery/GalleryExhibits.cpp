#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += libraryExhibits();
    exhibits += previewBoxExhibits();
    exhibits += timelineItemExhibits();
    exhibits += timelineExhibits();
    exhibits += propertyDialogExhibits();
    return exhibits;
}
