#pragma once

#include <QObject>
#include <QString>

// An effect entry of the easy-mode project family. The XML has no element for it; it is kept
// for a renderer that would add one.
class MEffectItem : public QObject
{
    Q_OBJECT
public:
    explicit MEffectItem(QObject* parent = nullptr) : QObject(parent) {}

    QString effectId;
    QString effectName;
};
