#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += timelineExhibits();
    return exhibits;
}
