#pragma once

#include <QObject>
#include <QString>

// One enabled entry of "filter.ini". Made only by loadFilterList, owned by filterList.
class MFilter : public QObject
{
    Q_OBJECT
public:
    MFilter() = default;

    QString name; // tile title and the effect name handed to the engine
    QString description;
    QString thumImage; // file name inside filterDir() + category + "/"
    QString filterId; // the engine's effect id
    QString category;
    QString demoVideo; // filterDir() + "Demo.mp4"
    int order = 0; // kept as read; the filter list keeps its group order
};
