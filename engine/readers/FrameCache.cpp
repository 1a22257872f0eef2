/*
 * Keeps a sorted index of frame numbers beside the map of decoded frames and trims it from the low
 * end as playback moves on. Insertions go through insertInto, which keeps `numbers` sorted and
 * free of duplicates. updateCache and clearOldCache drop at most five stale low numbers per call,
 * and getFrontFrameNumber walks back from a cached number to the start of its unbroken run. The
 * wait helpers sleep on `changed` under the same mutex, so a notify from any caller ends them
 * early.
 */
#include "readers/FrameCache.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

#include "model/Frame.h"

namespace {

constexpr int kMaxRemovals = 5;

int marginFor(bool video)
{
    return video ? 5 : 10;
}

// A number already present only has its frame replaced, so `numbers` never gets a duplicate. A
// number below the current last one triggers a full sort.
void insertInto(FrameMap& frames, std::vector<long long>& numbers, long long number, std::shared_ptr<Frame> frame)
{
    if (!frames.contains(number)) {
        const bool inOrder = numbers.empty() || numbers.back() < number;
        numbers.push_back(number);
        if (!inOrder)
            std::sort(numbers.begin(), numbers.end());
    }
    frames.insert(number, std::move(frame));
}

} // namespace

int FrameCache::size()
{
    QMutexLocker lock(&mutex);
    return frames.size();
}

std::shared_ptr<Frame> FrameCache::find(long long number)
{
    QMutexLocker lock(&mutex);
    return frames.value(number);
}

long long FrameCache::front()
{
    QMutexLocker lock(&mutex);
    if (numbers.empty())
        return 0;
    return *std::min_element(numbers.begin(), numbers.end());
}

void FrameCache::clear()
{
    QMutexLocker lock(&mutex);
    frames.clear();
    numbers.clear();
    changed.wakeAll();
}

void FrameCache::notify()
{
    QMutexLocker lock(&mutex);
    changed.wakeAll();
}

void FrameCache::waitWhileFull(int limit, unsigned long ms)
{
    QMutexLocker lock(&mutex);
    // Waits once, not in a loop, so it returns after one wake-up or the timeout even if the cache
    // is still full.
    if (frames.size() > limit)
        changed.wait(&mutex, ms);
}

void FrameCache::waitFor(long long number, unsigned long ms)
{
    QMutexLocker lock(&mutex);
    if (!frames.contains(number))
        changed.wait(&mutex, ms);
}

void FrameCache::insertLocked(long long number, std::shared_ptr<Frame> frame)
{
    insertInto(frames, numbers, number, std::move(frame));
}

int sortInsertCache(QMutex& mutex, FrameMap& frames, std::vector<long long>& numbers, long long number,
                    std::shared_ptr<Frame> frame)
{
    QMutexLocker lock(&mutex);
    insertInto(frames, numbers, number, std::move(frame));
    return 0;
}

int updateCache(QMutex& mutex, FrameMap& frames, std::vector<long long>& numbers, long long number,
                long long /*processingNumber*/, bool video)
{
    QMutexLocker lock(&mutex);
    if (frames.contains(number))
        return 1;
    if (numbers.empty())
        return 3;
    std::sort(numbers.begin(), numbers.end());
    // Example for video: with a lowest cached number of 10, number 15 gives 15 >= 15 and nothing
    // is removed. Number 16 removes cached numbers below 11.
    if (numbers.front() + marginFor(video) >= number)
        return 3;
    clearOldCache(frames, numbers, number, video);
    return 2;
}

void clearOldCache(FrameMap& frames, std::vector<long long>& numbers, long long number, bool video)
{
    std::sort(numbers.begin(), numbers.end());
    const int margin = marginFor(video);
    size_t removed = 0;
    // Stops at the first number within the margin, since the list is sorted, or after five
    // removals, so one call never clears a long stale stretch.
    while (removed < numbers.size() && removed < kMaxRemovals && numbers[removed] + margin < number) {
        frames.remove(numbers[removed]);
        ++removed;
    }
    numbers.erase(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(removed));
}

long long getFrontFrameNumber(QMutex& mutex, FrameMap& frames, std::vector<long long>& numbers, long long number)
{
    QMutexLocker lock(&mutex);
    if (numbers.empty())
        return 0;
    if (!frames.contains(number)) {
        qInfo() << "getFrontFrameNumber error";
        return -1;
    }
    // Example: with numbers 3, 4, 6, 7, 8 and number 8, the walk goes back through 7 and 6, stops
    // at 4 and returns 6.
    auto it = std::find(numbers.rbegin(), numbers.rend(), number);
    long long accepted = number;
    for (++it; it != numbers.rend() && *it == accepted - 1; ++it)
        accepted = *it;
    return accepted;
}
