#include <gtest/gtest.h>

#include <QtMath>

#include <cmath>

#include "EffectRig.h"

// Properties of the transition programs that follow from their recipes: where they show only
// the outgoing (A) or only the incoming (B) picture, and the shapes they draw on the way.

namespace {

constexpr float kTransitionFrames = 20.0f;

class TransitionPrograms : public ::testing::Test
{
protected:
    TransitionPrograms()
        : m_a(RigPictures::speckled(m_rig.canvas(), 11))
        , m_b(RigPictures::speckled(m_rig.canvas(), 12))
        , m_entryA(m_rig.store(m_a))
        , m_entryB(m_rig.store(m_b))
    {
    }

    QImage run(const QString& id, float progress)
    {
        if (m_rig.buildEffect(id) != 0)
            return {};
        return m_rig.run(EffectRig::programOf(id), m_entryA, m_entryB, progress * kTransitionFrames,
                         kTransitionFrames);
    }

    // Rows of the output that differ from `expected` by more than one level in some channel.
    static int differingPixels(const QImage& output, const QImage& expected, int firstRow = 0, int lastRow = -1)
    {
        if (lastRow < 0)
            lastRow = output.height() - 1;
        int differing = 0;
        for (int y = firstRow; y <= lastRow; ++y)
            for (int x = 0; x < output.width(); ++x)
                differing += colourDistance(output.pixelColor(x, y), expected.pixelColor(x, y)) > 1 ? 1 : 0;
        return differing;
    }

    EffectRig m_rig;
    QImage m_a;
    QImage m_b;
    int m_entryA;
    int m_entryB;
};

} // namespace

TEST_F(TransitionPrograms, ShowOnlyTheOutgoingPictureAtTheStart)
{
    const char* const ids[] = {"Trans042", "Trans083", "Trans058", "Trans059", "Trans065", "Trans019",
                               "Trans020", "Trans044", "Trans022", "Trans031", "Trans024", "Trans040",
                               "Trans073", "Trans046", "Trans035", "Trans013", "Trans021", "Trans074"};
    for (const char* id : ids) {
        const QImage output = run(QString::fromLatin1(id), 0.0f);
        ASSERT_FALSE(output.isNull()) << id;
        EXPECT_EQ(differingPixels(output, m_a), 0) << id;
    }
}

TEST_F(TransitionPrograms, ShowOnlyTheIncomingPictureAtTheEnd)
{
    const char* const ids[] = {"Trans026", "Trans027", "Trans029", "Trans036", "Trans038", "Trans042",
                               "Trans083", "Trans058", "Trans059", "Trans065", "Trans019", "Trans020",
                               "Trans044", "Trans022", "Trans037", "Trans031", "Trans024", "Trans040",
                               "Trans073", "Trans046", "Trans035"};
    for (const char* id : ids) {
        const QImage output = run(QString::fromLatin1(id), 1.0f);
        ASSERT_FALSE(output.isNull()) << id;
        EXPECT_EQ(differingPixels(output, m_b), 0) << id;
    }
}

TEST_F(TransitionPrograms, CubeAndSwapFadeTheirTopAndBottomRowsAlsoAtTheEnd)
{
    const int h = m_rig.canvas().height();
    for (const char* id : {"Trans023", "Trans039"}) {
        const QImage output = run(QString::fromLatin1(id), 1.0f);
        ASSERT_FALSE(output.isNull()) << id;
        // Rows whose texture coordinate lies in the outer 1 %: only the first and last of 64.
        EXPECT_EQ(differingPixels(output, m_b, 1, h - 2), 0) << id;
        EXPECT_GT(differingPixels(output, m_b, 0, 0), output.width() / 2) << id;
        EXPECT_GT(differingPixels(output, m_b, h - 1, h - 1), output.width() / 2) << id;
        for (int x = 0; x < output.width(); ++x)
            EXPECT_LE(output.pixelColor(x, h - 1).value(), m_b.pixelColor(x, h - 1).value()) << id;
    }
}

TEST_F(TransitionPrograms, PinwheelShowsOnlyTheOutgoingPictureUntilItsBladesAppear)
{
    // The blades appear once 2 - 2p falls below a quarter turn, after p = 1 - pi / 4 = 0.2146.
    EXPECT_EQ(differingPixels(run(QStringLiteral("Trans035"), 0.1f), m_a), 0);
    EXPECT_EQ(differingPixels(run(QStringLiteral("Trans035"), 0.2f), m_a), 0);
    const QImage opened = run(QStringLiteral("Trans035"), 0.3f);
    EXPECT_GT(differingPixels(opened, m_a), 0);
    EXPECT_GT(differingPixels(run(QStringLiteral("Trans035"), 0.5f), m_a), differingPixels(opened, m_a));
}

TEST_F(TransitionPrograms, MaskTransitionsSwitchInTheOrderOfTheMask)
{
    // A mask rising from 0 on the left to 1 on the right: at half time the left part (mask
    // below 0.49) shows B, the right part (0.74 and above) A, with a blend between.
    const EffectRig::Variant heart = m_rig.buildVariant(QStringLiteral("Trans029"), [](const QString&, QSize size) {
        QImage ramp(size, QImage::Format_RGBA8888);
        for (int x = 0; x < size.width(); ++x)
            for (int y = 0; y < size.height(); ++y) {
                const int level = qRound(255.0 * x / (size.width() - 1));
                ramp.setPixelColor(x, y, QColor(level, 0, 0));
            }
        return ramp;
    });
    ASSERT_FALSE(heart.name.isEmpty());
    const QImage output = m_rig.run(heart.name, m_entryA, m_entryB, 0.5f * kTransitionFrames, kTransitionFrames);
    const int w = output.width();
    for (int x = 0; x < w; ++x) {
        const double mask = (x + 0.5) / w;
        for (int y = 0; y < output.height(); ++y) {
            if (mask < 0.48) {
                EXPECT_LE(colourDistance(output.pixelColor(x, y), m_b.pixelColor(x, y)), 1) << x;
            } else if (mask > 0.75) {
                EXPECT_LE(colourDistance(output.pixelColor(x, y), m_a.pixelColor(x, y)), 1) << x;
            }
        }
    }
}

TEST_F(TransitionPrograms, PixelateCellsGrowTo26PixelsAtHalfTime)
{
    const QImage half = run(QStringLiteral("Trans056"), 0.5f);
    ASSERT_FALSE(half.isNull());
    // Cell k covers x from 26k - 13 to 26k + 12 (the same for y) and is one colour.
    auto cell = [](int pixel) { return (pixel + 13) / 26; };
    int cellBorders = 0;
    for (int y = 0; y < half.height(); ++y)
        for (int x = 1; x < half.width(); ++x) {
            const bool sameCell = cell(x) == cell(x - 1);
            const bool sameColour = half.pixelColor(x, y) == half.pixelColor(x - 1, y);
            if (sameCell) {
                EXPECT_TRUE(sameColour) << x << "," << y;
            } else {
                cellBorders += sameColour ? 0 : 1;
            }
        }
    // Borders at x = 13, 39, 65 and 91.
    EXPECT_EQ(cellBorders, 4 * half.height());

    // At both ends the cells are one pixel wide: neighbours keep their own colours.
    for (float progress : {0.0f, 1.0f}) {
        const QImage fine = run(QStringLiteral("Trans056"), progress);
        int repeats = 0;
        for (int y = 0; y < fine.height(); ++y)
            for (int x = 1; x < fine.width(); ++x)
                repeats += fine.pixelColor(x, y) == fine.pixelColor(x - 1, y) ? 1 : 0;
        EXPECT_LT(repeats, fine.width() * fine.height() / 50) << progress;
    }
}

TEST_F(TransitionPrograms, WaveCoversAThirdOfTheDiagonalAtItsFirstFrame)
{
    ASSERT_EQ(m_rig.buildEffect(QStringLiteral("Trans074")), 0);
    const QSize canvas = m_rig.canvas();
    const double radius = std::hypot(canvas.width(), canvas.height()) / 3.0;
    // Wave runs on the frame number itself; the length of the transition does not matter.
    const QImage first = m_rig.run(QStringLiteral("Wave"), m_entryA, m_entryB, 1.0f, 60.0f);
    const QImage second = m_rig.run(QStringLiteral("Wave"), m_entryA, m_entryB, 2.0f, 60.0f);
    int insideChanged = 0;
    int outside = 0;
    int outsideChangedLater = 0;
    for (int py = 0; py < canvas.height(); ++py)
        for (int px = 0; px < canvas.width(); ++px) {
            const double r = std::hypot(fragX(px) - canvas.width() / 2.0, fragY(py, canvas.height()) - canvas.height() / 2.0);
            const bool asA = colourDistance(first.pixelColor(px, py), m_a.pixelColor(px, py)) <= 1;
            if (r > radius + 0.5) {
                EXPECT_TRUE(asA) << px << "," << py;
                ++outside;
                outsideChangedLater += colourDistance(second.pixelColor(px, py), m_a.pixelColor(px, py)) > 1 ? 1 : 0;
            } else if (r < radius - 0.5) {
                insideChanged += asA ? 0 : 1;
            }
        }
    EXPECT_GT(outside, 0);
    EXPECT_GT(insideChanged, 0);
    // From the second frame on the front lies beyond the corners.
    EXPECT_GT(outsideChangedLater, outside / 2);
}

TEST_F(TransitionPrograms, ZoomShowsNoIncomingRectangleWhileItIsFivePixelsOrLess)
{
    ASSERT_EQ(m_rig.buildEffect(QStringLiteral("Trans083")), 0);
    QImage red(m_rig.canvas(), QImage::Format_RGBA8888);
    red.fill(Qt::red);
    QImage blue(m_rig.canvas(), QImage::Format_RGBA8888);
    blue.fill(Qt::blue);
    const int outgoing = m_rig.store(red);
    const int incoming = m_rig.store(blue);
    auto bluePixels = [&](float frame) {
        // 96 frames on a canvas 96 pixels wide: the rectangle is `frame` pixels wide.
        const QImage output = m_rig.run(QStringLiteral("Zoom"), outgoing, incoming, frame, 96.0f);
        int count = 0;
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x)
                count += output.pixelColor(x, y) == QColor(Qt::blue) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(bluePixels(5.0f), 0);
    // 8 x 5.3 pixels: the 8 columns and 6 rows whose centres lie strictly inside.
    EXPECT_EQ(bluePixels(8.0f), 8 * 6);
    EXPECT_EQ(bluePixels(96.0f), 96 * 64);
}
