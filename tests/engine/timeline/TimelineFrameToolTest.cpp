/*
 * Tests the timelineframe tool as a separate process. run writes the description to a temporary
 * directory, starts the tool with the JSON path, the frame number and a PNG path, and then returns
 * the exit code together with the PNG and the standard error output. The expected codes are 0 for
 * a written frame, 2 for a description the tool cannot build, and 3 for a frame past the end.
 * Negative codes are run's own failures.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "TestPatternReader.h"

// The timelineframe developer tool: a JSON description in, one composed frame out as a PNG.

namespace {

class TimelineFrameTool : public ::testing::Test
{
protected:
    // Runs the tool on `description`; returns its exit code, the picture in `picture`.
    int run(const QByteArray& description, long long frame, QImage* picture = nullptr, QString* errors = nullptr)
    {
        const QString json = m_dir.filePath(QStringLiteral("scene.json"));
        const QString png = m_dir.filePath(QStringLiteral("frame.png"));
        QFile file(json);
        // -100: the description could not be written in full.
        if (!file.open(QIODevice::WriteOnly) || file.write(description) != description.size())
            return -100;
        file.close();
        QProcess tool;
        tool.start(program(), {json, QString::number(frame), png});
        // -101: the tool did not finish within 60 s; -102 below means it did not exit normally.
        if (!tool.waitForFinished(60000))
            return -101;
        if (errors)
            *errors = QString::fromLocal8Bit(tool.readAllStandardError());
        if (picture)
            *picture = QImage(png);
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -102;
    }

    static QString program()
    {
        // Found relative to the test binary's directory.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/timelineframe/timelineframe");
    }

    QTemporaryDir m_dir;
};

// main runs 2 s at 20 fps, so the timeline has 40 frames. logo, on layer 10 and trimmed from 1 s,
// is drawn into a 40 × 20 rectangle at (8, 4).
const char* const kScene = R"({ "width": 160, "height": 90, "fps": 20,
  "clips": [
    { "id": "main", "end": 2, "reader": { "type": "pattern", "frames": 100 } },
    { "id": "logo", "layer": 10, "start": 1, "end": 3,
      "reader": { "type": "pattern", "frames": 100, "width": 32, "height": 16 },
      "placement": { "x": 8, "y": 4, "width": 40, "height": 20 } }
  ] })";

} // namespace

TEST_F(TimelineFrameTool, WritesTheComposedFrame)
{
    ASSERT_TRUE(QFile::exists(program())) << program().toStdString();
    QImage picture;
    QString errors;
    ASSERT_EQ(run(kScene, 12, &picture, &errors), 0) << errors.toStdString();
    ASSERT_EQ(picture.size(), QSize(160, 90));
    auto near = [](const QColor& a, const QColor& b) { return std::abs(a.red() - b.red()) <= 1
                                                               && std::abs(a.green() - b.green()) <= 1
                                                               && std::abs(a.blue() - b.blue()) <= 1; };
    // At frame 12, logo shows its frame 20 + 12 = 32 at (20, 10). Point (50, 10) lies past the
    // rectangle's right edge at x = 47.
    EXPECT_TRUE(near(picture.pixelColor(100, 60), TestPatternReader::colourOf(12))) << "main picture";
    EXPECT_TRUE(near(picture.pixelColor(20, 10), TestPatternReader::colourOf(32))) << "placed overlay";
    EXPECT_TRUE(near(picture.pixelColor(50, 10), TestPatternReader::colourOf(12))) << "beside the overlay";
}

TEST_F(TimelineFrameTool, RefusesWhatItCannotBuild)
{
    QString errors;
    EXPECT_EQ(run("{ \"clips\": [ { \"id\": \"a\", \"reader\": { \"type\": \"tape\" } } ] }", 1, nullptr, &errors),
              2);
    EXPECT_TRUE(errors.contains(QStringLiteral("unknown reader type \"tape\""))) << errors.toStdString();
    EXPECT_EQ(run("not json", 1), 2);
    // 41 is one past the 40 frames.
    EXPECT_EQ(run(kScene, 41, nullptr, &errors), 3) << "past the end";
    EXPECT_TRUE(errors.contains(QStringLiteral("no frame 41 (the timeline has 40)"))) << errors.toStdString();
}
