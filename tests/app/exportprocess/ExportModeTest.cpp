/*
 * Tests the export mode from two sides. In this process, `runExportMode` is run on data files
 * while a timer polls for the loaded export window and closes it or clicks in it; the test then
 * checks the exit code, the boxes asked, and which data files are removed afterwards. The
 * `ExportProcess` tests start the real program with `--export` and drive it from outside like a
 * user, through xdotool clicks and keys. The click positions are measured beforehand from the same
 * widget classes built in this process. They check exit codes, the one-line error on stderr, the
 * help text, the output video through ffprobe, and what a killed render leaves behind.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ExportFixture.h"
#include "OwnDisplay.h"
#include "XDoTool.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"
#include "main/Startup.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ProcessHelpers.h"

namespace {

// The export window of this process once it has loaded its data, else null.
MExportWnd* loadedExportWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MExportWnd*>(widget);
        // A window found before it has loaded its data is skipped, so a close or click never lands
        // while loading is still going on.
        if (window && window->isVisible() && window->dataLoaded)
            return window;
    }
    return nullptr;
}

// These drive the export process's window through X input: on the shared display another
// test's window could lie over it and take the clicks and keys.
const bool kExportProcessOnOwnDisplay = OwnDisplay::askFor("ExportProcess");

using XDoTool::click;

} // namespace

class ExportEntry : public ExportFixture
{
};

// Each case expects the exit code listed in its table. A valid file closed unexported gives
// ExportNotRun, whether the output type is -1 or 4. A file whose root is not the export element
// still opens a window and gives the same code, with no box. Only the garbage file asks one box
// and ends as ExportBadData.
TEST_F(ExportEntry, RunsTheWindowAndEndsWithTheLoopsResult)
{
    QObject owner;
    const QString valid = writeDataFile(QStringLiteral("exp_1.data"),
                                        exportXml({pictureItem(&owner, 0, 1000)}, 20, QStringLiteral("Trip")).toUtf8());
    const QString otherRoot = writeDataFile(QStringLiteral("foo.data"), "<Foo totalframe='20'><ItemData/></Foo>");
    const QString garbage = writeDataFile(QStringLiteral("garbage.data"), QByteArray("\x01\xff<Project", 10));
    struct Case {
        QString file;
        int outputType;
        int boxes;
        int code;
    };
    for (const Case& c : {Case{valid, -1, 0, ExportNotRun}, Case{valid, 4, 0, ExportNotRun},
                          Case{otherRoot, 0, 0, ExportNotRun}, Case{garbage, 0, 1, ExportBadData}}) {
        SCOPED_TRACE(c.file.toStdString());
        boxes.clear();
        // `runExportMode` spins its own event loop, so this timer fires inside it. Every 50 ms it
        // looks for the loaded window and stops itself once it has closed one.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&closer] {
            MExportWnd* window = loadedExportWindow();
            if (window) {
                closer.stop();
                window->close();
            }
        });
        closer.start(50);
        // A window that closes itself (the garbage file) ends the loop on its own. Closed
        // before an export ran is no success either.
        EXPECT_EQ(runExportMode(*qApp, c.file, c.outputType), c.code);
        EXPECT_EQ(boxes.size(), c.boxes);
    }
}

TEST_F(ExportEntry, RemovesTheEditorsDataFileHoweverTheProcessEnds)
{
    loadConfig();
    // Handed-over files are written into this folder below, so it must exist first.
    ASSERT_TRUE(QDir().mkpath(g_config.videoTempDir));
    QObject owner;
    const QByteArray valid = exportXml({pictureItem(&owner, 0, 1000)}, 20, QStringLiteral("Trip")).toUtf8();
    struct Ending {
        const char* name;
        QByteArray bytes;
        std::function<void(MExportWnd*)> act; // once the window has loaded its data
        int code;
    };
    // Each ending runs its action once the window has loaded, and expects that exit code. The "bad
    // data" ending has no action, because its window ends on its own.
    const Ending endings[] = {
        {"closed", valid, [](MExportWnd* window) { window->close(); }, ExportNotRun},
        {"bad data", QByteArray("\x01\xff<Project", 10), nullptr, ExportBadData},
        {"exported", valid, [](MExportWnd* window) { window->btnExport->click(); }, ExportSucceeded},
        {"cancelled", valid,
         [this](MExportWnd* window) {
             window->btnExport->click();
             // Set before the cancel so that its confirmation question is answered 1, which
             // confirms; an empty list would answer No and the export would go on.
             answers = {1};
             window->exportPanel->slotCancel(false);
         },
         ExportCancelled},
    };
    int number = 0;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // The editor's hand-over file, and the same data named by a user from elsewhere.
        const QString handedOver = QStringLiteral("%1/exp_%2.data").arg(g_config.videoTempDir).arg(++number);
        QFile file(handedOver);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ending.bytes);
        file.close();
        const QString users = writeDataFile(QStringLiteral("exp_%1.data").arg(number), ending.bytes);
        // The same bytes are run twice: once from the editor's temp folder and once from a folder
        // of the user's own.
        for (const QString& path : {handedOver, users}) {
            QTimer driver;
            QObject::connect(&driver, &QTimer::timeout, [&driver, &ending] {
                if (MExportWnd* window = loadedExportWindow()) {
                    driver.stop();
                    ending.act(window);
                }
            });
            // Without an action no driver is started; a driver with a null action would call an
            // empty std::function.
            if (ending.act)
                driver.start(50);
            EXPECT_EQ(runExportMode(*qApp, path, -1), ending.code);
        }
        // Checked after both runs: only the copy in the video temp folder is removed, whatever the
        // ending. The user's copy of the same bytes stays.
        EXPECT_FALSE(QFile::exists(handedOver));
        EXPECT_TRUE(QFile::exists(users));
    }
}

// The program as the editor starts it, driven from outside through X input like a user.
class ExportProcess : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // The X-driven tests cannot run without xdotool; `GTEST_SKIP` in SetUp skips the whole
        // test body.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
        // The child program reads these saved settings: the program's own chooser, the test's
        // output folder and profile "1003".
        ASSERT_TRUE(prepareProcessSettings());
    }

    void TearDown() override
    {
        // A failed assertion can leave the child running; killing it here keeps it from outliving
        // the test and holding its window open.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        ExportFixture::TearDown();
    }

    // By default the child's stderr is passed through to the test log. `SeparateChannels` is used
    // where the test must read stderr itself.
    void start(const QStringList& arguments, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        program.setProcessChannelMode(channels);
        // `--export` is always put first; the callers pass the output type and then the data file.
        program.start(QStringLiteral(VORLIN_PROGRAM), QStringList{QStringLiteral("--export")} + arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    QProcess program;
};

TEST_F(ExportProcess, ExportsWhenDrivenLikeAUser)
{
    QObject owner;
    const QString data = writeDataFile(
        QStringLiteral("exp_2.data"),
        exportXml({pictureItem(&owner, 0, 10000), toneItem(&owner, 0, 1000)}, 200, QStringLiteral("Trip")).toUtf8());
    // Where the controls lie, from the same classes in this process.
    MExportWnd layoutWindow(data, -1);
    layoutWindow.show();
    const QPoint exportButton = centreIn(layoutWindow.btnExport, &layoutWindow);
    layoutWindow.hide();
    auto* layoutPanel = new MExportPanel;
    layoutPanel->show();
    const QPoint finishChoice = centreIn(layoutPanel->finishAction, layoutPanel);
    delete layoutPanel;

    start({QStringLiteral("-1"), data});
    // The export window's title is "Export " with a trailing space; it is searched for only among
    // windows of the child's process, for up to 60 s.
    const QString window = XDoTool::findWindow(QStringLiteral("^Export $"), 60000, program.processId());
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(waitUntil([] { return activateWindowByTitle(QStringLiteral("Export ")); }, 30000));
    // Before the click there is no panel to activate.
    EXPECT_FALSE(activateWindowByTitle(QStringLiteral("Exporting...")));
    // Clicks the button until a window titled "Exporting..." appears for that process, and returns
    // that window.
    const QString panel =
        XDoTool::clickForWindow(window, exportButton, QStringLiteral("^Exporting\\.\\.\\.$"), program.processId());
    ASSERT_FALSE(panel.isEmpty());
    EXPECT_TRUE(activateWindowByTitle(QStringLiteral("Exporting...")));
    // The finish choice starts on index 1, "Open output folder" (see
    // IsTheToolDialogTheEditorLooksFor). Up moves it to index 0, "Do Nothing", and Return picks
    // it, so no file manager is opened.
    ASSERT_TRUE(XDoTool::chooseFromList(panel, finishChoice, {QStringLiteral("Up"), QStringLiteral("Return")},
                                        program.processId()));

    // "Do Nothing" ends with the information box; its default button answers Return.
    const QString box = XDoTool::findWindow(QStringLiteral("^Export successfully$"), 180000, program.processId());
    ASSERT_FALSE(box.isEmpty());
    // Return is pressed on the box until the process exits, for at most 30 s.
    ASSERT_TRUE(XDoTool::typeUntilFinished(box, {QStringLiteral("Return")}, program, 30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The video is named after the project name given to `exportXml`, "Trip", and written into the
    // output folder that the prepared settings chose.
    const QString output = QDir(g_config.outputDir).filePath(QStringLiteral("Trip.mp4"));
    const QStringList info = probe(output);
    EXPECT_EQ(probeValue(info, QStringLiteral("codec_name"), 0), QStringLiteral("h264"));
    // The 10 s matches the picture item's 10000 ms length.
    EXPECT_NEAR(probeValue(info, QStringLiteral("duration"), 0).toDouble(), 10.0, 0.1);
}

// A process that dies while it renders (killed, or crashed) runs no clean-up: what it leaves is
// a hidden file that no player offers, never a file under the video's name.
TEST_F(ExportProcess, AProcessKilledWhileRenderingLeavesNoFileUnderTheVideosName)
{
    QObject owner;
    const QString data = writeDataFile(
        QStringLiteral("exp_4.data"),
        exportXml({pictureItem(&owner, 0, 60000), toneItem(&owner, 0, 60000)}, 1200, QStringLiteral("Trip")).toUtf8());
    MExportWnd layoutWindow(data, -1);
    layoutWindow.show();
    const QPoint exportButton = centreIn(layoutWindow.btnExport, &layoutWindow);
    layoutWindow.hide();

    start({QStringLiteral("-1"), data});
    const QString window = XDoTool::findWindow(QStringLiteral("^Export $"), 20000, program.processId());
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(
        XDoTool::clickForWindow(window, exportButton, QStringLiteral("^Exporting\\.\\.\\.$"), program.processId())
            .isEmpty());
    const QDir out(g_config.outputDir);
    const auto hidden = [&out] { return out.entryList({QStringLiteral(".Trip.mp4.*")}, QDir::Files | QDir::Hidden); };
    // The hidden file must pass 10000 bytes, so the kill comes only once the encoder is really
    // writing and not while it is still starting.
    ASSERT_TRUE(waitUntil([&] { return hidden().size() == 1 && QFileInfo(out.filePath(hidden().first())).size() > 10000; },
                          120000));
    // `kill` sends SIGKILL, so the child runs none of its own clean-up.
    program.kill();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_FALSE(out.exists(QStringLiteral("Trip.mp4")));
    // Besides the exact name, no visible .mp4 of any name may exist.
    EXPECT_EQ(out.entryList({QStringLiteral("*.mp4")}, QDir::Files), QStringList());
    EXPECT_TRUE(hidden().first().endsWith(QStringLiteral(".part")));
}

TEST_F(ExportProcess, CloseBeforeAnExportEndsTheProcessWithItsCode)
{
    QObject owner;
    const QString data = writeDataFile(QStringLiteral("exp_3.data"),
                                       exportXml({pictureItem(&owner, 0, 1000)}, 20, QStringLiteral("Trip")).toUtf8());
    MExportWnd layoutWindow(data, 0);
    layoutWindow.show();
    const QPoint closeButton = centreIn(layoutWindow.btnClose, &layoutWindow);
    layoutWindow.hide();

    start({QStringLiteral("0"), data});
    const QString window = XDoTool::findWindow(QStringLiteral("^Export $"), 60000, program.processId());
    ASSERT_FALSE(window.isEmpty());
    click(window, closeButton);
    ASSERT_TRUE(program.waitForFinished(60000));
    // Closing before any export has run must give ExportNotRun as the process's exit code.
    EXPECT_EQ(program.exitCode(), int(ExportNotRun));
}

TEST_F(ExportProcess, BadArgumentsAndMissingFilesEndWithoutAWindow)
{
    struct Case {
        QStringList arguments;
        int code;
    };
    // Cases: no arguments at all; output type 9 with a data file name; and a valid output type
    // naming a file that does not exist.
    const Case cases[] = {
        {{}, ExportBadArguments},
        {{QStringLiteral("9"), QStringLiteral("x.data")}, ExportBadArguments},
        {{QStringLiteral("-1"), folder.filePath(QStringLiteral("gone.data"))}, ExportBadDataFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Stderr is kept separate here so that it can be read below.
        start(c.arguments, QProcess::SeparateChannels);
        ASSERT_TRUE(program.waitForFinished(60000));
        // The process ended with its code on its own: no window waited for an answer.
        EXPECT_EQ(program.exitCode(), c.code);
        // The caller is told why on one line.
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        // Exactly one line of stderr must start with "vorlin: ".
        EXPECT_EQ(errors.count(QRegularExpression(QStringLiteral("^vorlin: .+$"),
                                                  QRegularExpression::MultilineOption)),
                  1)
            << errors.toStdString();
    }
}

TEST_F(ExportProcess, HelpListsTheExitCodesWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With DISPLAY removed, `--help` must still run to the end and exit 0.
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VORLIN_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString text = QString::fromLocal8Bit(program.readAllStandardOutput());
    // Each code must appear at the start of an indented line, as "\n  <code>  ".
    for (int code : {0, 2, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(text.contains(QStringLiteral("\n  %1  ").arg(code))) << code << text.toStdString();
}
