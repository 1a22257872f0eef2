/*
 * Bounded producer-consumer queue. push adds items under the mutex and starts the worker on first
 * use. run takes items in order and writes each one outside the lock. A single condition variable
 * wakes all waiters on every change to the items or to m_writing. m_writing lets drain and
 * inFlight still count an item the worker has already taken off the deque.
 */
#include "export/EncodeQueue.h"

#include <algorithm>

#include "export/FFmpegWriter.h"
#include "model/Frame.h"

EncodeQueue::EncodeQueue(int capacity)
    : m_capacity(std::max(capacity, 1))
{
}

EncodeQueue::~EncodeQueue()
{
    // Drains before stopping, so every queued frame is written before the worker exits.
    drain();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void EncodeQueue::push(FFmpegWriter* writer, std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio,
                       std::shared_ptr<const AVFrame> picture)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread(&EncodeQueue::run, this);
    // Waits for room; run notifies each time it takes an item.
    m_changed.wait(lock, [this] { return static_cast<int>(m_items.size()) < m_capacity; });
    m_items.push_back(Item{writer, std::move(video), std::move(audio), std::move(picture)});
    m_changed.notify_all();
}

void EncodeQueue::drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_items.empty() && !m_writing; });
}

int EncodeQueue::inFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_items.size()) + (m_writing ? 1 : 0);
}

void EncodeQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_items.empty(); });
        // The deque can only be empty here once m_stop is set, so items pending at stop are
        // written first.
        if (m_items.empty())
            return;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_writing = true;
        m_changed.notify_all();
        // The lock is released while writing so push can queue the next frame meanwhile.
        lock.unlock();
        if (item.picture)
            item.writer->WriteFrame(std::move(item.video), std::move(item.audio), std::move(item.picture));
        else
            item.writer->WriteFrame(std::move(item.video), std::move(item.audio));
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}
