/*
 * Tests composed timeline frames by reading their pictures back through the fixture.
 * TestPatternReader::colourOf(n) gives each source frame its own colour, so a pixel tells which
 * clip, and which of its frames, drew there, within a distance of 1. placeInside shrinks the
 * newest reader's picture into a rectangle of the 64 × 32 canvas, which lets overlays and the main
 * picture be sampled at separate points. Cases cover the base picture, layer order, a missing main
 * clip, failing readers, overlapping main-track clips and a timeline filter.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TimelineFixture.h"

// Composed timeline frames read back: the main-track picture (or transparent black) as the
// base, the timeline's filters on it, the other layers drawn over it in ascending order.

namespace {

// Sets blue to 0, so a filtered picture is told from an unfiltered one.
const char* const kTintProbe = "uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                               "void main() { vec4 c = texture2D(mSample0, textureCoord);\n"
                               "  gl_FragColor = vec4(c.r, c.g, 0.0, c.a); }\n";

class Composition : public TimelineFixture
{
protected:
    // A clip whose pattern is drawn into a rectangle of the canvas.
    Clip* placeInside(const QString& key, float position, float start, float end, int layer, const QRect& rect)
    {
        // place has just pushed this clip's reader, so back() is that reader.
        Clip* clip = place(key, position, start, end, layer);
        TestPatternReader& reader = *m_readers.back();
        reader.SetMaxSize(rect.width(), rect.height());
        reader.setParentPos(rect.x(), rect.y());
        return clip;
    }
};

} // namespace

TEST_F(Composition, TheMainTrackPictureIsTheBase)
{
    // Trimmed to 5 s at 20 fps: timeline frames 1..100.
    place(QStringLiteral("a"), 0.0f, 0.0f, 5.0f);
    place(QStringLiteral("b"), 5.0f, 1.0f, 3.5f); // timeline 101..150 shows its frames 21..70

    struct Case {
        long long request;
        long long number;
        QColor colour;
    };
    // Requests of 0 or below give frame 1; the 150 frames end at b's last frame.
    const Case cases[] = {
        {5, 5, TestPatternReader::colourOf(5)},
        {100, 100, TestPatternReader::colourOf(100)},
        {101, 101, TestPatternReader::colourOf(21)},
        {150, 150, TestPatternReader::colourOf(70)},
        {0, 1, TestPatternReader::colourOf(1)},
        {-5, 1, TestPatternReader::colourOf(1)},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Frame> frame = m_timeline.GetFrame(c.request);
        ASSERT_NE(frame, nullptr) << c.request;
        EXPECT_EQ(frame->number, c.number) << c.request;
        EXPECT_LE(colourDistance(pixel(frame), c.colour), 1) << c.request;
        EXPECT_LE(colourDistance(pixel(frame, 0, 0), c.colour), 1) << c.request;
    }
    EXPECT_EQ(m_timeline.GetFrame(151), nullptr) << "past the end";
}

TEST_F(Composition, HigherLayersEndOnTop)
{
    // Trimmed apart, the three clips show different frames (and colours) at once.
    place(QStringLiteral("main"), 0.0f, 0.0f, 5.0f);
    // Trimmed from 2 s and 1 s, the overlays show frames 47 and 27 at timeline frame 7. Their
    // rectangles share x 8..15, where the layer 20 clip is drawn over the layer 10 clip.
    placeInside(QStringLiteral("high"), 0.0f, 2.0f, 7.0f, 20, QRect(8, 0, 16, 16));
    placeInside(QStringLiteral("low"), 0.0f, 1.0f, 6.0f, 10, QRect(0, 0, 16, 16));

    const QImage image = picture(m_timeline.GetFrame(7));
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(colourDistance(image.pixelColor(40, 20), TestPatternReader::colourOf(7)), 1) << "main picture";
    EXPECT_LE(colourDistance(image.pixelColor(4, 4), TestPatternReader::colourOf(27)), 1) << "low overlay";
    EXPECT_LE(colourDistance(image.pixelColor(12, 4), TestPatternReader::colourOf(47)), 1)
        << "high overlay over the low one";
    EXPECT_LE(colourDistance(image.pixelColor(20, 4), TestPatternReader::colourOf(47)), 1) << "high overlay";
}

TEST_F(Composition, OverlaysOverAnotherPicture)
{
    // The overlay starts a second later in its source, so its colours differ from the main's.
    place(QStringLiteral("main"), 0.0f, 0.0f, 5.0f);
    // Its rectangle covers pixel (8, 6) but not (30, 20), where the main picture shows.
    Clip* overlay = placeInside(QStringLiteral("over"), 1.0f, 3.0f, 5.0f, 10, QRect(4, 2, 16, 8));

    std::shared_ptr<Frame> frame = m_timeline.GetFrame(30); // overlay frame 61 + 9 = 70
    const QImage image = picture(frame);
    EXPECT_LE(colourDistance(image.pixelColor(8, 6), TestPatternReader::colourOf(70)), 1);
    EXPECT_LE(colourDistance(image.pixelColor(30, 20), TestPatternReader::colourOf(30)), 1);
    // Frame 30 is 9 frames past the position of 1 s (frame 21), and the clip starts at its frame
    // 61.
    EXPECT_EQ(overlay->timing().frameAt(30, 20.0f), 70);
}

TEST_F(Composition, WithoutMainTrackTheBaseIsTransparentBlack)
{
    // The main clip starts at 2 s, so frame 10 (0.5 s) has no main-track clip.
    place(QStringLiteral("main"), 2.0f, 0.0f, 1.0f);
    placeInside(QStringLiteral("over"), 0.0f, 0.0f, 2.0f, 10, QRect(0, 0, 16, 8));

    LogCapture log;
    std::shared_ptr<Frame> first = m_timeline.GetFrame(10);
    ASSERT_NE(first, nullptr);
    const QImage image = picture(first);
    EXPECT_EQ(image.pixelColor(40, 20), QColor(0, 0, 0, 0));
    EXPECT_LE(colourDistance(image.pixelColor(4, 4), TestPatternReader::colourOf(10)), 1);
    // The missing main clip is logged exactly once for this frame.
    EXPECT_EQ(log.messages().count(QStringLiteral("Timeline::FindIntersectingClips no hit top frame")), 1);

    // Each composition has a black base of its own: a frame on screen is not drawn over.
    std::shared_ptr<Frame> second = m_timeline.GetFrame(11);
    // The second frame is composed into a separate target, so re-reading the first still shows
    // frame 10.
    EXPECT_NE(second, first);
    EXPECT_NE(second->fbo_idx, first->fbo_idx);
    EXPECT_LE(colourDistance(picture(first).pixelColor(4, 4), TestPatternReader::colourOf(10)), 1);
    EXPECT_LE(colourDistance(picture(second).pixelColor(4, 4), TestPatternReader::colourOf(11)), 1);
}

TEST_F(Composition, AFailingReaderLeavesItsLayerEmpty)
{
    place(QStringLiteral("main"), 0.0f, 0.0f, 5.0f);
    placeInside(QStringLiteral("over"), 0.0f, 0.0f, 5.0f, 10, QRect(0, 0, 16, 8));
    // Reader 0 is the main clip's and reader 1 the overlay's; each fails on the frame number
    // given.
    m_readers[0]->missingFrames.insert(12);
    m_readers[1]->missingFrames.insert(13);

    LogCapture log;
    std::shared_ptr<Frame> noMain = m_timeline.GetFrame(12);
    ASSERT_NE(noMain, nullptr);
    // With the main picture missing, the base is transparent black and the overlay is still drawn.
    EXPECT_EQ(pixel(noMain), QColor(0, 0, 0, 0)) << "black where the main picture failed";
    EXPECT_LE(colourDistance(pixel(noMain, 4, 4), TestPatternReader::colourOf(12)), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Clip::GetFrame get null frame. request_frame: ")));

    std::shared_ptr<Frame> noOverlay = m_timeline.GetFrame(13);
    ASSERT_NE(noOverlay, nullptr);
    EXPECT_LE(colourDistance(pixel(noOverlay, 4, 4), TestPatternReader::colourOf(13)), 1);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Timeline::GetRealFrame error frame is null. hitFrame.count:  1  clip_index:  1")));
}

TEST_F(Composition, OverlappingMainTrackClipsShowTheLaterOne)
{
    place(QStringLiteral("early"), 0.0f, 0.0f, 2.0f);
    // late starts at 1 s from its 4 s, so timeline frame 21 shows its frame 81. It overlaps early
    // (frames 1..40), which logs an error, but late is the one shown.
    place(QStringLiteral("late"), 1.0f, 4.0f, 6.0f); // its frames from 81 on
    LogCapture log;
    std::shared_ptr<Frame> frame = m_timeline.GetFrame(30); // late shows its frame 81 + 9
    EXPECT_LE(colourDistance(pixel(frame), TestPatternReader::colourOf(90)), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Timeline::FindIntersectingClips error request_frame: ")));
}

TEST_F(Composition, TimelineFiltersSeeOnlyTheMainTrack)
{
    installProgram(QStringLiteral("Aibao"), QString::fromLatin1(kTintProbe));
    place(QStringLiteral("main"), 0.0f, 0.0f, 10.0f);
    placeInside(QStringLiteral("over"), 0.0f, 0.0f, 10.0f, 10, QRect(0, 0, 16, 8));
    ASSERT_EQ(m_timeline.AddEffect(QStringLiteral("Filter004"), QStringLiteral("tint"), 0, QStringLiteral("tint"),
                                   0.0f, -1.0f, -1),
              0);

    // Frames at the start, middle and end of the 10 s main clip.
    for (long long n : {1LL, 100LL, 200LL}) {
        std::shared_ptr<Frame> frame = m_timeline.GetFrame(n);
        const QColor colour = TestPatternReader::colourOf(n);
        // Blue is zeroed only in the main picture; the overlay keeps its blue because it is drawn
        // after the filter.
        EXPECT_LE(colourDistance(pixel(frame), QColor(colour.red(), colour.green(), 0)), 1) << n;
        EXPECT_LE(colourDistance(pixel(frame, 4, 4), colour), 1) << n << ": the overlay is drawn afterwards";
    }
}
