#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

#include "readers/ReaderBase.h"
#include "render/OvObject.h"

class Clip;
class Frame;
class GLDisplayWidget;
class GLHiddenWidget;

// A project: clips composed on the GPU into timeline frames, with the registry of the engine
// objects built for it. Its transitions and filters are effects of its own OvObject part.
class Timeline : public ReaderBase, public OvObject
{
public:
    // The first main-track clip of `clips`, in their current order, that covers the frame;
    // null when none does. Takes no lock.
    Clip* FindTopClip(long long frame);
    // The timeline's one black picture, numbered n.
    std::shared_ptr<Frame> blackFrame(int n);
    // Unregisters an object without deleting it.
    void RemoveObject(OvObject* object);

    QMap<QString, OvObject*> existObects; // registry: key -> object
    QMap<OvObject*, QString> objs; // registry: object -> key
    QList<Clip*> clips; // not owned
    std::shared_ptr<QImage> blackImage;
    int blackImageWidth = 10;
    int blackImageHeight = 10;
    std::shared_ptr<Frame> blackFrameCache;
    unsigned int blackTexture = 0;
    GLDisplayWidget* displayWidget = nullptr;
    GLHiddenWidget* hiddenWidget = nullptr;
};
