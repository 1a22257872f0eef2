#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class FFmpegWriter;
class Frame;
struct AVFrame;

// The export's last stage on a thread of its own: hands each frame to its writer (which
// converts and encodes it) while the export thread composes the next. At most `capacity`
// frames wait; the export thread waits for room, so only a few frames are ever in flight.
//
// Threads: push, drain and the destructor are called by the export thread's owner or by the
// export thread; only the queue's own thread calls the writers.
class EncodeQueue
{
public:
    explicit EncodeQueue(int capacity = 3);
    // Writes what is queued, then ends the thread.
    ~EncodeQueue();

    EncodeQueue(const EncodeQueue&) = delete;
    EncodeQueue& operator=(const EncodeQueue&) = delete;

    // Queues one frame for `writer`, in order, with its picture in the encoder's form when
    // there is one; waits while the queue is full.
    void push(FFmpegWriter* writer, std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio,
              std::shared_ptr<const AVFrame> picture = nullptr);
    // Returns once every frame queued so far has been written.
    void drain();
    // Frames queued or being written.
    int inFlight() const;

private:
    struct Item {
        FFmpegWriter* writer;
        std::shared_ptr<Frame> video;
        std::shared_ptr<Frame> audio;
        std::shared_ptr<const AVFrame> picture;
    };

    void run();

    const int m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    bool m_writing = false;
    bool m_stop = false;
    std::thread m_thread; // started by the first push
};
