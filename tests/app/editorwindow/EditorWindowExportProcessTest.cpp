#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include "EditorWindowFixture.h"
#include "OwnDisplay.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"
#include "shell/MImageButton.h"
#include "shell/SharedUtils.h"
#include "XDoTool.h"

namespace {

using XDoTool::click;
using XDoTool::findWindow;

// The export process's window is driven through X input: on the shared display another test's
// window could lie over it and take the clicks.
const bool kEditorWindowExportProcessOnOwnDisplay = OwnDisplay::askFor("EditorWindowExportProcess");

QString probeValue(const QString& file, const QString& key)
{
    QProcess ffprobe;
    ffprobe.start(MediaFixtures::ffprobeProgram(), {QStringLiteral("-v"), QStringLiteral("error"),
                                                    QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                                                    QStringLiteral("-of"), QStringLiteral("flat"), file});
    ffprobe.waitForFinished(30000);
    const QString text = QString::fromUtf8(ffprobe.readAllStandardOutput());
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(key + QLatin1Char('='))) {
            QString value = line.mid(key.size() + 1);
            return value.remove(QLatin1Char('"'));
        }
    }
    return QString();
}

} // namespace

// The editor's EXPORT tab starting the real program in export mode, whose window is driven
// through X input; a second EXPORT while it renders starts nothing.
class EditorWindowExportProcess : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        EditorWindowFixture::SetUp();
        // The export process reads the same settings file: the output folder and an MP4 profile.
        g_config.outputDir = path(QStringLiteral("out"));
        QDir().mkpath(g_config.outputDir);
        g_config.lastFormatId = QStringLiteral("1003");
        ASSERT_TRUE(saveConfig());
        // Process starts go to the real program, with the editor's arguments.
        setProcessStarterForTest([this](const QString&, const QStringList& arguments, bool) {
            processes.push_back({QStringLiteral(VORLIN_PROGRAM), arguments, false});
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.start(QStringLiteral(VORLIN_PROGRAM), arguments);
            return program.waitForStarted();
        });
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        EditorWindowFixture::TearDown();
    }

    QProcess program;
};

TEST_F(EditorWindowExportProcess, TheExportTabExportsThroughTheSecondProcess)
{
    MediaFixtures::VideoSpec clipShape;
    clipShape.frames = 40;
    clipShape.fps = 20;
    clipShape.size = QSize(320, 180);
    const QString video = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(MediaFixtures::makeVideo(video, clipShape));
    auto* record = new MItemData;
    record->setFilePath(video, true);
    record->itemtype = ItemTypeVideo;
    window->applyToTimeLine(new QList<MItemData*>{record});
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->tabButtons().last()->isEnabled(); }, 30000));
    const qint64 length = window->previewDuration();

    // Where the export window's controls lie, from the same classes in this process.
    const QString layoutData = path(QStringLiteral("layout.data"));
    ASSERT_TRUE(writeTextFile(view()->toExportXml(QStringLiteral("Trip")), layoutData));
    QPoint exportButton;
    QPoint finishChoice;
    {
        MExportWnd layoutWindow(layoutData, -1);
        layoutWindow.show();
        exportButton = layoutWindow.btnExport->mapTo(&layoutWindow, layoutWindow.btnExport->rect().center());
        MExportPanel layoutPanel;
        layoutPanel.show();
        finishChoice = layoutPanel.finishAction->mapTo(&layoutPanel, layoutPanel.finishAction->rect().center());
    }

    QTest::mouseClick(window->tabButtons().last(), Qt::LeftButton);
    ASSERT_EQ(processes.size(), 1);
    const QString exportWindow = findWindow(QStringLiteral("^Export $"), 60000, program.processId());
    ASSERT_FALSE(exportWindow.isEmpty());
    const QString panel =
        XDoTool::clickForWindow(exportWindow, exportButton, QStringLiteral("^Exporting\\.\\.\\.$"), program.processId());
    ASSERT_FALSE(panel.isEmpty());

    // A second EXPORT while that one renders only brings it to the front.
    const QStringList before = QDir(g_config.videoTempDir).entryList({QStringLiteral("exp_*.data")});
    QTest::mouseClick(window->tabButtons().last(), Qt::LeftButton);
    EXPECT_EQ(processes.size(), 1);
    EXPECT_EQ(QDir(g_config.videoTempDir).entryList({QStringLiteral("exp_*.data")}), before);

    ASSERT_TRUE(XDoTool::chooseFromList(panel, finishChoice, {QStringLiteral("Up"), QStringLiteral("Return")},
                                        program.processId()));
    const QString box = findWindow(QStringLiteral("^Export successfully$"), 180000);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(XDoTool::typeUntilFinished(box, {QStringLiteral("Return")}, program, 30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QDir(g_config.videoTempDir).entryList({QStringLiteral("exp_*.data")}), QStringList())
        << "the export process removes the data file it was handed";

    const QString output = QDir(g_config.outputDir).filePath(QStringLiteral("My Movie.mp4"));
    ASSERT_TRUE(QFile::exists(output)) << QDir(g_config.outputDir).entryList().join(',').toStdString();
    EXPECT_EQ(probeValue(output, QStringLiteral("streams.stream.0.codec_name")), QStringLiteral("h264"));
    EXPECT_EQ(probeValue(output, QStringLiteral("streams.stream.1.codec_name")), QStringLiteral("aac"));
    // The timeline's length within one frame of 20 per second.
    EXPECT_NEAR(probeValue(output, QStringLiteral("streams.stream.0.duration")).toDouble(), length / 1000.0, 0.05);
}
