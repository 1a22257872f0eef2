/*
 * Keeps one pool entry of a hidden widget under a key and makes frames that show it. keep() drops
 * any earlier entry and takes the layer's own reference through shareFbo. frameFor() takes one
 * more reference for each new frame, and clear() gives the layer's reference back.
 */
#include "render/PreparedLayer.h"

#include "model/Frame.h"
#include "render/GLHiddenWidget.h"

PreparedLayer::~PreparedLayer()
{
    clear();
}

std::shared_ptr<Frame> PreparedLayer::frameFor(const Key& key, long long number, GLDisplayWidget* display)
{
    if (m_idx < 0 || key != m_key)
        return nullptr;
    // A failed isPoolIndex check, or a hidden widget that has gone, forgets the index without
    // giving it back, because there is nothing valid left to reset.
    if (!m_hidden || !m_hidden->isPoolIndex(m_idx)) {
        // The pool was rebuilt (or went): the index names nothing any more.
        m_idx = -1;
        return nullptr;
    }
    const int shared = m_hidden->shareFbo(m_idx);
    // A negative share result makes no frame, and the layer still keeps its entry.
    if (shared < 0)
        return nullptr;
    auto frame = std::make_shared<Frame>(number, display);
    frame->SetFboIdx(shared);
    return frame;
}

void PreparedLayer::keep(GLHiddenWidget* hidden, int idx, const Key& key)
{
    clear();
    // When the share is refused, the layer stays empty, since clear() has already run.
    if (!hidden || idx < 0 || hidden->shareFbo(idx) < 0)
        return;
    m_hidden = hidden;
    m_idx = idx;
    m_key = key;
}

void PreparedLayer::clear()
{
    if (m_idx >= 0 && m_hidden && m_hidden->isPoolIndex(m_idx))
        m_hidden->resetFboUsed(m_idx);
    m_idx = -1;
    m_key.clear();
}
