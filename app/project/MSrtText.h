#pragma once

#include <QObject>
#include <QString>
#include <QTime>

// One SubRip entry while it is being read.
class MSrtText : public QObject
{
    Q_OBJECT
public:
    explicit MSrtText(QObject* parent = nullptr);

    bool isEmpty = true; // until the entry has received a text line
    int index = 0;
    QTime start;
    QTime end;
    QString text;
};
