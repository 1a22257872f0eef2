/*
 * Draws the named shader programs of the hidden GL widget over a 64 x 32 canvas and reads the
 * result back from its framebuffer pool to check colours. The draw helper fetches the program's
 * parameter record, applies textual overrides through assignFragInfo, renders one pass, reads the
 * entry back upright and releases it with resetFboUsed, so repeated draws in one test do not use
 * up the pool. The tests cover pass-through, blending by alpha, row interlacing, mirroring,
 * cropping and the LightRoom adjustments, using colourDistance where GPU rounding may move a
 * channel by a unit or two.
 */
#include <gtest/gtest.h>

#include "QuadrantPicture.h"
#include "RenderContext.h"

// What the base programs compute, read back from the pool.

namespace {

class BaseProgram : public ::testing::Test
{
protected:
    // Draws `program` over the canvas with the table record (possibly changed) and returns the
    // upright result.
    QImage draw(const QString& program, GLuint tex, GLuint tex2 = 0, bool first = false,
                const QList<QPair<QString, QString>>& values = {})
    {
        GLHiddenWidget& widget = m_context.widget();
        STFragmentInfo info = widget.getFragmentInfo(program);
        for (const auto& value : values) {
            // Each override's type comes from the program's own parameter record, and any non-zero
            // result from assignFragInfo fails the test with the parameter's name.
            const QString type = info.params.value(value.first).type;
            EXPECT_EQ(assignFragInfo(info, value.first, value.second, type), 0) << value.first.toStdString();
        }
        // The pass returns the pool index it drew into, negative on failure.
        const int idx = widget.fragRenderForOtherThreadAgain(program, info, nullptr, 0, tex, 1, 1, tex2, true, first);
        EXPECT_GE(idx, 0);
        const QImage result = m_context.readEntry(idx);
        // Gives the entry back so the next draw can reuse it.
        widget.resetFboUsed(idx);
        return result;
    }

    GLuint solid(const QColor& colour) { return m_context.uploadSolid(colour); }

    RenderContext m_context{QSize(64, 32)};
};

} // namespace

TEST_F(BaseProgram, BasicTurnsOnlyFullyTransparentTexelsIntoTransparentBlack)
{
    // Only texels with alpha 0 become transparent black, whatever their colour; a half-transparent
    // texel passes within one unit.
    EXPECT_EQ(draw(QStringLiteral("Basic"), solid(QColor(200, 10, 10, 0))).pixelColor(4, 4), QColor(0, 0, 0, 0));
    EXPECT_LE(colourDistance(draw(QStringLiteral("Basic"), solid(QColor(10, 200, 30, 128))).pixelColor(4, 4),
                             QColor(10, 200, 30, 128)),
              1);
}

TEST_F(BaseProgram, OverlayMixesBySecondPictureAlpha)
{
    const GLuint red = solid(QColor(255, 0, 0, 255));
    // A fully transparent second picture leaves the red; at alpha 128 (0.502) each channel mixes
    // towards the second: red 255 x 0.498 = 127, blue 255 x 0.502 = 128, alpha 255 - 127 x 0.502 =
    // 191.
    EXPECT_EQ(draw(QStringLiteral("Overlay"), red, solid(QColor(0, 0, 255, 0))).pixelColor(4, 4), QColor(255, 0, 0, 255));
    EXPECT_LE(colourDistance(draw(QStringLiteral("Overlay"), red, solid(QColor(0, 0, 255, 128))).pixelColor(4, 4),
                             QColor(127, 0, 128, 191)),
              2);
}

TEST_F(BaseProgram, FrameMapInterlacesRowsCountedFromTheBottom)
{
    // The two inputs alternate row by row, red on rows that are even counted from the bottom.
    const QImage result = draw(QStringLiteral("FrameMap"), solid(Qt::red), solid(Qt::blue));
    // Row 31 of the upright picture is the bottom row, row 0 from the bottom: even.
    EXPECT_EQ(result.pixelColor(3, 31), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(3, 30), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(3, 1), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(3, 0), QColor(Qt::blue));
}

TEST_F(BaseProgram, SaveImageMirrorsVertically)
{
    const QImage result = draw(QStringLiteral("SaveImage"), m_context.upload(quadrants()));
    // Uploaded top row first and drawn without `first`, then mirrored: upright.
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(60, 28), QColor(Qt::yellow));
}

TEST_F(BaseProgram, BackgroundIsTransparentBlack)
{
    // The input texture is ignored: even white gives transparent black.
    EXPECT_EQ(draw(QStringLiteral("Background"), solid(Qt::white)).pixelColor(10, 10), QColor(0, 0, 0, 0));
}

TEST_F(BaseProgram, CropImgCutsTheCropRectangleOrPassesThrough)
{
    // CropImg is compiled from the shader resources before its first use; 0 means success.
    ASSERT_EQ(m_context.widget().ParseConfCreateProgram(QStringLiteral(":/Effects/Shader/"), QStringLiteral("CropImg")), 0);
    const GLuint picture = m_context.upload(quadrants(QSize(128, 64)));

    // With the default record the whole 128 x 64 picture passes, scaled onto the canvas, so the
    // quadrant colours stay in place.
    const QImage passed = draw(QStringLiteral("CropImg"), picture, 0, true);
    EXPECT_EQ(passed.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(passed.pixelColor(60, 28), QColor(Qt::yellow));

    // The canvas (64 x 32) is the crop's size: the top-right quadrant of a 128 x 64 picture.
    const QImage topRight = draw(QStringLiteral("CropImg"), picture, 0, true,
                                 {{"posX", "64"}, {"posY", "0"}, {"cropWidth", "64"}, {"cropHeight", "32"},
                                  {"oriWidth", "128"}, {"oriHeight", "64"}});
    // All four corners are green, so the canvas holds only the top-right quadrant.
    for (const QPoint& p : {QPoint(1, 1), QPoint(62, 1), QPoint(1, 30), QPoint(62, 30)})
        EXPECT_EQ(topRight.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();

    // posY 32 selects the lower half, so y counts from the top of the picture here.
    const QImage bottomLeft = draw(QStringLiteral("CropImg"), picture, 0, true,
                                   {{"posX", "0"}, {"posY", "32"}, {"cropWidth", "64"}, {"cropHeight", "32"},
                                    {"oriWidth", "128"}, {"oriHeight", "64"}});
    EXPECT_EQ(bottomLeft.pixelColor(30, 15), QColor(Qt::blue));
}

TEST_F(BaseProgram, LightRoomDefaultsReturnTheInputUnchanged)
{
    const QImage input = quadrants();
    const QImage result = draw(QStringLiteral("LightRoom"), m_context.upload(input), 0, true);
    // One point inside each quadrant must match the input exactly.
    for (const QPoint& p : {QPoint(5, 5), QPoint(60, 5), QPoint(5, 28), QPoint(60, 28)})
        EXPECT_EQ(result.pixelColor(p), input.pixelColor(p)) << p.x() << "," << p.y();

    const QColor translucent(90, 140, 200, 160);
    // A solid translucent colour keeps its channels and alpha within one unit.
    EXPECT_LE(colourDistance(draw(QStringLiteral("LightRoom"), solid(translucent)).pixelColor(4, 4), translucent), 1);
}

TEST_F(BaseProgram, LightRoomMirrorsBothWays)
{
    const QImage result =
        draw(QStringLiteral("LightRoom"), m_context.upload(quadrants()), 0, true, {{"hflip", "1"}, {"vflip", "1"}});
    // Both flips together turn the picture half round: top-left shows the former bottom-right
    // yellow, top-right the former bottom-left blue.
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(result.pixelColor(60, 28), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(60, 5), QColor(Qt::blue));
}

TEST_F(BaseProgram, LightRoomAdjustments)
{
    struct Case {
        const char* label;
        QList<QPair<QString, QString>> values;
        QColor input;
        QColor expected;
    };
    // Brightness 50 scales each channel by 1.5 (100 to 150); full desaturation of (200, 100, 0)
    // gives grey 100; half-round rotation of a solid colour leaves it unchanged.
    const Case cases[] = {
        {"transparence sets alpha", {{"transparence", "0.5"}}, QColor(100, 100, 100, 255), QColor(100, 100, 100, 128)},
        {"brightness above 0 scales", {{"brightness", "50"}}, QColor(100, 60, 20, 255), QColor(150, 90, 30, 255)},
        // 2^(50 / 50 x 0.6) = 1.5157
        {"exposure", {{"exposure", "50"}}, QColor(100, 60, 20, 255), QColor(152, 91, 30, 255)},
        {"full desaturation", {{"sat", "-100"}}, QColor(200, 100, 0, 255), QColor(100, 100, 100, 255)},
        // v = 100 x 100 / 225 / 255 = 0.1743, y = 0.3 x 0.4 + 0.59 x 0.4 + 0.11 x 0.4 = 0.4
        {"tint", {{"tint", "100"}}, QColor(102, 102, 102, 255), QColor(120, 84, 120, 255)},
        {"180 degrees", {{"angle", "180"}}, QColor(10, 20, 30, 255), QColor(10, 20, 30, 255)},
    };
    // Each case draws a solid input without `first` and samples one texel; a failure prints the
    // actual colour in hex.
    for (const Case& c : cases) {
        const QColor result = draw(QStringLiteral("LightRoom"), solid(c.input), 0, false, c.values).pixelColor(4, 4);
        EXPECT_LE(colourDistance(result, c.expected), 2)
            << c.label << ": " << result.name(QColor::HexArgb).toStdString();
    }
}

TEST_F(BaseProgram, LightRoomTemperatureKeepsLightness)
{
    const QColor input(120, 120, 120, 255);
    const QColor shifted = draw(QStringLiteral("LightRoom"), solid(input), 0, false, {{"temperature", "5000"}}).pixelColor(4, 4);
    EXPECT_NE(shifted, input);
    // HSL lightness is (min + max) / 2; the temperature shift must change the colour yet keep this
    // within 2 of the grey input's 120, with alpha still opaque.
    const int lightness = (std::min({shifted.red(), shifted.green(), shifted.blue()}) + std::max({shifted.red(), shifted.green(), shifted.blue()})) / 2;
    EXPECT_NEAR(lightness, 120, 2);
    EXPECT_EQ(shifted.alpha(), 255);
}
