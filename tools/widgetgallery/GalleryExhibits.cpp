#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += libraryExhibits();
    return exhibits;
}
