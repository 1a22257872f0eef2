#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

// The font of one caption text as the caption editor shows it.
struct FontInfo
{
    bool flag = false;
    QString family;
    int size = -1;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::white;
};

Q_DECLARE_METATYPE(FontInfo)
