/*
 * Drives the timeline's transition and motion effects with small GLSL probe programs whose output
 * colour is a known function of their uniforms, then compares one sampled pixel of composed frames
 * against colours computed here. Each transition test places clips at 20 fps and adds one mix
 * transition with addTransition. It then predicts the expected colour with mixed() from the two
 * pictures and the progress through the transition window. Tolerances of 1 or 2 in colourDistance
 * absorb rounding in the mix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "TimelineFixture.h"

// Transitions of the timeline by placement: across the cut between two main-track clips (1),
// at the end of a clip (2) and at the beginning of one (3), with a probe that mixes its two
// pictures linearly by progress.

namespace {

// Progress is u_global_time / u_total_time, so mixed() must use the same fraction for the expected
// colour.
const char* const kLinearMix = "uniform sampler2D mSample0; uniform sampler2D mSample1; varying vec2 textureCoord;\n"
                               "uniform float u_global_time; uniform float u_total_time;\n"
                               "void main() { gl_FragColor = mix(texture2D(mSample0, textureCoord),\n"
                               "  texture2D(mSample1, textureCoord), u_global_time / u_total_time); }\n";

// Each channel is a + (b - a) × progress, rounded to nearest with halves away from zero: 0 to 255
// at 0.5 gives 127.5, which becomes 128. Alpha is mixed too, so blending into kTransparent also
// fades alpha.
QColor mixed(const QColor& from, const QColor& to, double progress)
{
    auto channel = [progress](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * progress)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

class Transition : public TimelineFixture
{
protected:
    // Every test in this fixture gets the linear mix program under the name Star before any
    // transition is added.
    Transition() { installProgram(QStringLiteral("Star"), QString::fromLatin1(kLinearMix)); }

    void addTransition(float position, float duration, int placement)
    {
        // ++m_count gives each transition its own key (t1, t2, …). AddEffect must return 0 for the
        // test to go on.
        ASSERT_EQ(m_timeline.AddEffect(QStringLiteral("Trans038"), QStringLiteral("t%1").arg(++m_count), 3,
                                       QStringLiteral("mix"), position, duration, placement),
                  0);
    }

    QColor colour(long long n) { return TestPatternReader::colourOf(n); }

    int m_count = 0;
};

const QColor kTransparent(0, 0, 0, 0);

} // namespace

TEST_F(Transition, AcrossTheCutMixesTheLastAndFirstPictures)
{
    place(QStringLiteral("a"), 0.0f, 0.0f, 2.0f); // 1..40
    place(QStringLiteral("b"), 2.0f, 0.0f, 2.0f); // 41..80
    // 1.5 s to 2.5 s at 20 fps is frames 31..50, so progress at frame n is (n - 30) / 20.
    addTransition(1.5f, 1.0f, 1); // frames 31..50, 20 long

    struct Case {
        long long n;
        QColor expected;
    };
    // a has no frame past 40, so at 45 its last picture is used while b shows its fifth frame (45
    // - 40). At 50 progress is 20/20, so only b's frame 10 remains.
    const Case cases[] = {
        {30, colour(30)}, // before the window
        {35, mixed(colour(35), colour(1), 5.0 / 20.0)}, // a's picture into b's first
        {40, mixed(colour(40), colour(1), 10.0 / 20.0)},
        {45, mixed(colour(40), colour(5), 15.0 / 20.0)}, // a's last picture into b's
        {50, colour(10)}, // the end of the window is b alone
        {51, colour(11)},
    };
    for (const Case& c : cases)
        EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(c.n)), c.expected), 2) << c.n;
}

TEST_F(Transition, AtTheEndOfTheLastClipItBlendsIntoBlack)
{
    place(QStringLiteral("a"), 0.0f, 0.0f, 2.0f); // 1..40
    // Window 31..40 is 10 frames long. At 35 progress is 5/10 = 0.5, and at 40 it reaches 1, fully
    // transparent black, since no clip follows.
    addTransition(1.5f, 0.5f, 2); // 31..40
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(35)), mixed(colour(35), kTransparent, 0.5)), 2);
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(40)), kTransparent), 2);
}

TEST_F(Transition, AtTheEndOfAClipItBlendsIntoTheNext)
{
    place(QStringLiteral("a"), 0.0f, 0.0f, 2.0f); // 1..40
    place(QStringLiteral("b"), 2.0f, 3.0f, 5.0f); // 41..80, from its frame 61
    addTransition(1.5f, 0.5f, 2);
    // b starts its source at 3 s, frame 61, so a blends into b's first picture. At 36 progress is
    // (36 - 30) / 10 = 0.6.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(36)), mixed(colour(36), colour(61), 0.6)), 2);
}

TEST_F(Transition, AtTheVeryFirstFrameItBlendsFromBlack)
{
    place(QStringLiteral("a"), 0.0f, 0.0f, 2.0f);
    addTransition(0.0f, 0.5f, 3); // 1..10
    // Progress at frame 1 is already 1/10, not 0, so the first frame carries a tenth of a's
    // picture.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(1)), mixed(kTransparent, colour(1), 0.1)), 2);
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(5)), mixed(kTransparent, colour(5), 0.5)), 2);
    // Frame 11 is past the 1..10 window, so a is shown alone.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(11)), colour(11)), 1);
}

TEST_F(Transition, AtTheBeginningOfAClipItBlendsFromThePrevious)
{
    place(QStringLiteral("a"), 0.0f, 0.0f, 2.0f); // 1..40
    place(QStringLiteral("b"), 2.0f, 0.0f, 2.0f); // 41..80
    addTransition(2.0f, 0.5f, 3); // 41..50
    // Window 41..50: at 44 progress is (44 - 40) / 10 = 0.4, mixing a's last picture (40) into b's
    // fourth.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(44)), mixed(colour(40), colour(4), 0.4)), 2);
}

TEST_F(Transition, AWindowInsideOneClipIsLeftOutAndLogged)
{
    place(QStringLiteral("a"), 0.0f, 0.0f, 4.0f); // 1..80
    addTransition(1.0f, 1.0f, 1); // 21..40, inside a
    LogCapture log;
    // With no second clip in reach, frame 30 is composed without the transition and keeps a's own
    // picture, and the log names the frame.
    std::shared_ptr<Frame> frame = m_timeline.GetFrame(30);
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(colourDistance(pixel(frame), colour(30)), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::DealRealEffects error requested_frame:  30")));
}

TEST_F(Transition, MotionsOfAClipRunOnItsOwnFrames)
{
    // A motion probe that paints its time, so the clip's own frame numbers show.
    installProgram(QStringLiteral("Motion"),
                   QStringLiteral("uniform float u_global_time; uniform float u_total_time;\n"
                                  "void main() { gl_FragColor = vec4(u_global_time / 255.0, u_total_time / 255.0, "
                                  "0.0, 1.0); }\n"));
    Clip* clip = place(QStringLiteral("a"), 2.0f, 1.0f, 5.0f); // timeline 41..120 shows frames 21..100
    ASSERT_EQ(clip->AddEffect(QStringLiteral("Motion050"), QStringLiteral("pan"), 11, QStringLiteral("pan"), 0.0f,
                              3.0f, 0),
              0);
    // The clip's motion window is its frames 1..60; the clip shows frame 21 first.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(41)), QColor(20, 60, 0)), 1);
    // Timeline 41 shows clip frame 21 and paints time 20, one less than the clip frame. Timeline
    // 80 shows clip frame 60 and paints 59, while u_total_time stays 60 for the 60-frame window.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(80)), QColor(59, 60, 0)), 1);
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(81)), colour(61)), 1) << "past its window";
}

TEST_F(Transition, MotionsPanOverThePlacementOfTheClipsReader)
{
    // The probe paints pos_x, pos_y, width and height into the four channels, so the pixel reads
    // back the placement the motion received. The declared defaults of 1.0 differ from the
    // expected values, so a match shows they came from the reader's placement.
    installProgram(QStringLiteral("Motion"),
                   QStringLiteral("uniform float u_pos_x; uniform float u_pos_y; uniform float u_width;\n"
                                  "uniform float u_height;\n"
                                  "void main() { gl_FragColor = vec4(u_pos_x / 255.0, u_pos_y / 255.0, "
                                  "u_width / 255.0, u_height / 255.0); }\n"),
                   QStringLiteral("{\"NAME\":\"pos_x\",\"TYPE\":\"float\",\"DEFAULT\":1.0},"
                                  "{\"NAME\":\"pos_y\",\"TYPE\":\"float\",\"DEFAULT\":1.0},"
                                  "{\"NAME\":\"width\",\"TYPE\":\"float\",\"DEFAULT\":1.0},"
                                  "{\"NAME\":\"height\",\"TYPE\":\"float\",\"DEFAULT\":1.0}"));
    Clip* clip = place(QStringLiteral("a"), 0.0f, 0.0f, 5.0f);
    // Size and parent position are set on the pattern reader itself, behind the mapper the clip
    // holds.
    m_readers.back()->SetMaxSize(40, 20);
    m_readers.back()->setParentPos(12, 6);
    ASSERT_EQ(clip->AddEffect(QStringLiteral("Motion055"), QStringLiteral("pan"), 1, QStringLiteral("pan"), 0.0f,
                              3.0f, 0),
              0);
    // The clip's reader is the timeline's mapper; the motion reads the placement behind it.
    EXPECT_LE(colourDistance(pixel(m_timeline.GetFrame(3)), QColor(12, 6, 40, 20)), 1);
}
