#pragma once

#include <QObject>
#include <QString>

// One MediaItem or AudioItem of the easy-mode project XML. Made without a parent by the
// wizard, by MListView::buildMedialXml and by MMedialXml::setMusic; whoever empties the
// record's lists deletes the items.
class MMedialItem : public QObject
{
    Q_OBJECT
public:
    explicit MMedialItem(QObject* parent = nullptr) : QObject(parent) {}

    QString filePath;
    int arWidth = 0;
    int arHeight = 0;
    /// Seconds for a media item; milliseconds for an audio item (written divided by 1000).
    float duration = 0;
    int rotate = 0;
    int mediaItemType = 2; // 1 video, 2 picture, 3 music
};
