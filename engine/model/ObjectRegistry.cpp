/*
 * Holds the registry factory's steps that need no template. enter stamps a new object with its key
 * and timeline, gives it the timeline's widgets and adds it to the timeline's lookup maps. The two
 * loggers report the refused requests.
 */
#include "model/ObjectRegistry.h"

#include <QDebug>

void ObjectRegistry::enter(OvObject& object, const ObjectKey& key)
{
    object.m_key = key.key;
    object.m_timeline = key.timeline;
    object.SetGLWidget(key.timeline);
    key.timeline->AddObject(key.key, &object);
}

void ObjectRegistry::logNoTimeline(const char* className)
{
    qInfo() << qPrintable(QStringLiteral("%1::NewObject error timeline is null").arg(QLatin1String(className)));
}

void ObjectRegistry::logOtherClass(const char* className, const QString& key, OvObject* found)
{
    qInfo() << qPrintable(QStringLiteral("%1::NewObject error key names an object of another class. key: ")
                              .arg(QLatin1String(className)))
            << key << " object: " << static_cast<void*>(found);
}
