#include <gtest/gtest.h>

#include <QMutex>

#include <memory>
#include <vector>

#include "LogCapture.h"
#include "model/Frame.h"
#include "readers/FrameCache.h"

namespace {

class FrameCacheOps : public ::testing::Test
{
protected:
    void fill(std::initializer_list<long long> numbers)
    {
        for (long long n : numbers)
            sortInsertCache(cache.mutex, cache.frames, cache.numbers, n, std::make_shared<Frame>(n, 0, 2));
    }

    std::vector<long long> keys() const
    {
        const QList<long long> list = cache.frames.keys();
        return std::vector<long long>(list.begin(), list.end());
    }

    FrameCache cache;
};

TEST_F(FrameCacheOps, InsertKeepsNumbersSortedAndReplacesAnEntry)
{
    fill({3, 1, 2, 5});
    EXPECT_EQ(cache.numbers, (std::vector<long long>{1, 2, 3, 5}));
    auto replacement = std::make_shared<Frame>(2, 0, 2);
    sortInsertCache(cache.mutex, cache.frames, cache.numbers, 2, replacement);
    EXPECT_EQ(cache.numbers.size(), 4u);
    EXPECT_EQ(cache.find(2), replacement);
    EXPECT_EQ(cache.front(), 1);
}

TEST_F(FrameCacheOps, UpdateCacheTrimsAtMostFiveOldFrames)
{
    struct Case {
        const char* name;
        bool video;
        long long number;
        int result;
        std::vector<long long> left;
    };
    const Case cases[] = {
        {"video: five removed, each first + 5 < number", true, 20, 2, {15, 16, 17}},
        {"video: the number is cached", true, 12, 1, {10, 11, 12, 13, 14, 15, 16, 17}},
        {"video: nothing old enough", true, 9, 3, {10, 11, 12, 13, 14, 15, 16, 17}},
        {"audio: margin 10", false, 22, 2, {12, 13, 14, 15, 16, 17}},
    };
    for (const Case& c : cases) {
        cache.clear();
        fill({17, 10, 11, 12, 13, 14, 15, 16});
        EXPECT_EQ(updateCache(cache.mutex, cache.frames, cache.numbers, c.number, 0, c.video), c.result) << c.name;
        EXPECT_EQ(cache.numbers, c.left) << c.name;
        EXPECT_EQ(keys(), c.left) << c.name;
    }
    cache.clear();
    EXPECT_EQ(updateCache(cache.mutex, cache.frames, cache.numbers, 20, 0, true), 3);
}

TEST_F(FrameCacheOps, ClearOldCacheTrimsWithoutTheLookup)
{
    fill({1, 2, 3, 4, 5, 6, 7, 8});
    clearOldCache(cache.frames, cache.numbers, 5 + 10 + 1, false);
    EXPECT_EQ(cache.numbers, (std::vector<long long>{6, 7, 8}));
    EXPECT_EQ(keys(), cache.numbers);
}

TEST_F(FrameCacheOps, FrontFrameNumberIsTheStartOfTheUnbrokenRun)
{
    EXPECT_EQ(getFrontFrameNumber(cache.mutex, cache.frames, cache.numbers, 4), 0);
    fill({1, 2, 4, 5, 6});
    EXPECT_EQ(getFrontFrameNumber(cache.mutex, cache.frames, cache.numbers, 6), 4);
    EXPECT_EQ(getFrontFrameNumber(cache.mutex, cache.frames, cache.numbers, 2), 1);
    LogCapture log;
    EXPECT_EQ(getFrontFrameNumber(cache.mutex, cache.frames, cache.numbers, 3), -1);
    EXPECT_TRUE(log.contains("getFrontFrameNumber error"));
}

TEST_F(FrameCacheOps, TrimmedFramesStayAliveWhileHeld)
{
    fill({1, 2, 3, 4, 5, 6, 7});
    std::shared_ptr<Frame> held = cache.find(1);
    updateCache(cache.mutex, cache.frames, cache.numbers, 20, 0, true);
    EXPECT_FALSE(cache.find(1));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->number, 1);
}

} // namespace
