/*
 * Swapping the new pointer in under the lock leaves the old frame in the argument, which is
 * destroyed after the lock is released.
 */
#include "render/FrameSlot.h"

#include "model/Frame.h"

FrameSlot& FrameSlot::operator=(std::shared_ptr<Frame> frame)
{
    {
        QMutexLocker lock(&m_mutex);
        m_frame.swap(frame);
    }
    return *this;
}

std::shared_ptr<Frame> FrameSlot::load() const
{
    QMutexLocker lock(&m_mutex);
    return m_frame;
}

void FrameSlot::reset()
{
    *this = nullptr;
}
