#pragma once

#include <QObject>
#include <QString>

// One entry of "element.ini" (getElementImagePath gives its picture). Made only by
// loadElementList, owned by elementList.
class MElement : public QObject
{
    Q_OBJECT
public:
    MElement() = default;

    QString name;
    QString thumimage; // the picture's full file name
    QString id;
    QString folder;
    QString downlodurl;
    int order = 0;
};
