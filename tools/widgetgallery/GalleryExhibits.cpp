#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += previewBoxExhibits();
    exhibits += exportWindowExhibits();
    return exhibits;
}
