#pragma once

#include <QObject>
#include <QString>

// One entry of "overlay.ini": a picture per project aspect (getOverlayImagePath). Made only
// by loadOverlayList, owned by overlayList.
class MOverlay : public QObject
{
    Q_OBJECT
public:
    MOverlay() = default;

    QString name;
    QString thumimage; // picture name, with or without ".png"
    QString id;
    QString folder;
    QString downlodurl;
    int order = 0;
};
