#pragma once

#include <QMap>
#include <QMutex>
#include <QWaitCondition>

#include <memory>
#include <vector>

class Frame;

using FrameMap = QMap<long long, std::shared_ptr<Frame>>;

// Decoded frames of one stream by frame number. `numbers` lists the keys of `frames`; a decode
// thread may append a number out of order, so every operation that reads positions sorts it
// first. Both are guarded by `mutex`; frames taken out stay alive while a consumer holds them.
//
// The decode thread and the requester poll the cache; `changed` lets a poll end early. Whoever
// stores or removes frames calls notify(), so a decode thread waiting for room and a requester
// waiting for its frame go on at once instead of after their full poll interval.
struct FrameCache
{
    QMutex mutex;
    FrameMap frames;
    std::vector<long long> numbers;
    QWaitCondition changed;

    int size();
    // The frame stored under `number`, or null.
    std::shared_ptr<Frame> find(long long number);
    // The smallest cached number, 0 when empty.
    long long front();
    // Empties the cache and notifies.
    void clear();
    void notify();
    // Waits at most `ms` while more than `limit` frames are cached.
    void waitWhileFull(int limit, unsigned long ms);
    // Waits at most `ms` unless `number` is cached.
    void waitFor(long long number, unsigned long ms);
    // sortInsertCache for a caller that holds `mutex`.
    void insertLocked(long long number, std::shared_ptr<Frame> frame);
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
