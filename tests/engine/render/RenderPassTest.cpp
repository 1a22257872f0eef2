/*
 * Tests single render passes through GLHiddenWidget. Each test gets a canvas from RenderContext,
 * usually loads a small fragment program written to disk by the local program helper, and draws an
 * input texture into a pool entry. It then reads the entry back and samples pixels. The tests
 * cover vertical orientation, how input, second input and fixed pictures map to texture units, the
 * uniforms set for time, resolution, parameters and neighbour offsets, vertex positions in canvas
 * pixels, and the return codes and log lines of failed passes. They also cover the ten-unit limit
 * and how fixed pictures are uploaded once and freed with their program.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "RenderContext.h"

// Render passes: orientation, texture units, uniforms, vertex positions and failures.

namespace {

// Top half red, bottom half blue, stored top row first.
QImage topRedBottomBlue(QSize size = QSize(64, 32))
{
    // The picture is filled blue, then rows 0 to height / 2 - 1 are painted red; at 64 x 32 that
    // makes rows 0 to 15 red and 16 to 31 blue.
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, Qt::red);
    return picture;
}

QString program(RenderContext& context, const QString& stem, const QString& source, const QString& extra = QString(),
                const QList<QPair<QString, QImage>>& textures = {})
{
    // Each call takes a fresh program name, so programs written by different tests never collide.
    const QString name = uniqueProgramName(stem);
    // The description names the shader file and appends any extra JSON fields, such as TEXTURES or
    // PARAMS, after it.
    const QString description = QStringLiteral("{\"SHADER\":\"%1.frag\"%2}").arg(name, extra);
    const QString dir = context.writeProgram(name, description, source, textures);
    // A parse failure is reported with the stem but the name is still returned, so the test fails
    // at this point rather than at a later draw.
    EXPECT_EQ(context.widget().ParseConfCreateProgram(dir, name), 0) << stem.toStdString();
    return name;
}

QImage solid(const QColor& colour, QSize size = QSize(4, 4))
{
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(colour);
    return picture;
}

} // namespace

TEST(RenderPass, FirstFlagShowsAnUploadedPictureUpright)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const GLuint uploaded = context.upload(topRedBottomBlue());

    // With the last flag set, an uploaded picture stored top row first comes out upright: red at
    // the top, blue at the bottom.
    const int upright = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, uploaded, 1, 1, 0, true, true);
    ASSERT_GE(upright, 0);
    QImage result = context.readEntry(upright);
    EXPECT_EQ(result.pixelColor(10, 2), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(10, 29), QColor(Qt::blue));

    // With the flag clear, the same upload comes out upside down.
    const int mirrored = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, uploaded, 1, 1, 0, true, false);
    result = context.readEntry(mirrored);
    EXPECT_EQ(result.pixelColor(10, 2), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(10, 29), QColor(Qt::red));

    // A pool picture is drawn upright with the flag clear.
    const int copy = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, widget.GetTexture(upright),
                                                          1, 1, 0, true, false);
    result = context.readEntry(copy);
    EXPECT_EQ(result.pixelColor(10, 2), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(10, 29), QColor(Qt::blue));
}

TEST(RenderPass, SecondInputShiftsTheFixedPicturesByOneUnit)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    // One fixed picture, at INDEX 0 of the program's TEXTURES list.
    const QString fixed = QStringLiteral(",\"TEXTURES\":[{\"INDEX\":0,\"FILE\":\"green.png\",\"TYPE\":\"image\"}]");
    const QList<QPair<QString, QImage>> green = {{QStringLiteral("green.png"), solid(Qt::green)}};
    const QString unit1 = program(context, QStringLiteral("Unit1"),
                                  QStringLiteral("uniform sampler2D mSample1; varying vec2 textureCoord;\n"
                                                 "void main() { gl_FragColor = texture2D(mSample1, textureCoord); }\n"),
                                  fixed, green);
    const QString unit2 = program(context, QStringLiteral("Unit2"),
                                  QStringLiteral("uniform sampler2D mSample2; varying vec2 textureCoord;\n"
                                                 "void main() { gl_FragColor = texture2D(mSample2, textureCoord); }\n"),
                                  fixed, green);
    const GLuint red = context.uploadSolid(Qt::red);
    const GLuint blue = context.uploadSolid(Qt::blue);

    struct Case {
        const char* label;
        QString program;
        GLuint second;
        QColor expected;
    };
    // Unit 0 always holds the input. With no second input, the fixed picture sits on unit 1; a
    // second input takes unit 1 and moves the fixed picture to unit 2.
    const Case cases[] = {
        {"fixed picture on unit 1 without a second input", unit1, 0, Qt::green},
        {"second input on unit 1", unit1, blue, Qt::blue},
        {"fixed picture moved to unit 2", unit2, blue, Qt::green},
    };
    for (const Case& c : cases) {
        const int idx = widget.fragRenderForOtherThreadAgain(c.program, nullptr, 0, red, 1, 1, c.second, true, false);
        ASSERT_GE(idx, 0) << c.label;
        EXPECT_EQ(context.readEntry(idx).pixelColor(30, 15), c.expected) << c.label;
        // Each entry is given back so the next case draws into a fresh one.
        widget.resetFboUsed(idx);
    }
}

TEST(RenderPass, SetsTimeResolutionParameterAndOffsetUniforms)
{
    RenderContext context(QSize(64, 32));
    GLHiddenWidget& widget = context.widget();
    const QString name = program(
        context, QStringLiteral("Uniforms"),
        QStringLiteral("uniform float u_global_time; uniform float u_total_time; uniform vec2 u_resolution;\n"
                       "uniform float u_level; uniform int u_steps; uniform vec2 u_offset[9];\n"
                       "uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                       "void main() {\n"
                       "  if (gl_FragCoord.x < 16.0)\n"
                       "    gl_FragColor = vec4(u_global_time / u_total_time, u_resolution.x / 255.0,\n"
                       "                        u_resolution.y / 255.0, 1.0);\n"
                       "  else if (gl_FragCoord.x < 32.0)\n"
                       "    gl_FragColor = vec4(u_level, float(u_steps) / 255.0, 0.0, 1.0);\n"
                       "  else\n"
                       "    gl_FragColor = vec4(u_offset[5].x, u_offset[7].y, -u_offset[0].x, 1.0)\n"
                       "                   + 0.0 * texture2D(mSample0, textureCoord);\n"
                       "}\n"),
        QStringLiteral(",\"PARAMS\":[{\"NAME\":\"level\",\"TYPE\":\"float\",\"DEFAULT\":0.5},"
                       "{\"NAME\":\"steps\",\"TYPE\":\"int\",\"DEFAULT\":7}]"));

    // Offsets are neighbour steps of the input picture, 4 x 2 here.
    const GLuint input = context.uploadSolid(Qt::white, QSize(4, 2));
    STFragmentInfo info = widget.getFragmentInfo(name);
    // The copy of the record gets steps = 100 instead of the default 7; the program's stored
    // record is left as it is.
    ASSERT_EQ(assignFragInfo(info, QStringLiteral("steps"), QStringLiteral("100"), QStringLiteral("int")), 0);
    const int idx = widget.fragRenderForOtherThreadAgain(name, info, nullptr, 0, input, 1.0f, 4.0f, 0, true, false);
    ASSERT_GE(idx, 0);
    const QImage result = context.readEntry(idx);
    // Red is 1.0 / 4.0 = 0.25, read as 64. Green and blue are the canvas size over 255, so 64 and
    // 32.
    EXPECT_LE(colourDistance(result.pixelColor(5, 5), QColor(64, 64, 32, 255)), 1);
    // level keeps its 0.5 default, read as 128, and steps gives 100 / 255 of full, read as 100.
    EXPECT_LE(colourDistance(result.pixelColor(20, 5), QColor(128, 100, 0, 255)), 1);
    // Offset 5 is one input pixel right, 1 / 4 = 0.25, read as 64. Offset 7 is one pixel down, 1 /
    // 2 = 0.5, read as 128. Offset 0 has x of -0.25, so its negation also reads as 64.
    EXPECT_LE(colourDistance(result.pixelColor(50, 5), QColor(64, 128, 64, 255)), 1);
}

TEST(RenderPass, VertexPositionsAreCanvasPixelsFromTheTopLeft)
{
    RenderContext context(QSize(64, 32));
    GLHiddenWidget& widget = context.widget();
    // Clear a fresh entry, then draw red into its top-left 32 x 16 quarter only.
    STFboInfo* target = widget.getNewFboInfo();
    // Drawing the black texture over the whole entry first leaves it transparent black, so only
    // the quarter drawn next can hold red.
    widget.baseFragRenderForAllThreadAgain(QStringLiteral("Basic"), nullptr, 0, widget.blackTexture(), 1, 1, 0, target, false);
    // Two triangles spanning x 0 to 32 and y 0 to 16 in canvas pixels from the top left, the
    // top-left quarter of the 64 x 32 canvas.
    float quarter[12] = {0, 16, 32, 16, 0, 0, 0, 0, 32, 16, 32, 0};
    // Drawing into a given entry returns that entry's index rather than taking a new one.
    EXPECT_EQ(widget.baseFragRenderForAllThreadAgain(QStringLiteral("Basic"), quarter, sizeof(quarter),
                                                     context.uploadSolid(Qt::red), 1, 1, 0, target, false),
              target->index);
    const QImage result = context.readEntry(target->index);
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(40, 5), QColor(0, 0, 0, 0));
    EXPECT_EQ(result.pixelColor(5, 25), QColor(0, 0, 0, 0));
}

TEST(RenderPass, FailuresReturnTheirCodesAndGiveTheEntryBack)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const GLuint red = context.uploadSolid(Qt::red);
    LogCapture log;

    // Texture 0 is refused with -1 and a log line, and no pool entry is left in use.
    EXPECT_EQ(widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, 0, 1, 1, 0, true, false), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::baseFragRenderForAllThreadAgain error texture:  0")));
    EXPECT_EQ(context.usedEntries(), 0);

    EXPECT_EQ(widget.fragRenderForOtherThreadAgain(QStringLiteral("NoSuchProgram"), nullptr, 0, red, 1, 1, 0, true, false), -1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "GLHiddenWidget::baseFragRenderForAllThreadAgain error. no such effect:  \"NoSuchProgram\"")));

    const STFragmentInfo unknown = widget.getFragmentInfo(QStringLiteral("NoSuchProgram"));
    // The overload taking a record checks the program itself and returns -2 for an unknown name,
    // again leaving no entry in use.
    EXPECT_EQ(widget.fragRenderForOtherThreadAgain(QStringLiteral("NoSuchProgram"), unknown, nullptr, 0, red, 1, 1, 0,
                                                   true, false),
              -2);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "GLHiddenWidget::fragRenderForOtherThread error program is not program  effectname: \"NoSuchProgram\"")));
    EXPECT_EQ(context.usedEntries(), 0);

    widget.glw = 0;
    // A zero canvas width stops the pass with -1 and logs both sizes; the width is then set back
    // to 64.
    EXPECT_EQ(widget.baseFragRenderForAllThreadAgain(QStringLiteral("Basic"), nullptr, 0, red, 1, 1, 0, nullptr, false), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::baseFragRenderForAllThreadAgain error glw:  0  glh:  32")));
    widget.glw = 64;
}

TEST(RenderPass, UnknownParameterTypeIsLoggedButDrawn)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const QString name = program(context, QStringLiteral("OddType"),
                                 QStringLiteral("uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                                                "void main() { gl_FragColor = texture2D(mSample0, textureCoord); }\n"),
                                 QStringLiteral(",\"PARAMS\":[{\"NAME\":\"x\",\"TYPE\":\"double\",\"DEFAULT\":1}]"));
    LogCapture log;
    // The parameter of unknown type is logged when uniforms are set, but the pass still draws.
    const int idx = widget.fragRenderForOtherThreadAgain(name, nullptr, 0, context.uploadSolid(Qt::red), 1, 1, 0, true, false);
    ASSERT_GE(idx, 0);
    EXPECT_EQ(context.readEntry(idx).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::UniformAllParament error type:  \"double\"")));
}

TEST(RenderPass, AtMostTenTextureUnitsAreBound)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    QStringList entries;
    QList<QPair<QString, QImage>> pictures;
    // Eleven fixed pictures, picture i filled with red i * 20.
    for (int i = 0; i < 11; ++i) {
        entries << QStringLiteral("{\"INDEX\":%1,\"FILE\":\"p%1.png\",\"TYPE\":\"image\"}").arg(i);
        pictures << qMakePair(QStringLiteral("p%1.png").arg(i), solid(QColor(i * 20, 0, 0)));
    }
    // Unit 9 holds the ninth fixed picture (p8) with one input picture.
    const QString name = program(context, QStringLiteral("Units"),
                                 QStringLiteral("uniform sampler2D mSample9; varying vec2 textureCoord;\n"
                                                "void main() { gl_FragColor = texture2D(mSample9, textureCoord); }\n"),
                                 QStringLiteral(",\"TEXTURES\":[%1]").arg(entries.join(',')), pictures);
    LogCapture log;
    const int idx = widget.fragRenderForOtherThreadAgain(name, nullptr, 0, context.uploadSolid(Qt::white), 1, 1, 0, true, false);
    ASSERT_GE(idx, 0);
    // Unit 0 takes the input, so only units 1 to 9 are left for p0 to p8; p9 and p10 are dropped
    // and the count stops at 10.
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::LoadUniformAllTexture error. textureCnt:  10  MAX_TEXTURES_CNT:  10")));
    EXPECT_EQ(widget.textureCnt, 10);
    // Unit 9 holds p8, whose red is 8 * 20 = 160.
    EXPECT_EQ(context.readEntry(idx).pixelColor(3, 3), QColor(160, 0, 0));
}

TEST(RenderPass, FixedPicturesAreUploadedOncePerProgramAndFreedWithIt)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const QString name = program(context, QStringLiteral("Cached"),
                                 QStringLiteral("uniform sampler2D mSample1; varying vec2 textureCoord;\n"
                                                "void main() { gl_FragColor = texture2D(mSample1, textureCoord); }\n"),
                                 QStringLiteral(",\"TEXTURES\":[{\"INDEX\":0,\"FILE\":\"green.png\",\"TYPE\":\"image\"}]"),
                                 {{QStringLiteral("green.png"), solid(Qt::green)}});
    const GLuint input = context.uploadSolid(Qt::red);

    const int first = widget.fragRenderForOtherThreadAgain(name, nullptr, 0, input, 1, 1, 0, true, false);
    // After the first pass, unit 1 holds the fixed picture's texture; later passes must reuse this
    // id rather than upload again.
    const GLuint fixed = widget.textures[1];
    const int second = widget.fragRenderForOtherThreadAgain(name, nullptr, 0, input, 1, 1, 0, true, false);
    EXPECT_EQ(widget.textures[1], fixed);
    EXPECT_TRUE(glIsTexture(fixed));
    EXPECT_EQ(context.readEntry(first).pixelColor(3, 3), QColor(Qt::green));
    EXPECT_EQ(context.readEntry(second).pixelColor(3, 3), QColor(Qt::green));

    // A copy of the record (as an effect keeps) shares the same upload.
    STFragmentInfo copy = widget.getFragmentInfo(name);
    // A copied record uses the same upload, so unit 1 keeps the same id.
    widget.fragRenderForOtherThreadAgain(name, copy, nullptr, 0, input, 1, 1, 0, true, false);
    EXPECT_EQ(widget.textures[1], fixed);

    ASSERT_EQ(widget.RMEffectProgram(name), 0);
    // Removing the program deletes the fixed picture's texture with it.
    EXPECT_FALSE(glIsTexture(fixed));
}
