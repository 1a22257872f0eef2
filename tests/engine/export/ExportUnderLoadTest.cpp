#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sched.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ExportProbe.h"
#include "MediaFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

// A loaded machine makes decoding slower, never different: an export, a single-frame render
// and a thumbnail give the same pictures and sound on two busy cores as on idle ones.

namespace {

// Two of the cores this process may use: the work under test and the load share them.
QString twoCores(std::vector<int>* cores = nullptr)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    std::vector<int> found;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && found.size() < 2; --cpu) {
        if (CPU_ISSET(cpu, &allowed))
            found.insert(found.begin(), cpu);
    }
    if (cores)
        *cores = found;
    QStringList names;
    for (int cpu : found)
        names << QString::number(cpu);
    return names.join(QLatin1Char(','));
}

// One endless busy loop on each of the given cores while the object lives.
class BusyCores
{
public:
    explicit BusyCores(const QString& cores)
    {
        for (const QString& core : cores.split(QLatin1Char(','))) {
            auto loop = std::make_unique<QProcess>();
            loop->start(QStringLiteral("taskset"), {QStringLiteral("-c"), core, QStringLiteral("sh"),
                                                    QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            loop->waitForStarted();
            m_loops.push_back(std::move(loop));
        }
    }
    ~BusyCores()
    {
        for (const std::unique_ptr<QProcess>& loop : m_loops) {
            loop->kill();
            loop->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

// Runs the calling thread, and the threads it starts, on `cores` while the object lives.
class PinnedThread
{
public:
    explicit PinnedThread(const std::vector<int>& cores)
    {
        sched_getaffinity(0, sizeof(m_before), &m_before);
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int cpu : cores)
            CPU_SET(cpu, &pinned);
        sched_setaffinity(0, sizeof(pinned), &pinned);
    }
    ~PinnedThread() { sched_setaffinity(0, sizeof(m_before), &m_before); }

private:
    cpu_set_t m_before;
};

QString toolProgram(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/%1/%1").arg(QLatin1String(name));
}

struct ToolRun {
    int code = -1;
    QString errors;
};

ToolRun runPinned(const QString& cores, const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), cores, program} + arguments);
    ToolRun run;
    if (!tool.waitForFinished(240000)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    if (tool.exitStatus() == QProcess::NormalExit)
        run.code = tool.exitCode();
    return run;
}

// The checksums of every decoded picture of `path`, one line per picture.
QStringList pictureChecksums(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(MediaFixtures::ffmpegProgram(),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                  QStringLiteral("0:v"), QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString& line : QString::fromLatin1(ffmpeg.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}

// A 6 s 1080p H.264 file with 2 s GOPs, B-frames and a grain that costs decoding time, and
// sound: a picture in the middle of it takes a decode of up to 60 full-size pictures, which two
// busy cores make last well over the player's waits.
class UnderLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_source = s_dir->filePath(QStringLiteral("phone.mp4"));
        QString error;
        s_made = MediaFixtures::runFfmpeg(
            {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=6,noise=alls=8:allf=t", "-f", "lavfi",
             "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-c:v", "libx264", "-preset", "veryfast", "-crf",
             "26", "-g", "60", "-bf", "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", s_source},
            &error);
        EXPECT_TRUE(s_made) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (!s_made)
            GTEST_SKIP() << "no source video";
    }

    // Eight 0.5 s cuts from all over the middle of the source, in an order that seeks back and
    // forth.
    QString eightCuts()
    {
        const double starts[] = {3.1, 1.7, 2.3, 4.4, 1.6, 3.9, 2.8, 4.9};
        QStringList clips;
        for (int i = 0; i < 8; ++i) {
            clips << QStringLiteral(R"({ "id": "cut%1", "position": %2, "start": %3, "end": %4,
                "reader": { "type": "video", "path": "%5" } })")
                         .arg(i)
                         .arg(i * 0.5)
                         .arg(starts[i])
                         .arg(starts[i] + 0.5)
                         .arg(s_source);
        }
        const QString path = m_dir.filePath(QStringLiteral("cuts.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({ "width": 320, "height": 180, "fps": 30, "clips": [ %1 ] })")
                       .arg(clips.join(QStringLiteral(", ")))
                       .toUtf8());
        return path;
    }

    static QTemporaryDir* s_dir;
    static QString s_source;
    static bool s_made;
    QTemporaryDir m_dir;
};

QTemporaryDir* UnderLoad::s_dir = nullptr;
QString UnderLoad::s_source;
bool UnderLoad::s_made = false;

// Lossless codecs for timelineexport: equal composed frames give equal checksums.
QStringList losslessOptions()
{
    return {QStringLiteral("--vcodec"), QStringLiteral("ffv1"), QStringLiteral("--acodec"),
            QStringLiteral("pcm_s16le"), QStringLiteral("--quiet")};
}

// Exports `scene` alone on two cores, then twice at once on the same two cores, both started
// before either is waited for so that each is the other's load for its whole length: each of
// the pair writes exactly what the one alone wrote. `aloneChecksums`: the lone export's pictures.
void exportAloneThenTwoAtOnce(const QTemporaryDir& dir, const QString& scene, QStringList* aloneChecksums)
{
    const QString cores = twoCores();
    const QStringList options = losslessOptions();
    const QString alone = dir.filePath(QStringLiteral("alone.mkv"));
    const ToolRun aloneRun = runPinned(cores, toolProgram("timelineexport"), QStringList{scene, alone} + options);
    ASSERT_EQ(aloneRun.code, 0) << aloneRun.errors.toStdString();

    std::vector<std::unique_ptr<QProcess>> exports;
    const QStringList outputs{dir.filePath(QStringLiteral("first.mkv")), dir.filePath(QStringLiteral("second.mkv"))};
    for (const QString& output : outputs) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), cores,
                                                              toolProgram("timelineexport"), scene, output}
                                                      + options);
        exports.push_back(std::move(process));
    }
    for (const std::unique_ptr<QProcess>& process : exports) {
        ASSERT_TRUE(process->waitForFinished(240000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    const QStringList expected = pictureChecksums(alone);
    ASSERT_EQ(expected.size(), 120) << "every picture of 4 s";
    for (const QString& output : outputs)
        EXPECT_EQ(pictureChecksums(output), expected) << output.toStdString();
    *aloneChecksums = expected;
}

} // namespace

TEST_F(UnderLoad, AnExportOnBusyCoresWritesTheSameFramesAsOnIdleOnes)
{
    const QString cores = twoCores();
    const QString scene = eightCuts();
    const QStringList options = losslessOptions();
    const QString idle = m_dir.filePath(QStringLiteral("idle.mkv"));
    const ToolRun idleRun = runPinned(cores, toolProgram("timelineexport"), QStringList{scene, idle} + options);
    ASSERT_EQ(idleRun.code, 0) << idleRun.errors.toStdString();

    const QString loaded = m_dir.filePath(QStringLiteral("loaded.mkv"));
    ToolRun loadedRun;
    {
        BusyCores load(cores);
        loadedRun = runPinned(cores, toolProgram("timelineexport"), QStringList{scene, loaded} + options);
    }
    ASSERT_EQ(loadedRun.code, 0) << loadedRun.errors.toStdString();

    const QStringList expected = pictureChecksums(idle);
    ASSERT_EQ(expected.size(), 120) << "every picture of 4 s";
    const QStringList got = pictureChecksums(loaded);
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << "picture " << i;
    // Sound decoded after a seek may differ in its last bit with where the seek landed, which
    // depends on timing; silence in place of late samples differs by thousands.
    const std::vector<qint16> idleSound = ExportProbe::audioSamples(idle, 2);
    const std::vector<qint16> loadedSound = ExportProbe::audioSamples(loaded, 2);
    ASSERT_EQ(loadedSound.size(), idleSound.size());
    ASSERT_GE(idleSound.size(), size_t(4 * 44100 * 2));
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < idleSound.size(); ++i) {
        const int delta = std::abs(idleSound[i] - loadedSound[i]);
        if (delta > worst) {
            worst = delta;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, 4) << "at " << double(worstAt / 2) / 44100 << " s";
    // And the idle export itself holds pictures, not black.
    const std::vector<QColor> colours = ExportProbe::pictureColours(idle, QSize(320, 180));
    ASSERT_EQ(colours.size(), 120u);
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_GT(colours[i].red() + colours[i].green() + colours[i].blue(), 90) << "picture " << i;
}

TEST_F(UnderLoad, TwoExportsSharingTwoCoresWriteWhatEachWritesAlone)
{
    QStringList expected;
    ASSERT_NO_FATAL_FAILURE(exportAloneThenTwoAtOnce(m_dir, eightCuts(), &expected));
}

// A caption over a still picture: most frames repeat the one before, which the export reads
// back once and hands on again, and the caption changes twice. Two such exports sharing two
// cores each hold the other's frames in flight while composing their own.
TEST_F(UnderLoad, TwoCaptionExportsSharingTwoCoresWriteWhatEachWritesAlone)
{
    const QString still = m_dir.filePath(QStringLiteral("still.png"));
    QString error;
    ASSERT_TRUE(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180", "-frames:v", "1", still}, &error))
        << error.toStdString();
    const QString script = m_dir.filePath(QStringLiteral("caption.ass"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 180\n\n"
                   "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                   "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
                   "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                   "Style: Default,DejaVu Sans,24,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,"
                   "1,2,1,2,10,10,10,1\n\n"
                   "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                   "Dialogue: 0,0:00:00.00,0:00:01.50,Default,,0,0,0,,First line\n"
                   "Dialogue: 0,0:00:01.50,0:00:03.00,Default,,0,0,0,,{\\an8}Second line, at the top\n");
    }
    const QString scene = m_dir.filePath(QStringLiteral("caption.json"));
    {
        QFile file(scene);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({ "width": 320, "height": 180, "fps": 30, "clips": [
            { "id": "still", "layer": 0, "position": 0, "start": 0, "end": 4,
              "reader": { "type": "picture", "path": "%1" } },
            { "id": "caption", "layer": 20, "position": 0, "start": 0, "end": 4,
              "reader": { "type": "caption", "script": "%2" } } ] })")
                       .arg(still, script)
                       .toUtf8());
    }
    QStringList expected;
    ASSERT_NO_FATAL_FAILURE(exportAloneThenTwoAtOnce(m_dir, scene, &expected));
    // The export alone shows three different pictures: each caption, then the still without one.
    auto checksum = [&](int picture) { return expected[picture].section(QLatin1Char(','), -1).trimmed(); };
    EXPECT_EQ(checksum(0), checksum(44));
    EXPECT_NE(checksum(44), checksum(45));
    EXPECT_EQ(checksum(45), checksum(89));
    EXPECT_NE(checksum(89), checksum(90));
    EXPECT_NE(checksum(0), checksum(90));
    EXPECT_EQ(checksum(90), checksum(119));
}

TEST_F(UnderLoad, ASingleFrameRenderOnBusyCoresGivesThePicture)
{
    const QString cores = twoCores();
    const QString scene = eightCuts();
    // Frame 65 is the 5th frame of the fifth cut, which starts 1.6 s into the source.
    const QString idle = m_dir.filePath(QStringLiteral("idle.png"));
    const ToolRun idleRun = runPinned(cores, toolProgram("timelineframe"), {scene, QStringLiteral("65"), idle});
    ASSERT_EQ(idleRun.code, 0) << idleRun.errors.toStdString();
    const QString loaded = m_dir.filePath(QStringLiteral("loaded.png"));
    ToolRun loadedRun;
    {
        BusyCores load(cores);
        loadedRun = runPinned(cores, toolProgram("timelineframe"), {scene, QStringLiteral("65"), loaded});
    }
    ASSERT_EQ(loadedRun.code, 0) << loadedRun.errors.toStdString();
    EXPECT_EQ(QImage(loaded), QImage(idle));
}

TEST_F(UnderLoad, AThumbnailOnBusyCoresIsThePictureNotThePlaceholder)
{
    std::vector<int> cores;
    const QString names = twoCores(&cores);
    auto thumbnail = [](int number) {
        FFmpegReader reader(s_source, FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::IgnoreAspectRatio);
        reader.Open();
        const std::shared_ptr<Frame> frame = reader.GetFrame(number);
        return frame && frame->GetImage() ? frame->GetImage()->copy() : QImage();
    };
    const QImage idle = thumbnail(150);
    ASSERT_FALSE(idle.isNull());
    QImage loaded;
    {
        BusyCores load(names);
        PinnedThread pinned(cores);
        loaded = thumbnail(150);
    }
    ASSERT_FALSE(loaded.isNull()) << "the placeholder would show";
    EXPECT_EQ(loaded, idle);
}
