#pragma once

#include <QObject>
#include <QString>

// One enabled entry of "transition.ini". Made only by loadTransitionList, owned by
// transitionList.
class MTransition : public QObject
{
    Q_OBJECT
public:
    MTransition() = default;

    QString name; // tile title and the effect name handed to the engine
    QString description;
    QString thumImage; // file name inside transitionDir() + category + "/"
    QString transId; // the engine's effect id
    QString demoA; // transitionDir() + "demoA.jpg"
    QString demoB; // transitionDir() + "demoB.jpg"
    QString category;
};
