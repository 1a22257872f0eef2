/*
 * Places test-pattern readers of whole seconds into a timeline through place(), then checks clip
 * lookup, reader opening and closing, logging, length and mapper offsets against frame numbers
 * worked out from each clip's position. reader() finds a clip's pattern reader again by casting
 * clip->m_reader to FrameMapper and comparing the reader behind it. Positions turn into 1-based
 * frames as position × 20 + 1 up to (position + seconds) × 20, so a clip at 2 s lasting 2 s covers
 * 41..80.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <stdexcept>
#include <vector>

#include "LogCapture.h"
#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/Timeline.h"
#include "readers/FrameMapper.h"

// Which clips a timeline frame shows and hears, which readers stay open around it, and the
// timeline's length. No pictures are made here, so the timeline has no display widget.

namespace {

class TimelineTiming : public ::testing::Test
{
protected:
    ~TimelineTiming() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    Clip* place(const char* key, float position, float seconds, int layer = 0, bool video = true, bool audio = true)
    {
        TestPatternReader::Options options;
        options.fps = Fraction(20, 1);
        // Whole frames at 20 fps: 2.0 s gives 40 frames and 0.5 s gives 10.
        options.frames = static_cast<long long>(seconds * 20.0f);
        options.hasVideo = video;
        options.hasAudio = audio;
        m_readers.push_back(std::make_unique<TestPatternReader>(options));
        bool existed = false;
        Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, QString::fromLatin1(key)}, existed);
        clip->position = position;
        clip->layer = layer;
        // The clip gets a raw pointer while m_readers keeps ownership, so each reader lives as
        // long as the fixture.
        clip->Reader(m_readers.back().get());
        m_timeline.AddClip(clip);
        m_readers.back()->Close(true); // the timeline opens what it needs
        // Resetting the count after the fixture's own Close means closeCount in a test counts only
        // closes made by the timeline, so 1 means closed exactly once.
        m_readers.back()->closeCount = 0;
        return clip;
    }

    TestPatternReader& reader(Clip* clip)
    {
        for (auto& candidate : m_readers) {
            // The cast assumes the clip's reader is a FrameMapper. A clip whose mapper wraps none
            // of the fixture's readers ends in the logic_error below.
            if (static_cast<FrameMapper*>(clip->m_reader)->Reader() == candidate.get())
                return *candidate;
        }
        throw std::logic_error("no reader");
    }

    // Declared before m_timeline, so the readers are destroyed after the timeline that points at
    // them.
    std::vector<std::unique_ptr<TestPatternReader>> m_readers;
    Timeline m_timeline{nullptr, 64, 32, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO};
};

} // namespace

TEST_F(TimelineTiming, VisibleAndAudibleClipsPerFrame)
{
    // Main track: a 1..40, b 41..80, c 81..120; overlay o on 21..40; music m (no picture) 1..160.
    Clip* c = place("c", 4.0f, 2.0f);
    Clip* a = place("a", 0.0f, 2.0f);
    // m on layer 20 has sound only and never appears in a picture lookup. o on layer 10 has
    // picture only.
    Clip* m = place("m", 0.0f, 8.0f, 20, false, true);
    Clip* o = place("o", 1.0f, 1.0f, 10, true, false);
    Clip* b = place("b", 2.0f, 2.0f);

    struct Case {
        long long frame;
        std::vector<Clip*> picture;
        std::vector<Clip*> sound;
    };
    // Frame 121 is past c's end (6 s × 20 = 120) but inside m's 8 s. Frame 161 is past m's last
    // frame, 160.
    const Case cases[] = {
        {1, {a}, {a, m}},
        {20, {a}, {a, m}},
        {21, {a, o}, {a, m}},
        {40, {a, o}, {a, m}},
        {41, {b}, {b, m}},
        {120, {c}, {c, m}},
        {121, {}, {m}},
        {161, {}, {}},
    };
    for (const Case& cs : cases) {
        // The fourth argument picks a picture lookup (true) or a sound lookup (false). With the
        // third argument false, the lookup returns nothing, as checked after the loop.
        EXPECT_EQ(m_timeline.FindIntersectingClips(cs.frame, 1, true, true), cs.picture) << cs.frame;
        EXPECT_EQ(m_timeline.FindIntersectingClips(cs.frame, 1, true, false), cs.sound) << cs.frame;
    }
    // a, b and c are on layer 0 at 0, 2 and 4 s. o on layer 10 and m on layer 20 follow the main
    // track.
    EXPECT_EQ(m_timeline.clips, (QList<Clip*>{a, b, c, o, m})) << "sorted by layer, then position";
    // Layer-0 clips are numbered from 1 in position order.
    EXPECT_EQ(a->mainTrackIndex, 1);
    EXPECT_EQ(b->mainTrackIndex, 2);
    EXPECT_EQ(c->mainTrackIndex, 3);
    EXPECT_TRUE(m_timeline.FindIntersectingClips(30, 1, false, true).empty()) << "without include";
    // A window of frames sees every clip it touches.
    EXPECT_EQ(m_timeline.FindIntersectingClips(35, 10, true, true), (std::vector<Clip*>{a, b, o}));
}

TEST_F(TimelineTiming, FindTopClipTakesTheFirstMainTrackClipInListOrder)
{
    Clip* a = place("a", 0.0f, 2.0f);
    place("o", 0.0f, 2.0f, 10);
    // late covers 21..60 and overlaps a on 21..40. o on layer 10 never counts as a top clip.
    Clip* late = place("late", 1.0f, 2.0f);
    EXPECT_EQ(m_timeline.FindTopClip(10), a);
    EXPECT_EQ(m_timeline.FindTopClip(30), a) << "both cover it; the first in the list wins";
    EXPECT_EQ(m_timeline.FindTopClip(50), late);
    // 61 is past late's last frame, and frame 0 comes before the first frame, 1, so neither has a
    // top clip.
    EXPECT_EQ(m_timeline.FindTopClip(61), nullptr);
    EXPECT_EQ(m_timeline.FindTopClip(0), nullptr);
}

TEST_F(TimelineTiming, MainTrackNeighboursStayOpenAndFarClipsClose)
{
    Clip* a = place("a", 0.0f, 2.0f);
    Clip* b = place("b", 2.0f, 2.0f);
    Clip* c = place("c", 4.0f, 2.0f);
    Clip* d = place("d", 6.0f, 2.0f);
    // o covers 1..20 on layer 10 with picture only. a..d cover 1..40, 41..80, 81..120 and
    // 121..160.
    Clip* o = place("o", 0.0f, 1.0f, 10, true, false);

    // At frame 10 a shows and b, the next main-track clip, is opened ahead. c and d are further
    // away and stay closed.
    m_timeline.FindIntersectingClips(10, 1, true, true);
    EXPECT_TRUE(reader(a).IsOpen() && reader(b).IsOpen() && reader(o).IsOpen());
    EXPECT_FALSE(reader(c).IsOpen() || reader(d).IsOpen());

    m_timeline.FindIntersectingClips(50, 1, true, true); // b shows: a and c are its neighbours
    EXPECT_TRUE(reader(a).IsOpen() && reader(b).IsOpen() && reader(c).IsOpen());
    EXPECT_FALSE(reader(d).IsOpen());
    // After the picture pass at 50 moved past o, it stays in openClips with its video flag off
    // while its reader is still open.
    ASSERT_TRUE(m_timeline.openClips.contains(o));
    EXPECT_FALSE(m_timeline.openClips.value(o).video);
    EXPECT_TRUE(reader(o).IsOpen()) << "opened for picture, it counts as open for sound until sound closes it";

    // The sound pass at the same frame drops o's remaining use, and only then is its reader
    // closed, once.
    m_timeline.FindIntersectingClips(50, 1, true, false);
    EXPECT_FALSE(reader(o).IsOpen()) << "sound let it go too";
    EXPECT_EQ(reader(o).closeCount, 1);

    // At 150 d shows and c is kept as its previous neighbour. Both the picture and the sound pass
    // run, so neither pass still holds a or b open.
    m_timeline.FindIntersectingClips(150, 1, true, true);
    m_timeline.FindIntersectingClips(150, 1, true, false);
    EXPECT_FALSE(reader(a).IsOpen() || reader(b).IsOpen());
    EXPECT_TRUE(reader(c).IsOpen() && reader(d).IsOpen());
}

TEST_F(TimelineTiming, AFrameWithoutMainTrackPictureWarnsOncePerMainTrackClip)
{
    place("a", 0.0f, 1.0f);
    place("b", 3.0f, 1.0f);
    // o covers 1..80 on layer 10, so frame 30 has a picture but no main-track clip: a ends at 20
    // and b starts at 61.
    place("o", 0.0f, 4.0f, 10);
    LogCapture log;
    m_timeline.FindIntersectingClips(30, 1, true, true);
    // Two lines, one for each of the two main-track clips checked against frame 30 without a hit.
    EXPECT_EQ(log.messages().count(QStringLiteral("Timeline::FindIntersectingClips no hit top frame")), 2);
}

TEST_F(TimelineTiming, OverlappingMainTrackClipsAreReportedAndTheLaterOneHits)
{
    place("a", 0.0f, 2.0f);
    // b covers 21..60, so frame 30 falls in both a (1..40) and b.
    Clip* b = place("b", 1.0f, 2.0f);
    LogCapture log;
    m_timeline.FindIntersectingClips(30, 1, true, true);
    const QStringList lines = log.messages();
    ASSERT_EQ(lines.size(), 1);
    // clip_start_position 21 is b's 1.0 × 20 + 1, and clip_end_position 60 is (1.0 + 2.0) × 20.
    // idx 2 is b's main-track index and hitidx 1 is a's, the clip already hit.
    EXPECT_EQ(lines.first(), QStringLiteral("Timeline::FindIntersectingClips error request_frame:  30  Position:  "
                                            "1.000000  Duration:  2.000000  fps:  20.000000  clip_start_position:  "
                                            "21  clip_end_position:  60  idx:  2  hitidx:  1"));
    EXPECT_EQ(b->mainTrackIndex, 2);
}

TEST_F(TimelineTiming, LengthFollowsTheClips)
{
    // An empty timeline has no length, and a request for its first frame gives null rather than a
    // blank frame.
    EXPECT_EQ(m_timeline.Duration(), 0);
    EXPECT_EQ(m_timeline.GetFrame(1), nullptr);
    EXPECT_EQ(m_timeline.GetAudioFrame(1), nullptr);

    QSignalSpy duration(&m_timeline, &Timeline::sigDurationChanged);
    place("a", 0.0f, 2.0f);
    place("o", 3.0f, 1.0f, 10);
    // o at 3 s for 1 s ends at (3 + 1) × 20 = 80, past a's 40, so the overlay sets the length.
    EXPECT_EQ(m_timeline.lengthInFrames, 80);
    EXPECT_EQ(m_timeline.info.video_length, 80);
    // clips is sorted by layer, so its last entry is o on layer 10.
    m_timeline.RemoveClip(m_timeline.clips.last());
    EXPECT_EQ(m_timeline.lengthInFrames, 40);
    // One emission for each place() and one for the removal; the third carries the new length, 40.
    ASSERT_EQ(duration.size(), 3);
    EXPECT_EQ(duration.at(2).at(0).toLongLong(), 40);
    EXPECT_NE(m_timeline.GetAudioFrame(40), nullptr);
    EXPECT_EQ(m_timeline.GetAudioFrame(41), nullptr) << "past the end";
}

TEST_F(TimelineTiming, CloseClosesEveryOpenReaderOnce)
{
    Clip* a = place("a", 0.0f, 2.0f);
    Clip* b = place("b", 2.0f, 2.0f);
    Clip* o = place("o", 0.0f, 3.0f, 10);
    // After a sound request and a picture lookup at frame 45, a, b and o are all in openClips.
    m_timeline.GetAudioFrame(45);
    m_timeline.FindIntersectingClips(45, 1, true, true);
    ASSERT_EQ(m_timeline.openClips.size(), 3);

    m_timeline.Close(true);
    EXPECT_FALSE(m_timeline.IsOpen());
    EXPECT_TRUE(m_timeline.openClips.isEmpty());
    for (Clip* clip : {a, b, o}) {
        EXPECT_FALSE(reader(clip).IsOpen());
        // closeCount was reset in place(), so 1 means Close(true) closed each reader exactly once.
        EXPECT_EQ(reader(clip).closeCount, 1);
    }
    // The timeline can be opened again after a full close.
    m_timeline.Open();
    EXPECT_TRUE(m_timeline.IsOpen());
}

TEST_F(TimelineTiming, MapperOffsetsFollowTheTrim)
{
    Clip* untrimmed = place("u", 2.0f, 2.0f);
    Clip* trimmed = place("t", 0.0f, 3.0f);
    // u at 2 s gives 2 × 20 + 1 = 41; t at 0 s gives 0.
    EXPECT_EQ(static_cast<FrameMapper*>(untrimmed->m_reader)->timeline_frame_offset, 41);
    EXPECT_EQ(static_cast<FrameMapper*>(trimmed->m_reader)->timeline_frame_offset, 0);

    ReaderBase* mapper = trimmed->m_reader;
    trimmed->start = 1.0f;
    // After changing start, apply_mapper_to_clip recomputes the offset on the existing mapper.
    // With one second trimmed, the offset becomes -19.
    m_timeline.apply_mapper_to_clip(trimmed);
    EXPECT_EQ(trimmed->m_reader, mapper) << "the clip's mapper is reused";
    EXPECT_EQ(static_cast<FrameMapper*>(mapper)->timeline_frame_offset, -19);
}
