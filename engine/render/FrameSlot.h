#pragma once

#include <QMutex>

#include <memory>

class Frame;

// The frame a display widget shows next. Render and writer threads assign it while the GUI
// thread copies it for a paint, so every access is guarded; a frame released by an assignment
// is destroyed outside the lock.
class FrameSlot
{
public:
    FrameSlot() = default;
    FrameSlot(const FrameSlot&) = delete;
    FrameSlot& operator=(const FrameSlot&) = delete;

    FrameSlot& operator=(std::shared_ptr<Frame> frame);
    operator std::shared_ptr<Frame>() const { return load(); }
    explicit operator bool() const { return static_cast<bool>(load()); }

    std::shared_ptr<Frame> load() const;
    void reset();

private:
    mutable QMutex m_mutex;
    std::shared_ptr<Frame> m_frame;
};
