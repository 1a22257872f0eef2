#pragma once

#include <QObject>
#include <QString>

// One enabled pan-and-zoom preset of "motion.ini". Made only by loadMotionList, owned by
// motionList.
class MMotion : public QObject
{
    Q_OBJECT
public:
    MMotion() = default;

    QString name;
    QString description; // a copy of name
    QString thumbnailPath; // motionDir() + "thumbnail/" + the ThumImage value
    QString motionId; // the engine's motion id
    QString movPath; // motionDir() + "mov/" + base name of the thumbnail + ".mov"
    QString gifPath; // motionDir() + "gif/" + base name of the thumbnail + ".gif"
    int order = 100;
};
