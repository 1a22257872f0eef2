/*
 * Runs the separately built sandrel program as a child process with ffmpeg-style grab command
 * lines and checks what it writes. A one-second clip of 30 frames, with a key frame every 10
 * frames and frame k coloured k, is made once per program run, so the middle pixel of an output
 * picture shows which frame was written. Good commands must exit with 0 and write a picture of the
 * asked size. Each bad command must exit non-zero, print an error starting with "sandrel: " and
 * leave no output file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "MediaFixtures.h"

namespace {

using MediaFixtures::frameColour;
using MediaFixtures::nearestFrame;

constexpr int kFrames = 30; // one second at 30 frames per second, a key frame every 10

struct Outcome
{
    int exitCode = -1;
    QString errors;
};

// A clip whose frame k has colour k, made once for the whole program.
const QString& clip()
{
    // Both statics live until the program ends, so the folder and the clip are made on the first
    // call only and shared by every test.
    static QTemporaryDir folder;
    static const QString path = [] {
        // The name reads as a protocol prefix: it must still open as a file.
        const QString file = QDir(folder.path()).filePath(QStringLiteral("clip: one.mp4"));
        MediaFixtures::VideoSpec spec;
        spec.frames = kFrames;
        spec.keyInterval = 10;
        spec.withAudio = false;
        // makeVideo's result is not checked here; each test's SetUp asserts instead that the file
        // exists.
        MediaFixtures::makeVideo(file, spec);
        return file;
    }();
    return path;
}

Outcome runSandrel(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VORLIN_SANDREL_PROGRAM), arguments);
    process.waitForFinished(60000);
    // A crash, or a run still going when the 60-second wait ends, counts as exit code -1, so only
    // a normal exit can report 0. stderr is kept for the messages.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QStringList grabArguments(const QString& seek, const QString& input, const QString& output, const QString& scale = {})
{
    // The list holds -type convert ffmpeg, then -ss with the seek at index 4, then -i with the
    // input at index 6, then image2 output of one frame.
    QStringList arguments = {"-type", "convert", "ffmpeg", "-ss", seek, "-i", input, "-f", "image2", "-frames:v", "1"};
    // -vf is added only when a scale is given; without it the picture keeps the clip's own 160×90.
    if (!scale.isEmpty())
        arguments << "-vf" << scale;
    return arguments << "-y" << output;
}

class Sandrel : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(clip())); }
    QString output(const QString& name = QStringLiteral("out.png")) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

TEST_F(Sandrel, WritesTheFrameAtOrAfterTheTimeAtTheAskedSize)
{
    const struct
    {
        const char* seek;
        const char* scale;
        int frame;
        QSize size;
    } cases[] = {
        {"00:00:00.000", "", 0, {160, 90}},
        {"00:00:00.400", "scale=40:30", 12, {40, 30}}, // between key frames 10 and 20
        {"00:00:00.510", "scale=33:17", 16, {33, 17}}, // between frames 15 and 16: the later one
        {"00:00:00.900", "", 27, {160, 90}},
    };
    // At 30 frames per second, 0.400 s is frame 12. 0.510 s falls at frame 15.3, so the expected
    // frame is the next whole frame, 16. 0.900 s is frame 27.
    for (const auto& c : cases) {
        // The old output is removed first, so a failed run cannot pass by reading the previous
        // case's picture.
        QFile::remove(output());
        const Outcome outcome = runSandrel(grabArguments(c.seek, clip(), output(), QLatin1String(c.scale)));
        ASSERT_EQ(outcome.exitCode, 0) << c.seek << qPrintable(outcome.errors);
        const QImage picture(output());
        EXPECT_EQ(picture.size(), c.size) << c.seek;
        // nearestFrame maps the middle pixel's colour back to a frame index among the 30 frames.
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_EQ(nearestFrame(middle, kFrames), c.frame) << c.seek;
    }
}

TEST_F(Sandrel, OverwritesAnExistingOutput)
{
    // An 8×8 file is already in place; the 20×10 result shows that sandrel replaced it.
    QImage(8, 8, QImage::Format_RGB32).save(output());
    ASSERT_EQ(runSandrel(grabArguments("00:00:00.000", clip(), output(), "scale=20:10")).exitCode, 0);
    EXPECT_EQ(QImage(output()).size(), QSize(20, 10));
}

TEST_F(Sandrel, RefusesBadCommandLinesAndInputsWithoutLeavingAFile)
{
    const QString missing = m_folder.filePath(QStringLiteral("missing.mp4"));
    const QString notVideo = m_folder.filePath(QStringLiteral("empty.mp4"));
    // Opening for writing creates an empty file, so this input exists but holds no video.
    QFile(notVideo).open(QIODevice::WriteOnly);
    const struct
    {
        const char* why;
        QStringList arguments;
    } cases[] = {
        {"unknown option", grabArguments("0", clip(), output()).replaceInStrings("-f", "-foo")},
        {"other tool type", QStringList{"-type", "copy", "ffmpeg", "-i", clip(), "-y", output()}},
        {"missing value", QStringList{"-type", "convert", "ffmpeg", "-i", clip(), "-y", output(), "-ss"}},
        {"no input", QStringList{"-type", "convert", "ffmpeg", "-ss", "00:00:00.000", "-y", output()}},
        {"no output", QStringList{"-type", "convert", "ffmpeg", "-i", clip(), "-y"}},
        {"two frames", grabArguments("0", clip(), output()).replaceInStrings(QRegularExpression("^1$"), "2")},
        {"other filter", grabArguments("0", clip(), output(), "crop=10:10")},
        {"zero scale", grabArguments("0", clip(), output(), "scale=0:10")},
        {"negative time", grabArguments("-00:00:01.000", clip(), output())},
        {"a URL", grabArguments("0", "http://127.0.0.1:9/clip.mp4", output())},
        {"another protocol", grabArguments("0", "pipe:0", output())},
        {"missing input", grabArguments("0", missing, output())},
        {"not a video", grabArguments("0", notVideo, output())},
        {"past the end", grabArguments("00:00:05.000", clip(), output())},
    };
    // Every case must exit non-zero and print an error starting with "sandrel: ". Afterwards the
    // folder must still hold only empty.mp4, so neither out.png nor missing.mp4 may appear.
    for (const auto& c : cases) {
        const Outcome outcome = runSandrel(c.arguments);
        EXPECT_NE(outcome.exitCode, 0) << c.why;
        EXPECT_TRUE(outcome.errors.startsWith(QLatin1String("sandrel: "))) << c.why << qPrintable(outcome.errors);
        EXPECT_FALSE(QFileInfo::exists(output())) << c.why;
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{"empty.mp4"}) << c.why;
    }
}

} // namespace
