#pragma once

#include <QMap>
#include <QMutex>

#include <memory>
#include <vector>

class Frame;

using FrameMap = QMap<long long, std::shared_ptr<Frame>>;

// Decoded frames of one stream by frame number. `numbers` lists the keys of `frames`; a decode
// thread may append a number out of order, so every operation that reads positions sorts it
// first. Both are guarded by `mutex`; frames taken out stay alive while a consumer holds them.
struct FrameCache
{
    QMutex mutex;
    FrameMap frames;
    std::vector<long long> numbers;

    int size();
    // The frame stored under `number`, or null.
    std::shared_ptr<Frame> find(long long number);
    // The smallest cached number, 0 when empty.
    long long front();
    void clear();
};

// Stores `frame` under `number` (replacing an entry); returns 0.
int sortInsertCache(QMutex& mutex, FrameMap& frames, std::vector<long long>& numbers, long long number,
                    std::shared_ptr<Frame> frame);
// Makes room before `number`: removes up to five of the lowest numbers that lie more than 5
// (video) or 10 (audio) frames before it. 1 when `number` is cached, 2 when something was
// removed, 3 otherwise (also for an empty cache). `processingNumber` is not used.
int updateCache(QMutex& mutex, FrameMap& frames, std::vector<long long>& numbers, long long number,
                long long processingNumber, bool video);
// The trimming of updateCache without the lookup; the caller holds the mutex.
void clearOldCache(FrameMap& frames, std::vector<long long>& numbers, long long number, bool video);
// The first number of the unbroken run of cached numbers that ends at `number`; 0 for an empty
// cache, -1 (logged) when `number` is not cached.
long long getFrontFrameNumber(QMutex& mutex, FrameMap& frames, std::vector<long long>& numbers, long long number);
