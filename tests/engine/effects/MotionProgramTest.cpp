#include <gtest/gtest.h>

#include <cmath>

#include "EffectRig.h"
#include "ShaderTexture.h"

// The Motion program at the start and the end of its run: which part of the picture each
// pan shows, how far the zooms magnify, and where a placed picture's layer slides from.

namespace {

constexpr float kFrames = 10.0f;
constexpr double kScale = 1.5;

class MotionProgram : public ::testing::Test
{
protected:
    MotionProgram()
        : m_picture(RigPictures::smooth(m_rig.canvas()))
        , m_texture(m_picture, ShaderTexture::Rows::Pool)
        , m_entry(m_rig.store(m_picture))
    {
        EXPECT_EQ(m_rig.buildEffect(QStringLiteral("Motion050")), 0);
    }

    QImage run(int id, double progress, int entry, const QRectF& placement = QRectF())
    {
        return m_rig.run(QStringLiteral("Motion"), entry, -1, static_cast<float>(progress * kFrames), kFrames,
                         [&](STFragmentInfo& info) {
                             assignFragInfo(info, QStringLiteral("id"), QString::number(id), QStringLiteral("int"));
                             if (placement.isNull())
                                 return;
                             assignFragInfo(info, QStringLiteral("pos_x"), QString::number(placement.x()),
                                            QStringLiteral("float"));
                             assignFragInfo(info, QStringLiteral("pos_y"), QString::number(placement.y()),
                                            QStringLiteral("float"));
                             assignFragInfo(info, QStringLiteral("width"), QString::number(placement.width()),
                                            QStringLiteral("float"));
                             assignFragInfo(info, QStringLiteral("height"), QString::number(placement.height()),
                                            QStringLiteral("float"));
                         });
    }

    // Largest channel difference between the output and the picture sampled at `source(x, y)`
    // (fragment position to texture coordinates); pixels where `source` gives no point must be
    // transparent black.
    int worstError(const QImage& output, const std::function<bool(double, double, double&, double&)>& source)
    {
        int worst = 0;
        for (int py = 0; py < output.height(); ++py)
            for (int px = 0; px < output.width(); ++px) {
                double s = 0.0;
                double t = 0.0;
                Colour expected;
                if (source(fragX(px), fragY(py, output.height()), s, t))
                    expected = m_texture.at(s, t);
                const QColor got = output.pixelColor(px, py);
                auto level = [](double v) { return static_cast<int>(std::lround(clamp01(v) * 255.0)); };
                worst = std::max({worst, std::abs(level(expected.r) - got.red()),
                                  std::abs(level(expected.g) - got.green()), std::abs(level(expected.b) - got.blue()),
                                  std::abs(level(expected.a) - got.alpha())});
            }
        return worst;
    }

    EffectRig m_rig;
    QImage m_picture;
    ShaderTexture m_texture;
    int m_entry;
};

} // namespace

TEST_F(MotionProgram, FullFramePansMoveAMagnifiedWindowAcrossThePicture)
{
    struct Pan {
        int id;
        // Window offset in thirds of the canvas at the start and at the end.
        double startX, startY, endX, endY;
    };
    const Pan pans[] = {
        {50, 0.0, 1.0, 1.0, 0.0}, // up-left
        {51, 0.5, 1.0, 0.5, 0.0}, // up
        {52, 1.0, 1.0, 0.0, 0.0}, // up-right
        {53, 0.0, 0.0, 1.0, 1.0}, // down-left
        {54, 0.5, 0.0, 0.5, 1.0}, // down
        {55, 1.0, 0.0, 0.0, 1.0}, // down-right
        {57, 1.0, 0.5, 0.0, 0.5}, // right
        {61, 0.0, 0.5, 1.0, 0.5}, // left
    };
    const double w = m_rig.canvas().width();
    const double h = m_rig.canvas().height();
    for (const Pan& pan : pans) {
        for (double progress : {0.0, 1.0}) {
            const double ax = (progress == 0.0 ? pan.startX : pan.endX) * w / 3.0;
            const double ay = (progress == 0.0 ? pan.startY : pan.endY) * h / 3.0;
            const QImage output = run(pan.id, progress, m_entry);
            ASSERT_FALSE(output.isNull());
            EXPECT_LE(worstError(output,
                                 [&](double x, double y, double& s, double& t) {
                                     s = (x / kScale + ax) / w;
                                     t = (y / kScale + ay) / h;
                                     return true;
                                 }),
                      2)
                << pan.id << " at p " << progress;
        }
    }
}

TEST_F(MotionProgram, ZoomsScaleAboutTheCentre)
{
    const double w = m_rig.canvas().width();
    const double h = m_rig.canvas().height();
    auto scaled = [&](double scale) {
        return [=](double x, double y, double& s, double& t) {
            if (std::abs(y - h / 2) >= h * scale / 2 || std::abs(x - w / 2) >= w * scale / 2)
                return false;
            s = ((x - w / 2) / scale + w / 2) / w;
            t = ((y - h / 2) / scale + h / 2) / h;
            return true;
        };
    };
    // Zoom in, full frame: 1 growing to 1.5. Zoom out: 1.5 shrinking to 1.
    EXPECT_LE(worstError(run(63, 0.0, m_entry), scaled(1.0)), 2);
    EXPECT_LE(worstError(run(63, 1.0, m_entry), scaled(1.5)), 2);
    EXPECT_LE(worstError(run(71, 0.0, m_entry), scaled(1.5)), 2);
    EXPECT_LE(worstError(run(71, 1.0, m_entry), scaled(1.0)), 2);
    // Zoom in with a placed picture starts at half size with transparent margins.
    const QRectF placement(10, 8, 50, 30);
    EXPECT_LE(worstError(run(63, 0.0, m_entry, placement), scaled(0.5)), 2);
    EXPECT_LE(worstError(run(63, 1.0, m_entry, placement), scaled(1.0)), 2);
}

TEST_F(MotionProgram, PlacedPansSlideTheLayerInFromOutsideToItsPlace)
{
    // A picture inside its box on an otherwise transparent layer, as a placed clip gives it.
    const QRect box(20, 12, 40, 30);
    QImage layer(m_rig.canvas(), QImage::Format_RGBA8888);
    layer.fill(Qt::transparent);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            layer.setPixelColor(x, y, m_picture.pixelColor(x, y));
    const int entry = m_rig.store(layer);
    for (int id : {50, 51, 52, 53, 54, 55, 57, 61}) {
        const QImage start = run(id, 0.0, entry, box);
        const QImage end = run(id, 1.0, entry, box);
        ASSERT_FALSE(start.isNull());
        int shown = 0;
        for (int y = 0; y < start.height(); ++y)
            for (int x = 0; x < start.width(); ++x)
                shown += start.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        EXPECT_EQ(shown, 0) << id;
        EXPECT_EQ(end, m_rig.context().readEntry(entry)) << id;
    }
}

TEST_F(MotionProgram, PlacedPansClearWhatLiesBeyondTheSlidingLayer)
{
    const double w = m_rig.canvas().width();
    const double h = m_rig.canvas().height();
    const QRectF filling(0, 0, w, h);
    // Pan right at half time: the layer has come half way in from the left.
    EXPECT_LE(worstError(run(57, 0.5, m_entry, filling),
                         [&](double x, double y, double& s, double& t) {
                             if (x >= w / 2)
                                 return false;
                             s = x / w + 0.5;
                             t = y / h;
                             return true;
                         }),
              2);
    // Pan down at half time: the layer has come half way down from above; below its lower edge
    // (half the picture's height and position) the canvas is cleared.
    EXPECT_LE(worstError(run(54, 0.5, m_entry, filling),
                         [&](double x, double y, double& s, double& t) {
                             if (y <= 0.5 * h)
                                 return false;
                             s = x / w;
                             t = y / h - 0.5;
                             return true;
                         }),
              2);
}
