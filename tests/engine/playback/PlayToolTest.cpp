#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The timelineplay developer tool: a JSON description played in a window for some seconds.

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/timelineplay/timelineplay");
}

// Runs the tool; its exit code, what it printed in `output` and `errors`.
int run(const QStringList& arguments, QString* output, QString* errors)
{
    QProcess tool;
    tool.start(program(), arguments);
    if (!tool.waitForFinished(60000))
        return -101;
    *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    *errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -102;
}

} // namespace

TEST(PlayTool, PlaysTheDescribedTimelineToItsEnd)
{
    ASSERT_TRUE(QFile::exists(program())) << program().toStdString();
    QTemporaryDir folder;
    const QString json = folder.filePath(QStringLiteral("scene.json"));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({ "width": 160, "height": 90, "fps": 20,
      "clips": [ { "id": "main", "end": 1, "reader": { "type": "pattern", "frames": 100 } } ] })");
    file.close();

    QString output;
    QString errors;
    // The player stops at the end, so a generous play time only guards against a slow start
    // on a loaded machine. The tool plays on the wall clock: a loaded machine may skip frames it
    // is late for, but never reports more than the timeline has, and always reaches the end.
    ASSERT_EQ(run({json, QStringLiteral("8")}, &output, &errors), 0) << errors.toStdString();
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral("positions reported: (\\d+), first 1, last 20, timeline length 20 frames"))
              .match(output);
    ASSERT_TRUE(line.hasMatch()) << output.toStdString();
    EXPECT_GE(line.captured(1).toInt(), 1);
    EXPECT_LE(line.captured(1).toInt(), 20);
}

TEST(PlayTool, RefusesBadArguments)
{
    QString output;
    QString errors;
    EXPECT_EQ(run({}, &output, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("usage: timelineplay <description.json> <seconds>")));
    EXPECT_EQ(run({QStringLiteral("/nonexistent.json"), QStringLiteral("1")}, &output, &errors), 1);
    QTemporaryDir folder;
    const QString json = folder.filePath(QStringLiteral("bad.json"));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({ "clips": [ { "id": "a", "reader": { "type": "tape" } } ] })");
    file.close();
    EXPECT_EQ(run({json, QStringLiteral("1")}, &output, &errors), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("unknown reader type \"tape\""))) << errors.toStdString();
}
