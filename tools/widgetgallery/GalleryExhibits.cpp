#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += previewBoxExhibits();
    exhibits += uploadExhibits();
    return exhibits;
}
