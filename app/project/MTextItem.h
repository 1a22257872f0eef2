#pragma once

#include <QObject>
#include <QString>

// One TextItem of the easy-mode project XML: a title line of the slideshow.
class MTextItem : public QObject
{
    Q_OBJECT
public:
    explicit MTextItem(QObject* parent = nullptr) : QObject(parent) {}

    QString content;
};
