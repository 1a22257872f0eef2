#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += libraryExhibits();
    exhibits += previewBoxExhibits();
    exhibits += propertyDialogExhibits();
    exhibits += timelineItemExhibits();
    exhibits += timelineExhibits();
    exhibits += previewExhibits();
    exhibits += uploadExhibits();
    return exhibits;
}
