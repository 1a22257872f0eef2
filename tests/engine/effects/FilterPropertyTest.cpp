#include <gtest/gtest.h>

#include <QtMath>

#include <cmath>

#include "EffectRig.h"

// Properties of the filters whose output is not a plain formula of the picture: frame-driven
// noise, the lens and the mirror geometry, and the rippled rows.

namespace {

class FilterPrograms : public ::testing::Test
{
protected:
    QImage run(const QString& id, int entry, float frame)
    {
        if (m_rig.buildEffect(id) != 0)
            return {};
        return m_rig.run(EffectRig::programOf(id), entry, -1, frame, 30.0f);
    }

    EffectRig m_rig;
};

} // namespace

TEST_F(FilterPrograms, AnimatedFiltersRepeatTheirLookForTheSameFrame)
{
    const int entry = m_rig.store(RigPictures::smooth(m_rig.canvas()));
    // Oldvideo, VCRdistortion, BW_Noise, ChromaticAberration, Water.
    for (const char* id : {"Filter035", "Filter046", "Filter018", "Filter053", "Filter068"}) {
        const QImage once = run(QString::fromLatin1(id), entry, 12.0f);
        ASSERT_FALSE(once.isNull()) << id;
        EXPECT_EQ(run(QString::fromLatin1(id), entry, 12.0f), once) << id;
        EXPECT_NE(run(QString::fromLatin1(id), entry, 13.0f), once) << id;
    }
}

TEST_F(FilterPrograms, RibbonLeavesRowsPulledFromOutsideOpaqueBlack)
{
    QImage white(m_rig.canvas(), QImage::Format_RGBA8888);
    white.fill(Qt::white);
    const QImage output = run(QStringLiteral("Filter064"), m_rig.store(white), 1.0f);
    ASSERT_FALSE(output.isNull());
    const int w = output.width();
    const int h = output.height();
    // Defaults: swing 0.3 (30 pixels) and frequency 0.41.
    const double f = (0.41 / 0.2) * 3.1415926 / w;
    int black = 0;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const double y = fragY(py, h) + 30.0 * std::sin(f * fragX(px));
            const QColor colour = output.pixelColor(px, py);
            if (y < -0.01 || y >= h + 0.01) {
                EXPECT_EQ(colour, QColor(0, 0, 0, 255)) << px << "," << py;
                ++black;
            } else if (y > 0.01 && y < h - 0.01) {
                EXPECT_EQ(colour, QColor(Qt::white)) << px << "," << py;
            }
        }
    // The wave runs about one width, so both the bottom and the top lose rows.
    EXPECT_GT(black, w * 10);
}

TEST_F(FilterPrograms, FisheyeShowsOnlyTheRimOverBlackOutsideTheSphere)
{
    QImage picture = RigPictures::smooth(m_rig.canvas());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            QColor colour = picture.pixelColor(x, y);
            colour.setAlpha(200);
            picture.setPixelColor(x, y, colour);
        }
    const QImage output = run(QStringLiteral("Filter056"), m_rig.store(picture), 1.0f);
    ASSERT_FALSE(output.isNull());
    const double w = output.width();
    const double h = output.height();
    const double k = h / w;
    int outside = 0;
    int inside = 0;
    for (int py = 0; py < output.height(); ++py)
        for (int px = 0; px < output.width(); ++px) {
            const double u = fragX(px) / w;
            const double v = fragY(py, output.height()) / h;
            // The sphere has radius 0.5 at the default; the rim picture is opaque black beyond it.
            const double d = std::hypot(u - 0.5, v * k + 0.5 - 0.5 * k - 0.5);
            const QColor colour = output.pixelColor(px, py);
            EXPECT_EQ(colour.alpha(), 200);
            if (d > 0.52) {
                EXPECT_EQ(colour.rgb() & 0xffffff, 0u) << px << "," << py;
                ++outside;
            } else if (d < 0.4) {
                inside += colour.value() > 0 ? 1 : 0;
            }
        }
    EXPECT_GT(outside, 0);
    EXPECT_GT(inside, 0);
}

TEST_F(FilterPrograms, KaleidoscopeKeepsItsTriangleAndMirrorsAcrossTheBase)
{
    const QImage picture = RigPictures::speckled(m_rig.canvas(), 5);
    const QImage output = run(QStringLiteral("Filter059"), m_rig.store(picture), 1.0f);
    ASSERT_FALSE(output.isNull());
    const int w = output.width();
    const int h = output.height();
    // Inside the upright triangle (apex at 0.88 h, base at 0.083 h) the picture is itself.
    for (int py = h / 3; py < 2 * h / 3; ++py)
        for (int px = w / 2 - 4; px < w / 2 + 4; ++px)
            EXPECT_EQ(output.pixelColor(px, py), picture.pixelColor(px, py)) << px << "," << py;
    // Below the middle of the base it shows the rows mirrored upwards across the base line.
    const double base = 0.08333 * h;
    for (int px = w / 2 - 4; px < w / 2 + 4; ++px) {
        const int py = h - 1; // fragment y 0.5, mirrored to 2 * base - 0.5
        const double mirroredY = 2.0 * base - fragY(py, h);
        const int sourceRow = h - 1 - static_cast<int>(std::floor(mirroredY));
        const QColor a = picture.pixelColor(px, sourceRow);
        const QColor b = picture.pixelColor(px, sourceRow + 1);
        const QColor got = output.pixelColor(px, py);
        // Between the two rows the mirrored point falls on.
        EXPECT_LE(got.red(), std::max(a.red(), b.red()) + 1);
        EXPECT_GE(got.red(), std::min(a.red(), b.red()) - 1);
    }
}

TEST_F(FilterPrograms, BlackStaysBlackWhereTheRecipeDividesByZero)
{
    // Classic divides by the brightest grey around the pixel, Rainbow1 by the largest channel.
    QImage black(m_rig.canvas(), QImage::Format_RGBA8888);
    black.fill(Qt::black);
    const int entry = m_rig.store(black);
    for (const char* id : {"Filter112", "Filter037"}) {
        const QImage output = run(QString::fromLatin1(id), entry, 1.0f);
        ASSERT_FALSE(output.isNull()) << id;
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x)
                ASSERT_EQ(output.pixelColor(x, y), QColor(Qt::black)) << id << " " << x << "," << y;
    }
}
