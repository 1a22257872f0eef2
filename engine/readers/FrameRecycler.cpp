/*
 * Recycles frames through a shared Store. take() pops an idle frame or makes a new one, then wraps
 * it in a shared_ptr whose deleter offers it back through give(). The deleter holds only a weak
 * pointer to the Store, so a frame released after the recycler is gone is simply deleted. The
 * destructor closes the store under its mutex before emptying it, so a frame returned at the same
 * moment is refused rather than added after the clear.
 */
#include "readers/FrameRecycler.h"

#include <QImage>
#include <QMutexLocker>

#include "model/Frame.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

struct FrameRecycler::Store
{
    explicit Store(int keep)
        : keep(keep)
    {
    }

    // Keeps `frame` for reuse; false when it is not wanted (the caller deletes it).
    bool give(Frame* frame)
    {
        // Checked before locking: frames carrying sound, or without a pixel buffer, have nothing
        // worth keeping.
        if (frame->has_audio_data || !frame->dst_data[0])
            return false;
        QMutexLocker lock(&mutex);
        // With keep 4 and four idle frames, the fifth returned frame is refused and the deleter
        // deletes it.
        if (!open || static_cast<int>(idle.size()) >= keep)
            return false;
        // What the frame's destructor would give back, given back now (no GL call).
        if (frame->fbo_idx >= 0 && frame->m_glhiddenwidget)
            frame->m_glhiddenwidget->resetFboUsed(frame->fbo_idx);
        frame->fbo_idx = -1;
        if (frame->texture_id != 0 && frame->m_glhiddenwidget)
            frame->m_glhiddenwidget->deleteTextureOut(frame->texture_id);
        frame->texture_id = 0;
        // A picture view handed out over the pixel buffer must not change with the next picture.
        if (frame->image && frame->image.use_count() > 1 && frame->image->constBits() == frame->dst_data[0])
            *frame->image = frame->image->copy();
        // Holders of the picture keep their own reference; the idle frame drops its reference
        // either way.
        frame->image.reset();
        idle.push_back(frame);
        return true;
    }

    void clear()
    {
        QMutexLocker lock(&mutex);
        for (Frame* frame : idle)
            delete frame;
        idle.clear();
    }

    QMutex mutex;
    std::vector<Frame*> idle;
    const int keep;
    bool open = true;
};

FrameRecycler::FrameRecycler(int keep)
    : m_store(std::make_shared<Store>(keep))
{
}

FrameRecycler::~FrameRecycler()
{
    {
        QMutexLocker lock(&m_store->mutex);
        m_store->open = false;
    }
    m_store->clear();
}

std::shared_ptr<Frame> FrameRecycler::take(long long number, GLDisplayWidget* widget)
{
    Frame* frame = nullptr;
    {
        // Only the pop is under the lock; renumbering and the widget assignment happen after it is
        // released.
        QMutexLocker lock(&m_store->mutex);
        if (!m_store->idle.empty()) {
            frame = m_store->idle.back();
            m_store->idle.pop_back();
        }
    }
    if (frame) {
        frame->SetFrameNumber(number);
        frame->m_glwidget = widget;
        frame->m_glhiddenwidget = widget ? widget->m_shareWidget : nullptr;
    } else {
        frame = new Frame(number, widget);
    }
    std::weak_ptr<Store> store = m_store;
    return std::shared_ptr<Frame>(frame, [store](Frame* returned) {
        const std::shared_ptr<Store> alive = store.lock();
        if (!alive || !alive->give(returned))
            delete returned;
    });
}

void FrameRecycler::clear()
{
    m_store->clear();
}
