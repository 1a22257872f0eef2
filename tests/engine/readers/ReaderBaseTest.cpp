/*
 * Tests the picture attributes of a reader against a real GL context from ReaderRenderFixture.
 * Setters clamp each field and write a mapped value into the reader's own copy of the LightRoom
 * program. dealImageAttributes then draws the colour pass into a pool entry, and adaptClip draws
 * the placement pass (rotation, placement, crop) onto the canvas. Results are read back with
 * entry() and judged by pixel colour. The test pictures encode where each pixel came from, so a
 * wrong flip, crop or scale shows as a wrong colour at a known spot. Some tests edit the shared
 * program table in OvGlobalContext under m_fragMutex, and either restore it or let a setter
 * rebuild it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "LogCapture.h"
#include "QuadrantPicture.h"
#include "ReaderRenderFixture.h"
#include "TestPatternReader.h"
#include "render/OvGlobalContext.h"
#include "render/STFragmentInfo.h"

// Picture attributes of a reader: setter mappings onto the program copies, the colour pass and
// the placement pass on the canvas, read back from the pool.

namespace {

float parameter(const STFragmentInfo* copy, const char* name)
{
    // The setters store their values as the parameters' default values, which is what this reads.
    // -12345 on a null copy makes a missing copy fail the comparison instead of dereferencing
    // null.
    return copy ? copy->params.value(QString::fromLatin1(name)).defaultValue.toFloat() : -12345.0f;
}

bool tableHas(const QString& program)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    // Holds m_fragMutex while reading the shared program table; a nonzero program id counts as
    // built.
    QMutexLocker lock(&global->m_fragMutex);
    return global->m_mapfraginfo.value(program).program != 0;
}

class ReaderPasses : public ReaderRenderFixture
{
protected:
    // The default 64 × 32 canvas matches the quadrants picture used by the colour tests. Readers
    // created inside a test body are not covered by this attach.
    explicit ReaderPasses(QSize canvas = QSize(64, 32))
        : ReaderRenderFixture(canvas)
    {
        attach(m_reader);
    }

    TestPatternReader m_reader{TestPatternReader::Options()};
};

QImage solidPicture(QSize size, const QColor& colour)
{
    // RGBA so that alpha survives the upload and can be read back.
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(colour);
    return picture;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Setters

TEST_F(ReaderPasses, SettersClampTheirFieldsAndMapOntoTheLightRoomCopy)
{
    struct Case {
        const char* label;
        std::function<void(ReaderBase&)> set;
        // A pointer to member lets one loop check whichever int field a case names.
        int ReaderBase::*field;
        int stored;
        const char* parameterName;
        float value;
    };
    // The expected values follow these mappings, applied after clamping to ±100 (transparence to 0
    // to 100). Transparence maps to t/100. Temperature maps to 11500 + 385·t for t ≥ 0 and 11500 +
    // 105·t below, so 50 → 30750 and −50 → 6250. Stabilization maps to 1 + s/200, so 50 → 1.25.
    // Brightness, contrast and tint pass through unclamped (300 stays 300), and saturation is
    // written as "sat".
    const Case cases[] = {
        {"transparence above 100", [](ReaderBase& r) { r.setTransparence(150); }, &ReaderBase::transparence, 100,
         "transparence", 1.0f},
        {"transparence below 0", [](ReaderBase& r) { r.setTransparence(-5); }, &ReaderBase::transparence, 0,
         "transparence", 0.0f},
        {"transparence 37", [](ReaderBase& r) { r.setTransparence(37); }, &ReaderBase::transparence, 37,
         "transparence", 0.37f},
        {"temperature 50", [](ReaderBase& r) { r.setTemperature(50); }, &ReaderBase::temperature, 50, "temperature",
         30750.0f},
        {"temperature -50", [](ReaderBase& r) { r.setTemperature(-50); }, &ReaderBase::temperature, -50,
         "temperature", 6250.0f},
        {"temperature 250", [](ReaderBase& r) { r.setTemperature(250); }, &ReaderBase::temperature, 100,
         "temperature", 50000.0f},
        {"temperature -250", [](ReaderBase& r) { r.setTemperature(-250); }, &ReaderBase::temperature, -100,
         "temperature", 1000.0f},
        {"temperature 0", [](ReaderBase& r) { r.setTemperature(0); }, &ReaderBase::temperature, 0, "temperature",
         11500.0f},
        {"stabilization 50", [](ReaderBase& r) { r.setStabilization(50); }, &ReaderBase::stabilization, 50,
         "stabilization", 1.25f},
        {"stabilization -300", [](ReaderBase& r) { r.setStabilization(-300); }, &ReaderBase::stabilization, -100,
         "stabilization", 0.5f},
        {"stabilization 300", [](ReaderBase& r) { r.setStabilization(300); }, &ReaderBase::stabilization, 100,
         "stabilization", 1.5f},
        {"brightness unchanged", [](ReaderBase& r) { r.setBrightness(-70); }, &ReaderBase::brightness, -70,
         "brightness", -70.0f},
        {"contrast unchanged", [](ReaderBase& r) { r.setContrast(300); }, &ReaderBase::contrast, 300, "contrast",
         300.0f},
        {"saturation sets sat", [](ReaderBase& r) { r.setSaturation(42); }, &ReaderBase::saturation, 42, "sat",
         42.0f},
        {"tint unchanged", [](ReaderBase& r) { r.setTint(-9); }, &ReaderBase::tint, -9, "tint", -9.0f},
    };
    for (const Case& c : cases) {
        // A fresh, unattached reader per case, so no earlier setter leaves a value behind; the
        // setters work without a widget.
        TestPatternReader reader{TestPatternReader::Options()};
        c.set(reader);
        EXPECT_EQ(reader.*(c.field), c.stored) << c.label;
        ASSERT_NE(reader.m_fraginfo, nullptr) << c.label;
        // The first setter creates the copy from the built program, so it carries a real program
        // id.
        EXPECT_NE(reader.m_fraginfo->program, 0u) << c.label;
        EXPECT_FLOAT_EQ(parameter(reader.m_fraginfo, c.parameterName), c.value) << c.label;
    }
}

TEST_F(ReaderPasses, ProgramCopyIsPrivateToTheReader)
{
    m_reader.setBrightness(33);
    // The shared LightRoom entry keeps brightness 0 after m_reader's setter.
    EXPECT_FLOAT_EQ(m_context.widget().getFragmentInfo(QStringLiteral("LightRoom")).params.value("brightness").defaultValue.toFloat(),
                    0.0f);
    TestPatternReader other{TestPatternReader::Options()};
    other.setContrast(5);
    // Another reader's copy starts from the shared defaults, not from m_reader's copy.
    EXPECT_FLOAT_EQ(parameter(other.m_fraginfo, "brightness"), 0.0f);
    EXPECT_FLOAT_EQ(parameter(m_reader.m_fraginfo, "brightness"), 33.0f);
}

TEST_F(ReaderPasses, AttributeChangedOnlyForNonDefaultColourOrOrientation)
{
    EXPECT_FALSE(m_reader.attributeChanged());
    // No setter has run yet, so there is no program copy.
    EXPECT_EQ(m_reader.m_fraginfo, nullptr);
    m_reader.setTransparence(100);
    // Transparence 100 counts as default even though the setter ran.
    EXPECT_FALSE(m_reader.attributeChanged());
    m_reader.setCropPos(10, 10);
    m_reader.setCropSize(20, 10);
    EXPECT_FALSE(m_reader.attributeChanged()) << "the crop belongs to the placement pass";
    m_reader.setBrightness(1);
    EXPECT_TRUE(m_reader.attributeChanged());
    m_reader.setBrightness(0);
    // Brightness is back at its default, but the vertical mirror alone keeps the attributes
    // changed.
    m_reader.setRotate({-20});
    EXPECT_TRUE(m_reader.attributeChanged());
}

TEST_F(ReaderPasses, RotateStepsDescribeTheWholeOrientation)
{
    struct Case {
        const char* label;
        QVector<int> steps;
        int angle;
        int hflip;
        int vflip;
    };
    // 90 adds a quarter turn and −90 takes one away, modulo 360. −10 toggles hflip and −20 toggles
    // vflip; the fields keep −10/−20, while the program gets 1/0. Other values are ignored, and
    // each call starts from no rotation. For "mixed": 90 + 90 − 90 = 90, plus one hflip and one
    // vflip.
    const Case cases[] = {
        {"five quarter turns", {90, 90, 90, 90, 90}, 90, 0, 0},
        {"one turn back", {-90}, 270, 0, 0},
        {"four turns back", {-90, -90, -90, -90}, 0, 0, 0},
        {"three turns back", {-90, -90, -90}, 90, 0, 0},
        {"horizontal mirror twice", {-10, -10}, 0, 0, 0},
        {"vertical mirror", {-20}, 0, 0, -20},
        {"other values ignored", {45, 180, 7}, 0, 0, 0},
        {"mixed", {90, -10, 90, -20, -90}, 90, -10, -20},
        {"empty list resets", {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Start each case from a non-default orientation, so that a reset actually shows.
        m_reader.setRotate({90, -10, -20}); // something to reset from
        m_reader.setRotate(c.steps);
        EXPECT_EQ(m_reader.angle, c.angle) << c.label;
        EXPECT_EQ(m_reader.hflip, c.hflip) << c.label;
        EXPECT_EQ(m_reader.vflip, c.vflip) << c.label;
        EXPECT_FLOAT_EQ(parameter(m_reader.m_fraginfo, "angle"), static_cast<float>(c.angle)) << c.label;
        EXPECT_FLOAT_EQ(parameter(m_reader.m_fraginfo, "hflip"), c.hflip != 0 ? 1.0f : 0.0f) << c.label;
        EXPECT_FLOAT_EQ(parameter(m_reader.m_fraginfo, "vflip"), c.vflip != 0 ? 1.0f : 0.0f) << c.label;
    }
}

TEST_F(ReaderPasses, PlacementNeedsBothSizes)
{
    // A size of zero or below on either side rejects the whole pair, so both stay 0.
    m_reader.SetMaxSize(0, 720);
    m_reader.SetMaxSize(1280, -1);
    EXPECT_EQ(m_reader.maxWidth, 0);
    EXPECT_EQ(m_reader.maxHeight, 0);
    m_reader.SetMaxSize(320, 180);
    m_reader.setParentPos(-5, 7);
    // Placement is the parent position with the max size: (−5, 7) and 320 × 180.
    EXPECT_EQ(m_reader.placement(), QRect(-5, 7, 320, 180));
}

TEST_F(ReaderPasses, CropSettersBuildCropImgAndSetItsParameters)
{
    {
        // Remove CropImg from the shared table so the crop setter has to build it again.
        OvGlobalContext* global = OvGlobalContext::instance();
        QMutexLocker lock(&global->m_fragMutex);
        global->m_mapfraginfo.remove(QStringLiteral("CropImg"));
    }
    m_reader.setCropPos(12, 34);
    EXPECT_TRUE(tableHas(QStringLiteral("CropImg")));
    m_reader.setCropSize(640, 360);
    EXPECT_EQ(m_reader.cropX, 12);
    EXPECT_EQ(m_reader.cropY, 34);
    EXPECT_EQ(m_reader.cropWidth, 640);
    EXPECT_EQ(m_reader.cropHeight, 360);
    EXPECT_FLOAT_EQ(parameter(m_reader.m_cropfraginfo, "posX"), 12.0f);
    EXPECT_FLOAT_EQ(parameter(m_reader.m_cropfraginfo, "posY"), 34.0f);
    EXPECT_FLOAT_EQ(parameter(m_reader.m_cropfraginfo, "cropWidth"), 640.0f);
    EXPECT_FLOAT_EQ(parameter(m_reader.m_cropfraginfo, "cropHeight"), 360.0f);
    // Crop values go only to m_cropfraginfo and never create the colour copy.
    EXPECT_EQ(m_reader.m_fraginfo, nullptr) << "a crop is no colour attribute";
}

TEST_F(ReaderPasses, BadParameterNamesOnlyLog)
{
    LogCapture log;
    // None of these calls throws or changes any attribute; each only writes a log line.
    m_reader.setFragParaValue("nosuch", 2.0f);
    m_reader.setFragParaValue(nullptr, 3.0f);
    m_reader.setCropFragParaValue("posZ", 4.0f);
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::setFragParaValue error. program: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("nosuch")));
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::setFragParaValue error. name is null. value:  3")));
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::setCropFragParaValue error. program: ")));
    EXPECT_FALSE(m_reader.attributeChanged());
}

// ---------------------------------------------------------------------------------------------
// Colour pass

TEST_F(ReaderPasses, DefaultAttributesRenderNothing)
{
    auto frame = newFrame();
    // Count the pool entries before the call, to show the call takes none.
    const int used = usedEntries();
    EXPECT_EQ(m_reader.dealImageAttributes(frame, upload(solidPicture(QSize(8, 8), Qt::red)), 1, 1), 0);
    EXPECT_EQ(frame->fbo_idx, -1);
    EXPECT_EQ(usedEntries(), used);
    // Nothing to do also means nothing to check.
    EXPECT_EQ(m_reader.dealImageAttributes(nullptr, 0, 1, 1), 0);
}

TEST_F(ReaderPasses, ColourPassRefusesBadInput)
{
    LogCapture log;
    // A non-default value makes the pass run, so its input checks apply.
    m_reader.setTransparence(50);
    EXPECT_EQ(m_reader.dealImageAttributes(nullptr, 5, 1, 1), -1);
    EXPECT_EQ(m_reader.dealImageAttributes(newFrame(), 0, 1, 1), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::dealImageAttributes error. frame is null")));
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::dealImageAttributes error. texture is 0")));

    // A field written directly, never through a setter: there is no program copy to draw with.
    TestPatternReader untouched{TestPatternReader::Options()};
    // The widget is set by hand. Writing brightness directly skips the setter that would create
    // m_fraginfo.
    untouched.m_glhiddenwidget = &m_context.widget();
    untouched.brightness = 10;
    auto frame = newFrame();
    EXPECT_EQ(untouched.dealImageAttributes(frame, upload(solidPicture(QSize(8, 8), Qt::red)), 1, 1), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::dealImageAttributes error. m_fraginfo is null")));
    // A refused pass leaves the frame without a pool entry.
    EXPECT_EQ(frame->fbo_idx, -1);
}

TEST_F(ReaderPasses, ColourPassDrawsAnUploadedPictureUprightAndReplacesAPoolPicture)
{
    m_reader.setTransparence(50);
    auto frame = newFrame();
    const GLuint uploaded = upload(quadrants(QSize(64, 32)));
    ASSERT_EQ(m_reader.dealImageAttributes(frame, uploaded, 1, 1), 0);
    ASSERT_GE(frame->fbo_idx, 0);
    QImage result = entry(frame->fbo_idx);
    // In quadrants, (8, 4) is the red top-left and (56, 28) the yellow bottom-right. Alpha 128 is
    // half of 255, and a distance of 1 allows for rounding.
    EXPECT_LE(colourDistance(result.pixelColor(8, 4), QColor(255, 0, 0, 128)), 1);
    EXPECT_LE(colourDistance(result.pixelColor(56, 28), QColor(255, 255, 0, 128)), 1);

    // Second pass on the pool picture: drawn without the upload flip, the old entry given back.
    m_reader.setTransparence(100);
    m_reader.setRotate({-10});
    const int before = frame->fbo_idx;
    const int used = usedEntries();
    m_context.widget().makeCurrent();
    ASSERT_EQ(m_reader.dealImageAttributes(frame, m_context.widget().GetTexture(before), 2, 2), 0);
    EXPECT_NE(frame->fbo_idx, before);
    EXPECT_EQ(usedEntries(), used);
    result = entry(frame->fbo_idx);
    // The horizontal mirror brings the top-right green to the top-left and the bottom-left blue to
    // the bottom-right, with no vertical swap.
    EXPECT_EQ(result.pixelColor(8, 4).rgb(), QColor(Qt::green).rgb()) << "mirrored, still upright";
    EXPECT_EQ(result.pixelColor(56, 28).rgb(), QColor(Qt::blue).rgb());
}

TEST_F(ReaderPasses, AttributesSetBeforeLightRoomIsBuiltTakeEffectOnceItIs)
{
    // As in the export process: the timeline is built before the render thread builds its
    // programs.
    OvGlobalContext* global = OvGlobalContext::instance();
    STFragmentInfo built;
    {
        QMutexLocker lock(&global->m_fragMutex);
        // take() removes LightRoom, so the setters below find no built program and log program 0.
        built = global->m_mapfraginfo.take(QStringLiteral("LightRoom"));
    }
    {
        LogCapture log;
        m_reader.setTransparence(50);
        m_reader.setRotate({-10});
        EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::setFragParaValue error. program:  0")));
    }
    {
        QMutexLocker lock(&global->m_fragMutex);
        global->m_mapfraginfo.insert(QStringLiteral("LightRoom"), built);
    }
    auto frame = newFrame();
    ASSERT_EQ(m_reader.dealImageAttributes(frame, upload(quadrants(QSize(64, 32))), 1, 1), 0);
    // Green at the top-left with alpha near 128 shows both the mirror and the 50% transparence
    // took effect once LightRoom was back.
    EXPECT_LE(colourDistance(entry(frame->fbo_idx).pixelColor(8, 4), QColor(0, 255, 0, 128)), 1);
}

TEST_F(ReaderPasses, EveryPassSeesOneConsistentSetOfAttributes)
{
    // The GUI thread flips both mirrors in one call while passes run: a pass must show the
    // picture either unmirrored or mirrored both ways, never one mirror alone.
    m_reader.setTransparence(99);
    const GLuint uploaded = upload(quadrants(QSize(64, 32)));
    std::atomic<bool> stop{false};
    // The writer thread flips between no mirror and both mirrors, each time in a single setRotate
    // call.
    std::thread gui([&] {
        bool mirrored = false;
        while (!stop) {
            m_reader.setRotate(mirrored ? QVector<int>{} : QVector<int>{-10, -20});
            mirrored = !mirrored;
        }
    });
    int torn = 0;
    int both = 0;
    // In each pass the top-left pixel shows red when unmirrored and yellow when mirrored both
    // ways. Green or blue would mean only one mirror was applied, which counts as torn.
    for (int i = 0; i < 200; ++i) {
        auto frame = newFrame();
        ASSERT_EQ(m_reader.dealImageAttributes(frame, uploaded, 1, 1), 0);
        const QColor topLeft = entry(frame->fbo_idx).pixelColor(8, 4);
        // Alpha is dropped because transparence 99 lowers it; only the colour tells the
        // orientation.
        const QColor shown = QColor(topLeft.red(), topLeft.green(), topLeft.blue());
        if (shown == QColor(Qt::yellow))
            ++both;
        else if (shown != QColor(Qt::red))
            ++torn;
    }
    stop = true;
    gui.join();
    EXPECT_EQ(torn, 0);
    // The mirrored count is only recorded, since it depends on thread timing.
    RecordProperty("mirroredPasses", both);
}

// ---------------------------------------------------------------------------------------------
// Placement pass

namespace {

class Placement : public ReaderPasses
{
protected:
    Placement()
        : ReaderPasses(QSize(1280, 720))
    {
    }

    // Draws a green picture of `picture` size and returns the canvas.
    QImage place(QSize picture)
    {
        auto frame = newFrame();
        const GLuint texture = upload(solidPicture(QSize(8, 8), Qt::green));
        EXPECT_EQ(m_reader.adaptClip(frame, texture, 1280, 720, picture.width(), picture.height(), 1, 1), 0);
        EXPECT_GE(frame->fbo_idx, 0);
        return entry(frame->fbo_idx);
    }
};

// The drawn (opaque) pixels are exactly the rectangle.
void expectRectangle(const QImage& canvas, const QRect& rect, const char* label)
{
    // Only the picture is drawn fully opaque; pixels outside it are expected to have alpha below
    // 255.
    auto drawn = [&](int x, int y) { return canvas.pixelColor(x, y).alpha() == 255; };
    // Clipping to the canvas means corners of a rectangle that spills off the canvas are checked
    // at the canvas edge.
    const QRect inside = rect.intersected(canvas.rect());
    EXPECT_TRUE(drawn(inside.left(), inside.top())) << label;
    EXPECT_TRUE(drawn(inside.right(), inside.bottom())) << label;
    EXPECT_TRUE(drawn(inside.left(), inside.bottom())) << label;
    EXPECT_TRUE(drawn(inside.right(), inside.top())) << label;
    const int midX = inside.center().x();
    const int midY = inside.center().y();
    // An outside pixel is checked only where that edge of the rectangle lies inside the canvas.
    if (rect.left() > 0) {
        EXPECT_FALSE(drawn(rect.left() - 1, midY)) << label;
    }
    if (rect.right() < canvas.width() - 1) {
        EXPECT_FALSE(drawn(rect.right() + 1, midY)) << label;
    }
    if (rect.top() > 0) {
        EXPECT_FALSE(drawn(midX, rect.top() - 1)) << label;
    }
    if (rect.bottom() < canvas.height() - 1) {
        EXPECT_FALSE(drawn(midX, rect.bottom() + 1)) << label;
    }
}

} // namespace

TEST_F(Placement, RectanglesOnTheCanvas)
{
    struct Case {
        const char* label;
        QVector<int> rotation;
        QSize maxSize;
        QPoint position;
        QSize picture;
        QRect expected; // from (x0, y0), x1 - x0 by y1 - y0
    };
    // Without placement, a picture is centred as x0 = 1280/2 − w/2, with each half truncated: 641
    // → 640 − 320 = 320. A quarter turn keeps the picture's aspect at the canvas height:
    // 720·720/1280 = 405 wide, x0 = 640 − 202 = 438. A half turn centres like no turn. A max size
    // with a position overrides both rules.
    const Case cases[] = {
        {"narrower picture centred", {}, {}, {}, {960, 720}, QRect(160, 0, 960, 720)},
        {"smaller picture centred", {}, {}, {}, {640, 360}, QRect(320, 180, 640, 360)},
        {"odd sizes truncate the halves", {}, {}, {}, {641, 361}, QRect(320, 180, 641, 361)},
        {"quarter turn keeps the aspect at its height", {90}, {}, {}, {1280, 720}, QRect(438, 0, 405, 720)},
        {"three quarter turns likewise", {-90}, {}, {}, {1280, 720}, QRect(438, 0, 405, 720)},
        {"half turn as unrotated", {90, 90}, {}, {}, {960, 720}, QRect(160, 0, 960, 720)},
        {"placed whatever the picture size", {}, {320, 180}, {100, 50}, {1920, 1080}, QRect(100, 50, 320, 180)},
        {"placed beats the rotation rule", {90}, {320, 180}, {100, 50}, {1280, 720}, QRect(100, 50, 320, 180)},
    };
    for (const Case& c : cases) {
        TestPatternReader reader{TestPatternReader::Options()};
        // This reader is not attached; it gets the widget directly, which adaptClip needs to draw.
        reader.m_glhiddenwidget = &m_context.widget();
        reader.setRotate(c.rotation);
        reader.SetMaxSize(c.maxSize.width(), c.maxSize.height());
        reader.setParentPos(c.position.x(), c.position.y());
        auto frame = newFrame();
        const GLuint texture = upload(solidPicture(QSize(8, 8), Qt::green));
        ASSERT_EQ(reader.adaptClip(frame, texture, 1280, 720, c.picture.width(), c.picture.height(), 1, 1), 0)
            << c.label;
        expectRectangle(entry(frame->fbo_idx), c.expected, c.label);
    }
}

TEST_F(Placement, PlacementPassRefusesBadInput)
{
    LogCapture log;
    // A null frame or a zero texture each makes adaptClip return -1.
    EXPECT_EQ(m_reader.adaptClip(nullptr, 3, 1280, 720, 10, 10, 1, 1), -1);
    auto frame = newFrame();
    EXPECT_EQ(m_reader.adaptClip(frame, 0, 1280, 720, 10, 10, 1, 1), -1);
    EXPECT_EQ(frame->fbo_idx, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::adaptClip error. frame is null")));
    EXPECT_TRUE(log.contains(QStringLiteral("ReaderBase::adaptClip error. texture is 0")));
}

namespace {

// A 1920 x 1080 picture whose pixels name their own position: red and green carry x and y
// modulo 256, blue the multiples of 256.
QImage positionCoded()
{
    QImage picture(1920, 1080, QImage::Format_RGBA8888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[4 * x] = static_cast<uchar>(x & 255);
            row[4 * x + 1] = static_cast<uchar>(y & 255);
            // The high bits of x and y each fit in a nibble: 1919 >> 8 = 7 and 1079 >> 8 = 4.
            row[4 * x + 2] = static_cast<uchar>(((x >> 8) << 4) | (y >> 8));
            row[4 * x + 3] = 255;
        }
    }
    return picture;
}

QPoint decodePosition(const QColor& colour)
{
    // Example: x = 1000 = 3·256 + 232 gives red 232 and a blue high nibble of 3.
    return QPoint(((colour.blue() >> 4) << 8) | colour.red(), ((colour.blue() & 15) << 8) | colour.green());
}

// 40 x 40 blocks, each of its own colour.
QImage blocks(QSize size)
{
    QImage picture(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, QColor(x / 40 * 5, y / 40 * 9, 100));
    return picture;
}

} // namespace

TEST_F(Placement, CropOfAFullHdPictureOnA720pCanvasIsInSourcePixels)
{
    m_reader.setCropPos(300, 200);
    m_reader.setCropSize(1280, 720);
    auto frame = newFrame();
    const GLuint texture = upload(positionCoded());
    // A 1280 × 720 crop on a 1280 × 720 canvas is drawn 1:1, so canvas pixel p shows source pixel
    // p + (300, 200).
    ASSERT_EQ(m_reader.adaptClip(frame, texture, 1280, 720, 1920, 1080, 1, 1), 0);
    // The crop program is told the source picture size, not the canvas size.
    EXPECT_FLOAT_EQ(parameter(m_reader.m_cropfraginfo, "oriWidth"), 1920.0f);
    EXPECT_FLOAT_EQ(parameter(m_reader.m_cropfraginfo, "oriHeight"), 1080.0f);
    const QImage canvas = entry(frame->fbo_idx);
    const QPoint samples[] = {{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {640, 360}, {17, 503}, {1000, 11}};
    for (const QPoint& p : samples)
        EXPECT_EQ(decodePosition(canvas.pixelColor(p)), p + QPoint(300, 200)) << p.x() << "," << p.y();
}

TEST_F(Placement, CropOfAPoolPictureUsesTheSameSourcePixels)
{
    // Colour attributes first draw the picture over the canvas; the crop still names pixels of
    // the decoded 1920 x 1080 picture.
    m_reader.setTransparence(99);
    m_reader.setCropPos(300, 200);
    m_reader.setCropSize(1280, 720);
    auto frame = newFrame();
    ASSERT_EQ(m_reader.dealImageAttributes(frame, upload(blocks(QSize(1920, 1080))), 1, 1), 0);
    m_context.widget().makeCurrent();
    // The sizes passed are still the decoded 1920 × 1080, even though the texture is now the pool
    // entry.
    ASSERT_EQ(m_reader.adaptClip(frame, m_context.widget().GetTexture(frame->fbo_idx), 1280, 720, 1920, 1080, 1, 1),
              0);
    const QImage canvas = entry(frame->fbo_idx);
    for (const QPoint& block : {QPoint(8, 5), QPoint(38, 22), QPoint(20, 12), QPoint(10, 21)}) {
        // Sample block centres, 20 px from each block edge, so filtering sees only one colour.
        // Block (8, 5) sits at source (340, 220), which is canvas (40, 20).
        const QPoint source(block.x() * 40 + 20, block.y() * 40 + 20);
        const QColor shown = canvas.pixelColor(source - QPoint(300, 200));
        // blocks() colours a block by x/40·5 and y/40·9, with blue 100.
        EXPECT_EQ(QColor(shown.red(), shown.green(), shown.blue()), QColor(block.x() * 5, block.y() * 9, 100))
            << block.x() << "," << block.y();
    }
}

TEST_F(Placement, ACropSmallerThanTheCanvasShowsOnlyTheCroppedPartFittedAndCentred)
{
    // The left half of a 1920 x 1080 picture (960 x 1080) fits a 1280 x 720 canvas as 640 x 720
    // from x 320; every canvas pixel of that rectangle shows a source pixel 1.5 times as far.
    struct Case {
        const char* label;
        QRect crop;
        QRect placed; // empty: not placed
        QRect expected;
    };
    // Left half: scale 720/1080 gives 640 × 720 at x0 = 640 − 320. Wide strip: 1280/1600 = 0.8
    // gives 1280 × 160 at y0 = 360 − 80 = 280. A placed box overrides the fit, and the crop is
    // stretched into 320 × 180.
    const Case cases[] = {
        {"left half", QRect(0, 0, 960, 1080), QRect(), QRect(320, 0, 640, 720)},
        {"wide strip", QRect(100, 500, 1600, 200), QRect(), QRect(0, 280, 1280, 160)},
        {"right half into a placed box", QRect(960, 0, 960, 1080), QRect(100, 50, 320, 180), QRect(100, 50, 320, 180)},
    };
    for (const Case& c : cases) {
        TestPatternReader reader{TestPatternReader::Options()};
        attach(reader);
        if (!c.placed.isEmpty()) {
            reader.SetMaxSize(c.placed.width(), c.placed.height());
            reader.setParentPos(c.placed.x(), c.placed.y());
        }
        reader.setCropPos(c.crop.x(), c.crop.y());
        reader.setCropSize(c.crop.width(), c.crop.height());
        auto frame = newFrame();
        ASSERT_EQ(reader.adaptClip(frame, upload(positionCoded()), 1280, 720, 1920, 1080, 1, 1), 0) << c.label;
        const QImage canvas = entry(frame->fbo_idx);
        expectRectangle(canvas, c.expected, c.label);

        // Source pixels per canvas pixel: 960/640 = 1.5 for the left half.
        const double scaleX = double(c.crop.width()) / c.expected.width();
        const double scaleY = double(c.crop.height()) / c.expected.height();
        // Away from the code's wrap-arounds, so filtering between neighbours stays readable.
        const QPointF fractions[] = {{0.1, 0.1}, {0.37, 0.81}, {0.83, 0.29}, {0.6, 0.55}};
        for (const QPointF& f : fractions) {
            const QPoint at(c.expected.x() + int(f.x() * c.expected.width()),
                            c.expected.y() + int(f.y() * c.expected.height()));
            // The source point under a canvas pixel's centre, hence the +0.5. The tolerance of
            // scale + 1 allows for filtering between neighbouring source pixels.
            const QPointF source(c.crop.x() + (at.x() - c.expected.x() + 0.5) * scaleX,
                                 c.crop.y() + (at.y() - c.expected.y() + 0.5) * scaleY);
            const QPoint shown = decodePosition(canvas.pixelColor(at));
            EXPECT_NEAR(shown.x(), source.x(), scaleX + 1) << c.label << " at " << at.x() << "," << at.y();
            EXPECT_NEAR(shown.y(), source.y(), scaleY + 1) << c.label << " at " << at.x() << "," << at.y();
        }
    }
}
