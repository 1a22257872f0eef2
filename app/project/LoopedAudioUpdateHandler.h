#pragma once

#include <QPointer>
#include <QString>

#include "project/LoopedAudioPieces.h"

class MItemData;

// Hands a property edit of a looped audio item on to its pieces: brings them in line with the
// item, then announces the same name on each, where their media handlers apply it.
class LoopedAudioUpdateHandler
{
public:
    LoopedAudioUpdateHandler(LoopedAudioPieces* pieces, MItemData* item);

    void operator()(const QString& name) const;

private:
    QPointer<LoopedAudioPieces> m_pieces;
    MItemData* m_item;
};
