/*
 * Drives OvObject's effect handling against a real GL context from RenderContext. build writes a
 * program description and source and registers the program in OvGlobalContext's shared map, and
 * AddEffect looks an id up in the catalogue and takes a reference on its program. DealRealEffects
 * then renders each active effect as a pass over a Frame's pool entry, and shown reads one pixel
 * of the result back. Probe shaders write uniforms into colour channels, so each channel reports a
 * time, a length or a pass order. The global map outlives each test, so build first clears any
 * entry of the same name.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGLFormat>

#include <memory>

#include "RenderContext.h"
#include "LogCapture.h"
#include "model/Frame.h"
#include "render/GLDisplayWidget.h"
#include "render/OvGlobalContext.h"
#include "render/OvObject.h"

// The effect host: adding and removing effects with their program references, the order and
// time windows in which they run, read back through probe programs.

namespace {

// Shows the pass's time and length: red = u_global_time / 255, green = u_total_time / 255.
const char* const kTimeProbe = "uniform float u_global_time; uniform float u_total_time;\n"
                               "void main() { gl_FragColor = vec4(u_global_time / 255.0, u_total_time / 255.0, "
                               "0.0, 1.0); }\n";

// A motion probe: as the time probe, with the direction parameter in blue.
const char* const kMotionProbe = "uniform float u_global_time; uniform float u_total_time; uniform int u_id;\n"
                                 "void main() { gl_FragColor = vec4(u_global_time / 255.0, u_total_time / 255.0, "
                                 "float(u_id) / 255.0, 1.0); }\n";

// Copies its input unchanged, so the picture's content and orientation come through a pass as they
// went in.
const char* const kIdentity = "uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                              "void main() { gl_FragColor = texture2D(mSample0, textureCoord); }\n";

// Shifts the input's colour one channel on and puts its own mark in blue, so after three
// passes the picture names them in the order they ran.
QString shiftProgram(int mark)
{
    // Each pass writes (input green, input blue, mark). Starting from black with passes marked 30,
    // 20 and 10, the colour goes (0,0,30), then (0,30,20), then (30,20,10): red ends up holding
    // the first pass's mark, green the second's and blue the last's.
    return QStringLiteral("uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                          "void main() { vec4 c = texture2D(mSample0, textureCoord);\n"
                          "  gl_FragColor = vec4(c.g, c.b, %1.0 / 255.0, 1.0); }\n")
        .arg(mark);
}

class EffectHost : public ::testing::Test
{
protected:
    // m_format and m_context are declared before m_display, so both are already built when
    // m_display is initialised from them.
    EffectHost()
        : m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
    {
        // The context widget is made current so the GL work done while setting up and running the
        // host lands in this context.
        m_context.widget().makeCurrent();
        m_host.m_glwidget = m_display.get();
        m_host.m_glhiddenwidget = &m_context.widget();
    }

    // Builds program `name` afresh (one reference, held by the test) as the catalogue's effects
    // would find it; an earlier test of this process may have left one of that name.
    void build(const QString& name, const QString& source, const QString& params = QString())
    {
        {
            // The entry is removed under m_fragMutex, the same lock references() takes, and it is
            // released before the program is rebuilt.
            OvGlobalContext* global = OvGlobalContext::instance();
            QMutexLocker lock(&global->m_fragMutex);
            global->m_mapfraginfo.remove(name);
        }
        // For name "Aibao" with no params this gives {"SHADER":"Aibao.frag","PARAMS":[]}.
        const QString description =
            QStringLiteral("{\"SHADER\":\"%1.frag\",\"PARAMS\":[%2]}").arg(name, params);
        m_context.widget().makeCurrent();
        // 0 means the program was built and registered.
        ASSERT_EQ(m_context.widget().ParseConfCreateProgram(m_context.writeProgram(name, description, source), name),
                  0);
    }

    void buildMotion()
    {
        // The five parameters are declared with defaults, but the probe reads only u_id.
        build(QStringLiteral("Motion"), QString::fromLatin1(kMotionProbe),
              QStringLiteral("{\"NAME\":\"id\",\"TYPE\":\"int\",\"DEFAULT\":0},"
                             "{\"NAME\":\"pos_x\",\"TYPE\":\"float\",\"DEFAULT\":0.0},"
                             "{\"NAME\":\"pos_y\",\"TYPE\":\"float\",\"DEFAULT\":0.0},"
                             "{\"NAME\":\"width\",\"TYPE\":\"float\",\"DEFAULT\":0.0},"
                             "{\"NAME\":\"height\",\"TYPE\":\"float\",\"DEFAULT\":0.0}"));
    }

    int references(const QString& program)
    {
        OvGlobalContext* global = OvGlobalContext::instance();
        QMutexLocker lock(&global->m_fragMutex);
        // An absent program reads as -1, keeping "deleted" apart from an entry whose count has
        // dropped to 0.
        return global->m_mapfraginfo.contains(program) ? global->m_mapfraginfo.value(program).refcnt : -1;
    }

    // A frame whose picture is still the uploaded texture (no pool entry).
    std::shared_ptr<Frame> uploadedFrame(GLuint& texture, const QImage& picture)
    {
        // Frame's pool index is not set here; the texture returned through `texture` must be
        // passed to run for the first pass to read it.
        m_context.widget().makeCurrent();
        texture = m_context.upload(picture);
        return std::make_shared<Frame>(1, m_display.get());
    }

    // A frame with a black picture in the pool.
    std::shared_ptr<Frame> pooledFrame()
    {
        // The black picture is rendered through the "Basic" program into a pool entry, whose index
        // becomes the frame's. EXPECT is used because a fatal ASSERT cannot sit in a function that
        // returns a value.
        auto frame = std::make_shared<Frame>(1, m_display.get());
        m_context.widget().makeCurrent();
        const GLuint black = m_context.uploadSolid(QColor(0, 0, 0, 255));
        frame->SetFboIdx(m_context.widget().fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, black,
                                                                          1, 1, 0, true, true));
        EXPECT_GE(frame->fbo_idx, 0);
        return frame;
    }

    QColor shown(const Frame& frame)
    {
        m_context.widget().makeCurrent();
        // The pixel at (10, 10) stands for the whole entry, since the probes paint a uniform
        // colour.
        return m_context.readEntry(frame.fbo_idx).pixelColor(10, 10);
    }

    int run(const std::shared_ptr<Frame>& frame, int number, float hostDuration, float fps, GLuint texture = 0)
    {
        // `number` is the frame number; `hostDuration` is in seconds.
        return m_host.DealRealEffects(frame, texture, number, hostDuration, fps);
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    // The fixture's own host, wired to the display and hidden widgets in the constructor; the
    // table-driven tests build their own hosts instead.
    OvObject m_host;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Order

TEST(CompareEffectsOrder, ByCodeThenPositionStrictly)
{
    // Effects are ordered by code first and by position only when codes are equal. Equal effects
    // compare false both ways, as a strict ordering needs.
    auto effect = [](int code, float position) {
        STRunningEffectInfo info;
        info.code = code;
        info.m_position = position;
        return info;
    };
    const CompareEffects before;
    EXPECT_TRUE(before(effect(0, 9.0f), effect(3, 0.0f)));
    EXPECT_FALSE(before(effect(3, 0.0f), effect(0, 9.0f)));
    EXPECT_TRUE(before(effect(2, 1.0f), effect(2, 1.5f)));
    EXPECT_FALSE(before(effect(2, 1.5f), effect(2, 1.0f)));
    EXPECT_FALSE(before(effect(2, 1.0f), effect(2, 1.0f))) << "equal effects are not ordered";
}

TEST_F(EffectHost, EffectsRunByCodeThenPositionThenAddingOrder)
{
    build(QStringLiteral("BW_Noise"), shiftProgram(10));
    build(QStringLiteral("FuzzyImg"), shiftProgram(20));
    build(QStringLiteral("Oldvideo"), shiftProgram(30));

    struct Case {
        const char* label;
        QList<QPair<int, float>> codeAndPosition; // for Filter018, Filter025, Filter035
        QColor expected; // marks in the order the passes ran
    };
    // In the first case the codes 10, 3 and 0 make the program marked 30 run first, then the one
    // marked 20, then the one marked 10, giving (30, 20, 10). In the third case the code-0 effect
    // runs first, and the two tied code-1 effects follow in the order they were added, giving (30,
    // 10, 20).
    const Case cases[] = {
        {"codes 10, 3, 0 run as 0, 3, 10", {{10, 0.0f}, {3, 0.0f}, {0, 0.0f}}, QColor(30, 20, 10)},
        {"equal codes by position", {{5, 2.0f}, {5, 1.0f}, {5, 0.5f}}, QColor(30, 20, 10)},
        {"equal codes and positions keep their order", {{1, 0.0f}, {1, 0.0f}, {0, 5.0f}}, QColor(30, 10, 20)},
    };
    const QString ids[] = {QStringLiteral("Filter018"), QStringLiteral("Filter025"), QStringLiteral("Filter035")};
    for (const Case& c : cases) {
        // A fresh host for each case keeps the effects of earlier cases out of this one.
        OvObject host;
        host.m_glwidget = m_display.get();
        host.m_glhiddenwidget = &m_context.widget();
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(host.AddEffect(ids[i], QStringLiteral("guid%1").arg(i), c.codeAndPosition[i].first,
                                     QStringLiteral("probe"), c.codeAndPosition[i].second, -1.0f, 0),
                      0)
                << c.label;
        auto frame = pooledFrame();
        ASSERT_EQ(host.DealRealEffects(frame, 0, 1, 0.0f, 25.0f), 0) << c.label;
        const QColor result = shown(*frame);
        // Alpha is dropped, since only the three marks are compared.
        EXPECT_EQ(QColor(result.red(), result.green(), result.blue()), c.expected) << c.label;
    }
}

// ---------------------------------------------------------------------------------------------
// Time windows

TEST_F(EffectHost, ActiveWindowsAndProgress)
{
    build(QStringLiteral("Aibao"), QString::fromLatin1(kTimeProbe));
    buildMotion();
    struct Case {
        const char* label;
        const char* id;
        float position;
        float duration;
        float hostDuration;
        float fps;
        int number;
        bool drawn;
        int time;
        int total;
    };
    // With position 2 s, duration 1 s and 25 fps, the effect is active for frames 51 to 75. Red
    // counts 1 to 25 and green holds the length, 25. Duration -1 runs to the host's end: 10 s x 20
    // fps = 200 frames. Position 0.075 s at 20 fps is 1.5 frames, which rounds to 2, so frame 3 is
    // the first active frame. A host with no duration always reports time 1 and length 1.
    const Case cases[] = {
        {"before a window at 2 s", "Filter004", 2.0f, 1.0f, 10.0f, 25.0f, 50, false, 0, 0},
        {"its first frame", "Filter004", 2.0f, 1.0f, 10.0f, 25.0f, 51, true, 1, 25},
        {"its last frame", "Filter004", 2.0f, 1.0f, 10.0f, 25.0f, 75, true, 25, 25},
        {"after it", "Filter004", 2.0f, 1.0f, 10.0f, 25.0f, 76, false, 0, 0},
        {"to the end of the host, first", "Filter004", 0.0f, -1.0f, 10.0f, 20.0f, 1, true, 1, 200},
        {"to the end of the host, last", "Filter004", 0.0f, -1.0f, 10.0f, 20.0f, 200, true, 200, 200},
        {"past the end of the host", "Filter004", 0.0f, -1.0f, 10.0f, 20.0f, 201, false, 0, 0},
        {"duration 0 is never active", "Filter004", 3.0f, 0.0f, 10.0f, 20.0f, 61, false, 0, 0},
        {"half a frame rounds away from zero", "Filter004", 0.075f, 1.0f, 10.0f, 20.0f, 3, true, 1, 20},
        {"host without duration, frame 1", "Filter004", 4.0f, 1.0f, 0.0f, 20.0f, 1, true, 1, 1},
        {"host without duration, frame 1000", "Filter004", 4.0f, 1.0f, 0.0f, 0.0f, 1000, true, 1, 1},
        {"motion, first frame", "Motion050", 0.0f, 3.0f, 10.0f, 20.0f, 1, true, 0, 60},
        {"motion, last frame", "Motion050", 0.0f, 3.0f, 10.0f, 20.0f, 60, true, 59, 60},
        {"motion, after its window", "Motion050", 0.0f, 3.0f, 10.0f, 20.0f, 61, false, 0, 0},
        {"motion on a reader", "Motion050", 0.0f, 3.0f, 0.0f, 0.0f, 7, true, 0, 1},
    };
    // Motion cases count time from 0: frame 1 reads 0 and frame 60 reads 59 over a 3 s x 20 fps =
    // 60 frame window. On a reader, where host duration and fps are both 0, the probe reads time 0
    // and length 1.
    for (const Case& c : cases) {
        OvObject host;
        host.m_glwidget = m_display.get();
        host.m_glhiddenwidget = &m_context.widget();
        ASSERT_EQ(host.AddEffect(QString::fromLatin1(c.id), QStringLiteral("g"), 0, QStringLiteral("probe"),
                                 c.position, c.duration, 0),
                  0)
            << c.label;
        auto frame = pooledFrame();
        // A pass that runs replaces the frame's pool index, so an unchanged index means the effect
        // was skipped.
        const int before = frame->fbo_idx;
        ASSERT_EQ(host.DealRealEffects(frame, 0, c.number, c.hostDuration, c.fps), 0) << c.label;
        if (!c.drawn) {
            EXPECT_EQ(frame->fbo_idx, before) << c.label;
            continue;
        }
        ASSERT_NE(frame->fbo_idx, before) << c.label;
        const QColor result = shown(*frame);
        EXPECT_EQ(result.red(), c.time) << c.label;
        EXPECT_EQ(result.green(), c.total) << c.label;
    }
}

TEST_F(EffectHost, MotionTakesItsDirectionFromTheId)
{
    buildMotion();
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Motion063"), QStringLiteral("zoom"), 1, QStringLiteral("Zoom in"), 0.0f,
                               3.0f, 0),
              0);
    auto frame = pooledFrame();
    ASSERT_EQ(run(frame, 1, 0.0f, 20.0f), 0);
    // The blue channel is expected to carry 63, the number in the id "Motion063".
    EXPECT_EQ(shown(*frame).blue(), 63);
}

TEST_F(EffectHost, FirstPassDrawsTheUploadedPictureUprightAndLaterOnesThePool)
{
    build(QStringLiteral("Rainbow1"), QString::fromLatin1(kIdentity));
    build(QStringLiteral("Rainbow2"), QString::fromLatin1(kIdentity));
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter037"), QStringLiteral("a"), 0, QStringLiteral("one"), 0, -1, 0), 0);
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter038"), QStringLiteral("b"), 1, QStringLiteral("two"), 0, -1, 0), 0);
    // The picture is 64 x 32 with the top 16 rows red and the rest blue, so reading row 2 and row
    // 29 shows whether rows kept their order.
    QImage picture(64, 32, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixelColor(x, y, Qt::red);
    GLuint texture = 0;
    auto frame = uploadedFrame(texture, picture);
    ASSERT_EQ(run(frame, 1, 0.0f, 0.0f, texture), 0);
    ASSERT_GE(frame->fbo_idx, 0);
    m_context.widget().makeCurrent();
    const QImage result = m_context.readEntry(frame->fbo_idx);
    EXPECT_EQ(result.pixelColor(10, 2), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(10, 29), QColor(Qt::blue));
    // After two passes only one pool entry is in use.
    EXPECT_EQ(m_context.usedEntries(), 1) << "each pass gave the previous entry back";
}

TEST_F(EffectHost, AFailedPassLeavesThePictureAndTheNextEffectStillRuns)
{
    build(QStringLiteral("Rainbow1"), QString::fromLatin1(kIdentity));
    build(QStringLiteral("Aibao"), QString::fromLatin1(kTimeProbe));
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter037"), QStringLiteral("a"), 0, QStringLiteral("one"), 0, -1, 0), 0);
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("b"), 1, QStringLiteral("two"), 0, -1, 0), 0);
    {
        // The first effect's program disappears from under it.
        OvGlobalContext* global = OvGlobalContext::instance();
        QMutexLocker lock(&global->m_fragMutex);
        global->m_mapfraginfo.remove(QStringLiteral("Rainbow1"));
    }
    LogCapture log;
    auto frame = pooledFrame();
    // The run reports -1 for the failed pass but still runs the time probe. That probe reads green
    // 1, because with host duration 0 the length is 1.
    EXPECT_EQ(run(frame, 3, 0.0f, 0.0f), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("Clip::GetFrame fragRenderForOtherThread error")));
    EXPECT_EQ(shown(*frame).green(), 1) << "the second effect ran";

    // A null frame fails at once with its own log line.
    EXPECT_EQ(run(nullptr, 1, 0.0f, 0.0f), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::DealEffects error. frame is null")));
}

TEST_F(EffectHost, NoEffectsLeaveThePictureAlone)
{
    auto frame = pooledFrame();
    const int before = frame->fbo_idx;
    EXPECT_EQ(run(frame, 1, 10.0f, 20.0f), 0);
    // With no effects the call succeeds and the frame keeps its pool entry.
    EXPECT_EQ(frame->fbo_idx, before);
}

// ---------------------------------------------------------------------------------------------
// Adding and removing

TEST_F(EffectHost, AddEffectRefusesUnknownIdsAndRepeatedGuids)
{
    build(QStringLiteral("Aibao"), QString::fromLatin1(kTimeProbe));
    build(QStringLiteral("FuzzyImg"), QString::fromLatin1(kTimeProbe));
    LogCapture log;
    EXPECT_EQ(m_host.AddEffect(QStringLiteral("Filter999"), QStringLiteral("x"), 0, QStringLiteral("Nothing"), 1.5f,
                               2.0f, 0),
              -1);
    // The logged text includes the quotes and the doubled spaces between fields, so the expected
    // string must match them exactly.
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::AddEffect error. no such id. id:  \"Filter999\"  name:  "
                                            "\"Nothing\"  pos:  1.5  duration:  2")));

    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("g1"), 0, QStringLiteral("A"), 0, -1, 0), 0);
    // Guids are unique across all ids; the refused add leaves exactly one effect in place.
    EXPECT_EQ(m_host.AddEffect(QStringLiteral("Filter025"), QStringLiteral("g1"), 0, QStringLiteral("B"), 0, -1, 0), -1)
        << "a guid in use, even for another id";
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::AddEffect error. exist. id:  \"Filter025\"  guid:  \"g1\"")));
    EXPECT_EQ(m_host.m_effects.size(), 1);

    ASSERT_EQ(m_host.RemoveEffect(QStringLiteral("Filter004"), QStringLiteral("g1")), 0);
    // Once removed, the guid can be used again, even for a different id.
    EXPECT_EQ(m_host.AddEffect(QStringLiteral("Filter025"), QStringLiteral("g1"), 0, QStringLiteral("B"), 0, -1, 0), 0);
    ASSERT_EQ(m_host.m_effects.size(), 1);
    const STRunningEffectInfo& effect = m_host.m_effects.first();
    EXPECT_EQ(effect.type, 2);
    EXPECT_EQ(effect.id, QStringLiteral("Filter025"));
    EXPECT_EQ(effect.m_effectName, QStringLiteral("FuzzyImg"));
    // m_mapeffects maps each guid to its program name.
    EXPECT_EQ(m_host.m_mapeffects.value(QStringLiteral("g1")), QStringLiteral("FuzzyImg"));
}

TEST_F(EffectHost, AddEffectRefusesAProgramThatCannotBeBuilt)
{
    // Every shipped id has its program, so a catalogue entry naming a missing description
    // stands in for a program that fails to build.
    auto& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    // The fake entry goes into the shared global catalogue and is removed straight after
    // AddEffect, before any check can stop the test, so later tests never see it.
    const QString id = QStringLiteral("Filter900");
    ASSERT_FALSE(catalogue.contains(id));
    STEffectsInfo broken;
    broken.type = STEffectsInfo::Filter;
    broken.effectName = QStringLiteral("NoSuchProgram");
    catalogue.insert(id, broken);
    LogCapture log;
    const int added = m_host.AddEffect(id, QStringLiteral("v"), 0, QStringLiteral("Broken"), 0, -1, 0);
    catalogue.remove(id);
    EXPECT_EQ(added, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::AddEffect error. createProgram wrong. id:  \"Filter900\"")));
    // A refused add leaves neither the effect list nor the guid map touched.
    EXPECT_TRUE(m_host.m_effects.isEmpty());
    EXPECT_TRUE(m_host.m_mapeffects.isEmpty());
}

TEST_F(EffectHost, RemovalsMatchIdAndGuidOrType)
{
    build(QStringLiteral("Aibao"), QString::fromLatin1(kTimeProbe));
    buildMotion();
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("f"), 0, QStringLiteral("F"), 0, -1, 0), 0);
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Motion050"), QStringLiteral("m1"), 1, QStringLiteral("M"), 0, 3, 0), 0);
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Motion061"), QStringLiteral("m2"), 1, QStringLiteral("M"), 0, 3, 0), 0);

    LogCapture log;
    EXPECT_EQ(m_host.RemoveEffect(QStringLiteral("Filter004"), QStringLiteral("nope")), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::RemoveEffect error. no exist. id:  \"Filter004\"  guid:  \"nope\"")));
    // A matching guid is not enough; the id must match as well.
    EXPECT_EQ(m_host.RemoveEffect(QStringLiteral("Filter018"), QStringLiteral("f")), -1) << "ids must match too";
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::RemoveEffect error no such effectid:  \"Filter018\" guid:  "
                                            "\"f\"  effectsize:  3")));
    EXPECT_EQ(m_host.m_effects.size(), 3);

    // This call is expected to remove the two Motion effects and keep the filter together with its
    // guid-map entry.
    EXPECT_EQ(m_host.RemoveEffects(4), 0);
    ASSERT_EQ(m_host.m_effects.size(), 1);
    EXPECT_EQ(m_host.m_effects.first().guid, QStringLiteral("f"));
    EXPECT_EQ(m_host.m_mapeffects.keys(), QStringList{QStringLiteral("f")});
    EXPECT_EQ(m_host.RemoveAllEffects(), 0);
    EXPECT_TRUE(m_host.m_effects.isEmpty());
    EXPECT_TRUE(m_host.m_mapeffects.isEmpty());
}

TEST_F(EffectHost, EachEffectHoldsOneProgramReference)
{
    build(QStringLiteral("Aibao"), QString::fromLatin1(kTimeProbe));
    // The single reference belongs to build.
    ASSERT_EQ(references(QStringLiteral("Aibao")), 1);
    {
        OvObject host;
        host.m_glwidget = m_display.get();
        host.m_glhiddenwidget = &m_context.widget();
        ASSERT_EQ(host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("a"), 0, QStringLiteral("A"), 0, -1, 0), 0);
        ASSERT_EQ(host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("b"), 0, QStringLiteral("A"), 0, -1, 0), 0);
        // build's reference plus one for each of the two effects gives 3.
        EXPECT_EQ(references(QStringLiteral("Aibao")), 3);
        ASSERT_EQ(host.RemoveEffect(QStringLiteral("Filter004"), QStringLiteral("a")), 0);
        EXPECT_EQ(references(QStringLiteral("Aibao")), 2);
    }
    // When the host is destroyed it releases the reference its remaining effect held.
    EXPECT_EQ(references(QStringLiteral("Aibao")), 1) << "the destructor gave the last one back";

    // The last user of a program removed through RemoveEffect deletes it.
    m_context.widget().RMEffectRef(QStringLiteral("Aibao"));
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("c"), 0, QStringLiteral("A"), 0, -1, 0), 0);
    ASSERT_EQ(m_host.RemoveEffect(QStringLiteral("Filter004"), QStringLiteral("c")), 0);
    // With the count back at 0 after the removal, the program leaves the map entirely, so
    // references reports -1.
    EXPECT_EQ(references(QStringLiteral("Aibao")), -1);
}

TEST_F(EffectHost, CleanDropsEffectsButKeepsTheirProgramsBuilt)
{
    build(QStringLiteral("Aibao"), QString::fromLatin1(kTimeProbe));
    m_context.widget().RMEffectRef(QStringLiteral("Aibao")); // only the effect holds it now
    ASSERT_EQ(m_host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("c"), 0, QStringLiteral("A"), 0, -1, 0), 0);
    m_host.m_inUse = true;
    // Clean is expected to clear m_inUse and drop every effect and guid mapping.
    m_host.Clean();
    EXPECT_FALSE(m_host.m_inUse);
    EXPECT_TRUE(m_host.m_effects.isEmpty());
    EXPECT_TRUE(m_host.m_mapeffects.isEmpty());
    // The count falls to 0, yet the program stays registered, unlike the -1 that follows
    // RemoveEffect dropping the last reference.
    EXPECT_EQ(references(QStringLiteral("Aibao")), 0);
    // The next rebuild adds it again without building anything.
    EXPECT_EQ(m_host.AddEffect(QStringLiteral("Filter004"), QStringLiteral("c"), 0, QStringLiteral("A"), 0, -1, 0), 0);
    EXPECT_EQ(references(QStringLiteral("Aibao")), 1);
}

TEST(EffectHostRegistry, DelObjectNeedsATimeline)
{
    LogCapture log;
    // Both a null object and an object without a timeline are refused with -1.
    EXPECT_EQ(OvObject::DelObject(nullptr), -1);
    auto object = std::make_unique<OvObject>();
    object->m_key = QStringLiteral("still here");
    EXPECT_EQ(OvObject::DelObject(object.get()), -1);
    // The refused object keeps its key untouched.
    EXPECT_EQ(object->m_key, QStringLiteral("still here"));
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::DelObject error timeline or object is null. obj: ")));
    // nullFrame with a null argument is expected to return null.
    EXPECT_EQ(object->nullFrame(nullptr, 1), nullptr);
}
