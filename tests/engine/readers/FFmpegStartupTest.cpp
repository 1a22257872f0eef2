/*
 * Checks that initFFmpeg's startup work runs once however many threads call it together, and that
 * a later call does not run it again.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "readers/FFmpegStartup.h"

namespace {

TEST(FFmpegStartup, ConcurrentFirstCallsStartFFmpegOnce)
{
    // Every thread waits on one shared future, so all eight reach initFFmpeg at nearly the same
    // moment once it is set.
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([start] {
            start.wait();
            initFFmpeg();
        });
    }
    go.set_value();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ffmpegStartupRunCount(), 1);

    initFFmpeg();
    EXPECT_EQ(ffmpegStartupRunCount(), 1);
}

} // namespace
