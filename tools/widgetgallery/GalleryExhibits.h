#pragma once

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

/// One exhibit of the gallery: a name (also the screenshot's file name) and a function
/// that builds and shows the top-level widget to look at. The caller owns the widget.
struct GalleryExhibit
{
    QString name;
    QString description;
    std::function<QWidget*()> build;
};

/// Every exhibit, in the order the gallery lists them.
QVector<GalleryExhibit> galleryExhibits();
