#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    return exhibits;
}
