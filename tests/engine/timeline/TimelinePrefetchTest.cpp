#include <gtest/gtest.h>

#include <set>

#include "TimelineFixture.h"

// Composing a frame asks the next main-track clip's reader for its first picture ahead of time,
// a few seconds before the clip starts, so a file reader can be positioned there.

namespace {

// A pattern reader that records the prefetches it was asked for and the pictures requested.
class PrefetchedReader : public TestPatternReader
{
public:
    using TestPatternReader::TestPatternReader;

    void Prefetch(long long number) override { prefetched.insert(number); }
    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        if (!firstRequest)
            firstRequest = number;
        return TestPatternReader::GetFrame(number);
    }

    std::set<long long> prefetched;
    long long firstRequest = 0;
};

class NextClipPrefetch : public TimelineFixture
{
protected:
    Clip* placeWatched(const QString& key, float position, float start, float end, int layer = 0)
    {
        return placeReader(std::make_unique<PrefetchedReader>(pattern()), key, position, start, end, layer);
    }

    PrefetchedReader& watched(size_t index) { return static_cast<PrefetchedReader&>(readerOf(index)); }
};

} // namespace

TEST_F(NextClipPrefetch, TheNextMainTrackClipIsAskedForTheFirstPictureItWillShow)
{
    // At 20 fps: "a" covers timeline frames 1..200, "b" 201..300 showing its source from 3 s
    // on, "c" 301..340; the overlay covers 181..240.
    placeWatched(QStringLiteral("a"), 0.0f, 0.0f, 10.0f);
    placeWatched(QStringLiteral("b"), 10.0f, 3.0f, 8.0f);
    placeWatched(QStringLiteral("c"), 15.0f, 0.0f, 2.0f);
    placeWatched(QStringLiteral("overlay"), 9.0f, 0.0f, 3.0f, 1);

    struct Case {
        long long frame;
        size_t a, b, c, overlay; // how many different pictures each was asked to prefetch so far
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0}, // "b" is ten seconds away
        {100, 0, 0, 0, 0}, // five seconds
        {121, 0, 1, 0, 0}, // four seconds
        {199, 0, 1, 0, 0}, // asked for the same picture again while due
        {201, 0, 1, 0, 0}, // "b" is shown; "c" is five seconds away
        {221, 0, 1, 1, 0},
        {301, 0, 1, 1, 0}, // the last clip has no next one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(m_timeline.GetFrame(c.frame));
        EXPECT_EQ(watched(0).prefetched.size(), c.a);
        EXPECT_EQ(watched(1).prefetched.size(), c.b);
        EXPECT_EQ(watched(2).prefetched.size(), c.c);
        EXPECT_EQ(watched(3).prefetched.size(), c.overlay) << "only the main track is prefetched";
    }
    // What was prefetched is what the clip's first frame asked for.
    EXPECT_EQ(watched(1).prefetched, std::set<long long>{watched(1).firstRequest});
    EXPECT_EQ(watched(2).prefetched, std::set<long long>{watched(2).firstRequest});
}
