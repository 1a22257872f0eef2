#pragma once

#include <QMutex>

#include <memory>
#include <vector>

class Frame;
class GLDisplayWidget;

// Hands out picture frames and takes them back when their last owner lets go, so that the next
// picture of the same size is converted into a pixel buffer that is already mapped. A new
// buffer per picture costs more than the conversion itself: the memory comes back from the
// system page by page, and a buffer freed on the requesting thread is often returned to the
// system before the decode thread asks again.
//
// Only frames without sound are kept, at most `keep` of them; a frame comes back without its
// texture and pool entry. Threads: take() and the return of frames may run on any thread; frames
// may outlive the recycler.
class FrameRecycler
{
public:
    explicit FrameRecycler(int keep);
    ~FrameRecycler();

    FrameRecycler(const FrameRecycler&) = delete;
    FrameRecycler& operator=(const FrameRecycler&) = delete;

    // Frame `number` of `widget`'s rendering context: a returned one with its pixel buffer, or
    // a new one.
    std::shared_ptr<Frame> take(long long number, GLDisplayWidget* widget);
    // Frees the frames kept for reuse.
    void clear();

private:
    struct Store;
    std::shared_ptr<Store> m_store;
};
