#pragma once

#include <QPointer>
#include <QString>

#include "model/Timeline.h"

class Clip;
class MItemData;

// Applies property edits of a caption item to its background clip (the caption template's
// video); the script itself is the subtitle handler's. Silent without a background clip or
// once a rebuild has deleted it.
class CaptionUpdateHandler
{
public:
    CaptionUpdateHandler(Timeline* timeline, Clip* background, MItemData* item);

    void operator()(const QString& name) const;

private:
    QPointer<Timeline> m_timeline;
    Clip* m_background;
    QString m_backgroundKey;
    MItemData* m_item;
};
