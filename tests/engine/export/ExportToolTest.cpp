/*
 * Runs the built timelineexport tool as a child process on JSON scene descriptions and checks what
 * it leaves behind: the exit code, the stream layout and the colours of the written file, and the
 * messages on standard error. Each call to run overwrites the same scene.json in a per-test
 * temporary folder, so cases inside one test run one after another. The scenes use a pattern
 * reader whose frames have distinct colours, so ExportProbe can tell which frame a decoded picture
 * came from. The exit codes the tests expect are 0 for success, 2 for a description that does not
 * parse, 3 for output or codec problems, 4 for an empty timeline and 5 for media that cannot be
 * read.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ExportProbe.h"
#include "MediaFixtures.h"
#include "TestPatternReader.h"

// The timelineexport developer tool: a JSON description in, a video file out, and a failure
// code (never a hang) for what cannot be exported.

namespace {

class ExportTool : public ::testing::Test
{
protected:
    struct Result {
        int code = -1; // the exit code; -1 crashed or timed out
        QString errors;
        QString printed;
    };

    // Writes the description, then starts the tool with the scene path, the output path, --quiet
    // and finally the extra options. If the file cannot be written, the default Result comes back
    // with code -1, so the test fails on the code rather than running the tool on a stale scene.
    Result run(const QByteArray& description, const QString& output, const QStringList& options = {})
    {
        const QString json = m_dir.filePath(QStringLiteral("scene.json"));
        QFile file(json);
        if (!file.open(QIODevice::WriteOnly) || file.write(description) != description.size())
            return {};
        file.close();
        QProcess tool;
        tool.start(program(), QStringList{json, output, QStringLiteral("--quiet")} + options);
        Result result;
        // A run that takes more than 120 s is killed and reaped, so no process outlives the test,
        // and its code stays -1. This is how a hang shows up as a failure.
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
            return result;
        }
        result.errors = QString::fromLocal8Bit(tool.readAllStandardError());
        result.printed = QString::fromLocal8Bit(tool.readAllStandardOutput());
        // A crash ends with CrashExit, and its exit code is not meaningful, so only a normal exit
        // replaces the -1.
        if (tool.exitStatus() == QProcess::NormalExit)
            result.code = tool.exitCode();
        return result;
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static QString program()
    {
        // The tool is looked up relative to the test binary's own folder, in
        // ../tools/timelineexport/, so the test does not depend on the working directory.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/timelineexport/timelineexport");
    }

    // Created for each test and deleted with the fixture, together with every scene and output
    // file written in it.
    QTemporaryDir m_dir;
};

// QString::arg fills the lowest-numbered marker first, so the arguments map in order to %1 frames,
// %2 width, %3 height and %4 end in seconds. For example, scene(50) gives a 160x90 canvas whose
// clip ends at 50 / 25.0 = 2.0 s, which is every one of the 50 pattern frames at 25 fps.
QByteArray scene(int frames, int width = 160, int height = 90)
{
    return QStringLiteral(R"({ "width": %2, "height": %3, "fps": 25,
  "clips": [ { "id": "main", "end": %4, "reader": { "type": "pattern", "frames": %1, "fps": 25 } } ] })")
        .arg(frames)
        .arg(width)
        .arg(height)
        .arg(frames / 25.0)
        .toUtf8();
}

} // namespace

TEST_F(ExportTool, ExportsWithTheChosenContainerCodecsSizeAndRate)
{
    // Checked first so that a missing build shows its expected path instead of a -1 exit code.
    ASSERT_TRUE(QFile::exists(program())) << program().toStdString();
    const QString output = path("out.avi");
    const Result result = run(scene(50), output,
                              {"--vcodec", "mpeg4", "--acodec", "libmp3lame", "--size", "192x108", "--fps", "25",
                               "--vbitrate", "900000", "--abitrate", "96000", "--samplerate", "48000"});
    ASSERT_EQ(result.code, 0) << result.errors.toStdString();
    // The suite runs under a locale with decimal commas; the tool's figures keep their points.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("in \\d+\\.\\d\\d s \\(\\d+\\.\\d\\d x real time\\)"))
                    .match(result.printed)
                    .hasMatch())
        << result.printed.toStdString();
    // The video stream is expected at index 0 and the audio stream at index 1.
    const std::vector<ExportProbe::StreamInfo> streams = ExportProbe::streams(output);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].codec, QStringLiteral("mpeg4"));
    EXPECT_EQ(streams[0].width, 192);
    EXPECT_EQ(streams[0].height, 108);
    // The libmp3lame encoder's stream reports its codec as mp3.
    EXPECT_EQ(streams[1].codec, QStringLiteral("mp3"));
    EXPECT_EQ(streams[1].sampleRate, 48000);
    const std::vector<QColor> colours = ExportProbe::pictureColours(output, QSize(192, 108));
    ASSERT_EQ(colours.size(), 50u);
    // Among the pattern frames 40 to 50, the last decoded picture must be closest to frame 50, so
    // the export reached the clip's final frame.
    EXPECT_EQ(ExportProbe::nearestIndex(colours.back(), 40, 50, TestPatternReader::colourOf), 50);
}

TEST_F(ExportTool, TheContainersOwnCodecsAreTheDefault)
{
    const QString output = path("out.mkv");
    // Without codec options, the .mkv container must get H.264 video and Vorbis audio.
    const Result result = run(scene(10), output);
    ASSERT_EQ(result.code, 0) << result.errors.toStdString();
    const std::vector<ExportProbe::StreamInfo> streams = ExportProbe::streams(output);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].codec, QStringLiteral("h264"));
    EXPECT_EQ(streams[1].codec, QStringLiteral("vorbis"));
}

TEST_F(ExportTool, WhatCannotBeExportedEndsWithAFailureCode)
{
    struct Case {
        const char* label;
        QByteArray description;
        QString output;
        QStringList options;
        int code;
    };
    const Case cases[] = {
        {"empty timeline", R"({ "width": 160, "height": 90, "clips": [] })", path("empty.mp4"), {}, 4},
        {"missing folder", scene(10), path("missing/out.mp4"), {}, 3},
        {"codec the container cannot hold", scene(10), path("pair.webm"), {"--vcodec", "libx264"}, 3},
        {"unknown encoder", scene(10), path("unknown.mp4"), {"--vcodec", "no-such-encoder"}, 3},
        {"unknown container", scene(10), path("out.nosuchcontainer"), {}, 3},
        {"bad description", "{ not json", path("bad.mp4"), {}, 2},
    };
    for (const Case& c : cases) {
        const Result result = run(c.description, c.output, c.options);
        EXPECT_EQ(result.code, c.code) << c.label << ": " << result.errors.toStdString();
    }
    // The empty timeline must not even leave a file behind, in addition to its failure code.
    EXPECT_FALSE(QFile::exists(path("empty.mp4")));
}

TEST_F(ExportTool, OddCanvasSizesGiveAFileOrAFailureButNeverAHang)
{
    struct Case {
        int width;
        int height;
        const char* codec;
    };
    // These sizes include 1x1 and odd widths and heights, one pair per codec. Encoders may refuse
    // such sizes, so the test does not pin down which outcome each case gives.
    const Case cases[] = {{1, 1, "libx264"}, {1921, 1081, "libx264"}, {1, 1, "mpeg4"}, {161, 91, "mpeg4"}};
    for (const Case& c : cases) {
        const QString output = path("odd.avi");
        // Every case writes to the same name. Removing the file first means a failed case cannot
        // be checked against the previous case's file.
        QFile::remove(output);
        const Result result = run(scene(5, c.width, c.height), output, {"--vcodec", c.codec});
        const QString label = QStringLiteral("%1x%2 %3").arg(c.width).arg(c.height).arg(c.codec);
        // Only success or code 3 is allowed; -1, meaning a crash or a timeout, fails at once.
        ASSERT_TRUE(result.code == 0 || result.code == 3) << label.toStdString() << " ended with " << result.code
                                                          << ": " << result.errors.toStdString();
        if (result.code == 0) {
            const std::vector<ExportProbe::StreamInfo> streams = ExportProbe::streams(output);
            ASSERT_FALSE(streams.empty()) << label.toStdString();
            // A file that is written must keep the exact canvas width, with no rounding to an even
            // size.
            EXPECT_EQ(streams[0].width, c.width) << label.toStdString();
        } else {
            // A refusal must say why on standard error.
            EXPECT_FALSE(result.errors.isEmpty()) << label.toStdString();
        }
    }
}

namespace {

// A pattern clip on the main track with a clip of `type` over it reading `media`.
QByteArray sceneWith(const QString& type, const QString& media)
{
    // The pattern clip covers 25 frames (1.0 s). The clip under test sits on layer 1 from 0.2 s,
    // so the export has to open the broken media.
    return QStringLiteral(R"({ "width": 160, "height": 90, "fps": 25, "clips": [
  { "id": "main", "end": 1.0, "reader": { "type": "pattern", "frames": 25, "fps": 25 } },
  { "id": "over", "layer": 1, "position": 0.2, "end": 0.6, "reader": { "type": "%1", "path": "%2" } } ] })")
        .arg(type, media)
        .toUtf8();
}

} // namespace

TEST_F(ExportTool, MediaThatCannotBeReadFailsTheExportNamingTheFile)
{
    // Returns the full path, which is also the string the tool's error message must contain. An
    // empty byte array gives a zero-length file.
    auto write = [this](const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    QByteArray png;
    {
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // Keeps the real PNG header and everything up to the four bytes after the IDAT chunk type,
        // then appends 200 noise bytes. The file therefore starts as a valid PNG but has corrupt
        // image data.
        png.truncate(png.indexOf("IDAT") + 8);
        png += noise.left(200);
    }
    const QString whole = path("whole.mp4");
    MediaFixtures::VideoSpec fixture;
    fixture.frames = 25;
    ASSERT_TRUE(MediaFixtures::makeVideo(whole, fixture));
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    // Only the first half of a valid video's bytes, so the file begins like the real one but is
    // cut off.
    const QByteArray noIndex = wholeFile.readAll().left(static_cast<int>(wholeFile.size() / 2));

    struct Case {
        const char* type;
        QString media;
    };
    const Case cases[] = {
        {"video", write("zero.mp4", {})},
        {"video", write("random.mp4", noise)},
        {"video", write("noindex.mp4", noIndex)},
        {"picture", write("broken.png", png)},
        {"picture", write("note.jpg", "just a note\n")},
    };
    for (const Case& c : cases) {
        const Result result = run(sceneWith(QString::fromLatin1(c.type), c.media), path("out.mp4"));
        // Each broken input must fail with code 5, and the message must name the file as "cannot
        // read " followed by its path.
        EXPECT_EQ(result.code, 5) << c.media.toStdString() << ": " << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("cannot read ") + c.media)) << result.errors.toStdString();
    }
}

TEST_F(ExportTool, AnOddSizedVideoKeepsItsLastColumnsThroughTheExport)
{
    // 1922x1082 is wider and taller than 1080p by two pixels each, so the last columns are not
    // part of any even-sized block.
    const QSize size(1922, 1082);
    const QString source = path("odd.mp4");
    MediaFixtures::VideoSpec fixture;
    fixture.frames = 4;
    fixture.size = size;
    fixture.withAudio = false;
    ASSERT_TRUE(MediaFixtures::makeVideo(source, fixture));
    // An end of 0.16 s covers the fixture's 4 frames at 25 fps.
    const QByteArray description = QStringLiteral(R"({ "width": 1922, "height": 1082, "fps": 25, "clips": [
  { "id": "main", "end": 0.16, "reader": { "type": "video", "path": "%1", "flags": 4 } } ] })")
                                       .arg(source)
                                       .toUtf8();
    const QString output = path("odd-out.mp4");
    const Result result = run(description, output);
    ASSERT_EQ(result.code, 0) << result.errors.toStdString();
    const QImage picture = MediaFixtures::ffmpegFrame(output, 1);
    ASSERT_EQ(picture.size(), size);
    const QColor centre = picture.pixelColor(size.width() / 2, size.height() / 2);
    for (int x : {size.width() - 2, size.width() - 1}) {
        const QColor edge = picture.pixelColor(x, size.height() / 2);
        // Each of the last two columns on the middle row must stay within 12 per channel of the
        // centre pixel. A dark or smeared edge would fail here.
        EXPECT_NEAR(edge.red(), centre.red(), 12) << x;
        EXPECT_NEAR(edge.green(), centre.green(), 12) << x;
        EXPECT_NEAR(edge.blue(), centre.blue(), 12) << x;
    }
}
