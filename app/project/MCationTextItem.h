#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// One text of a caption template, read from a text-item configuration file. Owned by the
// MCaption whose textItems holds it.
class MCationTextItem : public QObject
{
    Q_OBJECT
public:
    MCationTextItem() = default;

    int x = 0;
    int y = 0;
    QString font = QStringLiteral("Microsoft YaHei");
    int fontSize = 12;
    int fontWeight = 10;
    bool fontItalic = false;
    QColor fontColor = Qt::white;
    QString text;
};
