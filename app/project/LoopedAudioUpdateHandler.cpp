/*
 * Passes an item's property change on to its looped pieces: it refreshes them from the item, then
 * emits the same name on each piece.
 */
#include "project/LoopedAudioUpdateHandler.h"

#include "project/MItemData.h"

LoopedAudioUpdateHandler::LoopedAudioUpdateHandler(LoopedAudioPieces* pieces, MItemData* item)
    : m_pieces(pieces)
    , m_item(item)
{
}

void LoopedAudioUpdateHandler::operator()(const QString& name) const
{
    if (!m_pieces)
        return;
    m_pieces->refresh(m_item);
    for (MItemData* piece : m_pieces->piecesOf(m_item->id))
        emit piece->valuedChanged(name);
}
