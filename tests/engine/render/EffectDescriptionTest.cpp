/*
 * Drives GLHiddenWidget::ParseConfCreateProgram with JSON descriptions and fragment sources
 * written to disk by RenderContext::writeProgram. The tests check each return code and log line,
 * then the STFragmentInfo record stored in the process-wide OvGlobalContext table. That table is
 * keyed by program name, so each test asks uniqueProgramName for a fresh name to keep earlier
 * records out of the way. Records are counted: each successful request adds a reference.
 * RMEffectProgram releasing the last reference drops the record and deletes the GL program,
 * whereas RMEffectRef down to zero keeps both.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "LogCapture.h"
#include "RenderContext.h"
#include "render/OvGlobalContext.h"

// Effect descriptions: what ParseConfCreateProgram accepts, its codes and log lines, and the
// reference counts of the process-wide program table.

namespace {

// Samples texture unit mSample0 unchanged, so it compiles and links. Rows that need a failing
// source bring their own.
const char* const kPassThrough = "uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                                 "void main() { gl_FragColor = texture2D(mSample0, textureCoord); }\n";

// Builds the inside of a TEXTURES array, one entry per index naming dot.png, with type appended to
// each. Count 2 gives entries with INDEX 0 and 1, and an empty type leaves TYPE out.
QString texturesJson(int count, const QString& type = QStringLiteral(",\"TYPE\":\"image\""))
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("{\"INDEX\":%1,\"FILE\":\"dot.png\"%2}").arg(i).arg(type);
    return entries.join(QLatin1Char(','));
}

bool inTable(const QString& name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    // Takes m_fragMutex before touching m_mapfraginfo, which lives in the process-wide object.
    QMutexLocker lock(&global->m_fragMutex);
    return global->m_mapfraginfo.contains(name);
}

int refcnt(const QString& name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    QMutexLocker lock(&global->m_fragMutex);
    // QMap::value on a missing name yields a default-constructed record, so this cannot tell
    // absence apart; inTable does that.
    return global->m_mapfraginfo.value(name).refcnt;
}

} // namespace

TEST(EffectDescription, CodesAndLogLines)
{
    struct Case {
        const char* label;
        QString description; // %1 stands for the program name; null: no description file
        QString source; // fragment source; empty: none written
        int code;
        const char* logged;
    };
    const QString pass = QString::fromLatin1(kPassThrough);
    // Codes repeat across stages, so the log line tells them apart: -2 is both a non-object root
    // and an unreadable fragment source, and -3 both a texture lacking TYPE image and a compile
    // failure. A missing SHADER key counts as an empty one. The 11 and 12 texture rows place the
    // limit between them. The NUL row expects text after an embedded NUL to be ignored.
    const Case cases[] = {
        {"minimal", QStringLiteral("{\"SHADER\":\"%1.frag\"}"), pass, 0, nullptr},
        {"ignored keys", QStringLiteral("{\"GUID\":\"x\",\"INPUTS\":2,\"SHADER\":\"%1.frag\"}"), pass, 0, nullptr},
        {"bytes after a NUL", QStringLiteral("{\"SHADER\":\"%1.frag\"}") + QChar(0) + QStringLiteral("garbage"), pass,
         0, nullptr},
        {"no description", QString(), pass, -1, "GLHiddenWidget::ParseConfCreateProgram error can't read theme file: "},
        {"broken JSON", QStringLiteral("{\"SHADER\":"), pass, -1,
         "GLHiddenWidget::ParseConfCreateProgram error. Failed to parse text message as JSON object. filename :"},
        {"array root", QStringLiteral("[\"SHADER\"]"), pass, -2,
         "GLHiddenWidget::ParseConfCreateProgram error. Received JSON message that is not an object: filename: "},
        {"empty shader", QStringLiteral("{\"SHADER\":\"\"}"), pass, -1,
         "GLHiddenWidget::ParseConfCreateProgram error. fragFile is empty. effectname: "},
        {"no shader key", QStringLiteral("{\"PARAMS\":[]}"), pass, -1, "fragFile is empty"},
        {"11 textures", QStringLiteral("{\"SHADER\":\"%1.frag\",\"TEXTURES\":[") + texturesJson(11) + "]}", pass, 0,
         nullptr},
        {"12 textures", QStringLiteral("{\"SHADER\":\"%1.frag\",\"TEXTURES\":[") + texturesJson(12) + "]}", pass, -1,
         "GLHiddenWidget::ParseConfCreateProgram error. great MAX_TEXTURES_CNT. effectname: "},
        {"texture without INDEX", QStringLiteral("{\"SHADER\":\"%1.frag\",\"TEXTURES\":[{\"FILE\":\"dot.png\"}]}"),
         pass, -1, "GLHiddenWidget::ParseConfCreateProgram error. no index or file. effectname: "},
        {"texture without TYPE", QStringLiteral("{\"SHADER\":\"%1.frag\",\"TEXTURES\":[") + texturesJson(1, "") + "]}",
         pass, -3, "GLHiddenWidget::ParseConfCreateProgram error. type isnot image. effectname: "},
        {"missing picture",
         QStringLiteral("{\"SHADER\":\"%1.frag\",\"TEXTURES\":[{\"INDEX\":0,\"FILE\":\"none.png\",\"TYPE\":\"image\"}]}"),
         pass, -5, "GLHiddenWidget::ParseConfCreateProgram error canot load image file: "},
        {"param without DEFAULT",
         QStringLiteral("{\"SHADER\":\"%1.frag\",\"PARAMS\":[{\"NAME\":\"a\",\"TYPE\":\"float\"}]}"), pass, -1,
         "GLHiddenWidget::ParseConfCreateProgram error. no name or type or default.  effectname: "},
        {"missing source", QStringLiteral("{\"SHADER\":\"%1.frag\"}"), QString(), -2,
         "GLHiddenWidget::createProgram error can't read theme file: "},
        {"compile error", QStringLiteral("{\"SHADER\":\"%1.frag\"}"), QStringLiteral("void main() { nonsense; }"), -3,
         "GLHiddenWidget::createProgram error. build_shader"},
        // The vertex stage declares u_first as a float.
        {"link error", QStringLiteral("{\"SHADER\":\"%1.frag\"}"),
         QStringLiteral("uniform int u_first; void main() { gl_FragColor = vec4(float(u_first)); }"), -4,
         "GLHiddenWidget::createProgram error createProgram glGetProgramiv,"},
    };

    RenderContext context;
    QImage dot(2, 2, QImage::Format_RGBA8888);
    dot.fill(Qt::white);
    for (const Case& c : cases) {
        // A fresh name per case, since a name already in the table would be served from its record
        // without reading the new files.
        const QString name = uniqueProgramName(QStringLiteral("Described"));
        QString description = c.description;
        // Substituting the name makes SHADER point at the name.frag written beside the
        // description.
        description.replace(QStringLiteral("%1"), name);
        const QString dir = context.writeProgram(name, description, c.source, {{QStringLiteral("dot.png"), dot}});
        // Rows without a description or source delete that one file after writeProgram, so the
        // request meets a folder lacking just it.
        if (c.description.isNull())
            QFile::remove(dir + name + QStringLiteral(".conf"));
        if (c.source.isEmpty())
            QFile::remove(dir + name + QStringLiteral(".frag"));

        // Opened just before the call so only this case's messages are searched.
        LogCapture log;
        EXPECT_EQ(context.widget().ParseConfCreateProgram(dir, name), c.code) << c.label;
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged)))
                << c.label << "\n" << log.messages().join('\n').toStdString();
        }
        // A description that fails leaves no record behind.
        EXPECT_EQ(inTable(name), c.code == 0) << c.label;
    }
}

TEST(EffectDescription, RecordHoldsPathsPicturesAndParameters)
{
    RenderContext context;
    const QString name = uniqueProgramName(QStringLiteral("Params"));
    // ARGB32 is chosen so the RGBA8888 format checked below shows the loaded picture is converted.
    QImage dot(3, 2, QImage::Format_ARGB32);
    dot.fill(QColor(10, 20, 30, 255));
    const QString dir = context.writeProgram(
        name,
        QStringLiteral("{\"SHADER\":\"%1.frag\",\"TEXTURES\":[{\"INDEX\":4,\"FILE\":\"dot.png\",\"TYPE\":\"image\"}],"
                       "\"PARAMS\":[{\"NAME\":\"gain\",\"TYPE\":\"float\",\"DEFAULT\":0.5,\"MIN\":0,\"MAX\":1},"
                       "{\"NAME\":\"steps\",\"TYPE\":\"int\",\"DEFAULT\":3},"
                       "{\"NAME\":\"gain\",\"TYPE\":\"float\",\"DEFAULT\":0.75}]}")
            .arg(name),
        QString::fromLatin1(kPassThrough), {{QStringLiteral("dot.png"), dot}});
    // ASSERT, as the record checks below mean nothing if the build failed.
    ASSERT_EQ(context.widget().ParseConfCreateProgram(dir, name), 0);

    const STFragmentInfo info = context.widget().getFragmentInfo(name);
    EXPECT_NE(info.program, 0u);
    // One successful request holds one reference.
    EXPECT_EQ(info.refcnt, 1);
    EXPECT_EQ(info.fragFile, dir + name + QStringLiteral(".frag"));
    ASSERT_EQ(info.textures.size(), 1);
    EXPECT_EQ(info.textures[0].index, 4);
    // FILE names resolve in the texture subfolder of the description's folder, not beside the
    // description.
    EXPECT_EQ(info.textures[0].file, dir + QStringLiteral("texture/dot.png"));
    ASSERT_TRUE(info.textures[0].image);
    EXPECT_EQ(info.textures[0].image->format(), QImage::Format_RGBA8888);

    // The later "gain" entry replaces the earlier one.
    ASSERT_EQ(info.params.size(), 2);
    const STParaInfo gain = info.params.value(QStringLiteral("gain"));
    // The stored uniform name gains the u_ prefix while the map stays keyed by the bare NAME.
    EXPECT_EQ(gain.name, QByteArray("u_gain"));
    EXPECT_EQ(gain.type, QStringLiteral("float"));
    EXPECT_DOUBLE_EQ(gain.defaultValue.toDouble(), 0.75);
    // Invalid because the replacing entry has no MIN; nothing of the first gain entry survives.
    EXPECT_FALSE(gain.minValue.isValid());
    EXPECT_EQ(info.params.value(QStringLiteral("steps")).defaultValue.toInt(), 3);
}

TEST(EffectDescription, ReferencesAreCountedAndTheLastReleaseDeletesTheProgram)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const QString name = uniqueProgramName(QStringLiteral("Counted"));
    const QString dir =
        context.writeProgram(name, QStringLiteral("{\"SHADER\":\"%1.frag\"}").arg(name), QString::fromLatin1(kPassThrough));
    ASSERT_EQ(widget.ParseConfCreateProgram(dir, name), 0);
    // Kept to test after the releases whether the GL name still denotes a program.
    const GLuint program = widget.getFragmentInfo(name).program;

    // The second request reads nothing.
    QFile::remove(dir + name + QStringLiteral(".conf"));
    EXPECT_EQ(widget.ParseConfCreateProgram(dir, name), 0);
    EXPECT_EQ(refcnt(name), 2);

    // From two references to one: record and GL program both stay.
    EXPECT_EQ(widget.RMEffectProgram(name), 0);
    EXPECT_TRUE(inTable(name));
    EXPECT_TRUE(widget.glIsProgram(program));
    // Releasing the last reference removes the record and deletes the program, so glIsProgram
    // turns false.
    EXPECT_EQ(widget.RMEffectProgram(name), 0);
    EXPECT_FALSE(inTable(name));
    EXPECT_FALSE(widget.glIsProgram(program));

    LogCapture log;
    // A third release finds no record and gets -1. Reading the gone record gives program 0 with
    // its own log line.
    EXPECT_EQ(widget.RMEffectProgram(name), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::RMEffectProgram error. effect is not exist. effectname: ")));
    EXPECT_EQ(widget.getFragmentInfo(name).program, 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::getFragmentInfo error. no such effect: ")));
}

TEST(EffectDescription, ReleasedReferenceKeepsTheRecordForTheNextUser)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const QString name = uniqueProgramName(QStringLiteral("Kept"));
    const QString dir =
        context.writeProgram(name, QStringLiteral("{\"SHADER\":\"%1.frag\"}").arg(name), QString::fromLatin1(kPassThrough));
    ASSERT_EQ(widget.ParseConfCreateProgram(dir, name), 0);
    const GLuint program = widget.getFragmentInfo(name).program;

    // RMEffectRef brings the count to zero but, unlike RMEffectProgram, keeps the record and the
    // program.
    EXPECT_EQ(widget.RMEffectRef(name), 0);
    EXPECT_EQ(refcnt(name), 0);
    EXPECT_TRUE(widget.glIsProgram(program));

    LogCapture log;
    // At count zero both release calls refuse with -2, and an unknown name gets -1.
    EXPECT_EQ(widget.RMEffectRef(name), -2);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::RMEffectRef refcnt is not right. effectname: ")));
    EXPECT_EQ(widget.RMEffectProgram(name), -2);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::RMEffectProgram refcnt is not right. effectname: ")));
    EXPECT_EQ(widget.RMEffectRef(uniqueProgramName(QStringLiteral("Absent"))), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::RMEffectRef error. effect is not exist. effectname: ")));

    // With the description gone, success can only come from the kept record: the count returns to
    // 1 and the same GL program is handed out.
    QFile::remove(dir + name + QStringLiteral(".conf"));
    EXPECT_EQ(widget.ParseConfCreateProgram(dir, name), 0);
    EXPECT_EQ(refcnt(name), 1);
    EXPECT_EQ(widget.getFragmentInfo(name).program, program);
}

TEST(EffectDescription, BaseProgramsAreBuiltFromTheResources)
{
    RenderContext context;
    // These six are expected to exist once RenderContext is set up, with no request made.
    for (const char* name : {"Basic", "Overlay", "LightRoom", "Background", "FrameMap", "SaveImage"})
        EXPECT_NE(context.widget().getFragmentInfo(QString::fromLatin1(name)).program, 0u) << name;
    // CropImg is built by its first user.
    EXPECT_EQ(context.widget().ParseConfCreateProgram(QStringLiteral(":/Effects/Shader/"), QStringLiteral("CropImg")), 0);
    const STFragmentInfo crop = context.widget().getFragmentInfo(QStringLiteral("CropImg"));
    EXPECT_EQ(crop.params.size(), 6);

    const STFragmentInfo lightRoom = context.widget().getFragmentInfo(QStringLiteral("LightRoom"));
    EXPECT_EQ(lightRoom.params.size(), 12) << "the doubled hflip entry makes one parameter";
    EXPECT_EQ(lightRoom.params.value(QStringLiteral("temperature")).defaultValue.toInt(), 11500);
}

TEST(EffectDescription, AssignFragInfoChangesOnlyTheCopy)
{
    RenderContext context;
    const QString name = uniqueProgramName(QStringLiteral("Assigned"));
    const QString dir = context.writeProgram(
        name,
        QStringLiteral("{\"SHADER\":\"%1.frag\",\"PARAMS\":[{\"NAME\":\"pos_x\",\"TYPE\":\"float\",\"DEFAULT\":0},"
                       "{\"NAME\":\"count\",\"TYPE\":\"int\",\"DEFAULT\":1}]}")
            .arg(name),
        QString::fromLatin1(kPassThrough));
    ASSERT_EQ(context.widget().ParseConfCreateProgram(dir, name), 0);

    STFragmentInfo copy = context.widget().getFragmentInfo(name);
    // The text value is parsed by the given type: "0.25" as float here, "42" as int below.
    EXPECT_EQ(assignFragInfo(copy, QStringLiteral("pos_x"), QStringLiteral("0.25"), QStringLiteral("float")), 0);
    EXPECT_FLOAT_EQ(copy.params.value(QStringLiteral("pos_x")).defaultValue.toFloat(), 0.25f);
    EXPECT_FLOAT_EQ(context.widget().getFragmentInfo(name).params.value(QStringLiteral("pos_x")).defaultValue.toFloat(),
                    0.0f);
    EXPECT_EQ(assignFragInfo(copy, QStringLiteral("count"), QStringLiteral("42"), QStringLiteral("int")), 0);
    EXPECT_EQ(copy.params.value(QStringLiteral("count")).defaultValue.toInt(), 42);

    LogCapture log;
    // Each failure returns -1: an unknown type name, a parameter the record lacks, and a record
    // whose program is 0 even though the parameter exists.
    EXPECT_EQ(assignFragInfo(copy, QStringLiteral("pos_x"), QStringLiteral("1"), QStringLiteral("double")), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("assignFragInfo error type:  \"double\"")));
    EXPECT_EQ(assignFragInfo(copy, QStringLiteral("pos_y"), QStringLiteral("1"), QStringLiteral("float")), -1);
    // A default STFragmentInfo has program 0, per the logged line, so the call refuses it despite
    // it holding pos_x.
    STFragmentInfo unbuilt;
    unbuilt.params.insert(QStringLiteral("pos_x"), STParaInfo());
    EXPECT_EQ(assignFragInfo(unbuilt, QStringLiteral("pos_x"), QStringLiteral("1"), QStringLiteral("float")), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::assignFragInfo error. program:  0  name:  \"pos_x\"")));
}
