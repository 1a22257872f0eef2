/*
 * Tests the program's start-up path. The editor start runs in this process through StartupSeams
 * hooks: SetUp installs a unique executable name, a callback for the shown window and a recorder
 * for clean-up steps, and TearDown puts back empty seams and removes any message-box answerer.
 * Export argument checking and export mode are called directly. Second starts and an unwritable
 * home run the built program as a child process. The splash picture is compared pixel by pixel
 * with its source image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <sys/stat.h>

#include "main/Startup.h"
#include "online/MCrashHandler.h"
#include "shell/Logging.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ProcessHelpers.h"

namespace {

// Returns an empty string when the file cannot be opened, so later contains checks fail instead of
// the test stopping.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString uniqueName()
{
    // A 128-bit id as bare hex digits, cut to its first 12, gives a process name no other running
    // program is expected to share.
    return QStringLiteral("vorlin-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Drives the editor start-up in this process: the single-instance test looks for a name no
// other process has, the shown window is recorded and closed, and the clean-up steps listed.
class EditorStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built afresh each time; any field not set here keeps its default in the seams.
        StartupSeams seams;
        seams.executableName = uniqueName();
        seams.editorShown = [this](QWidget* window) {
            // Title and visibility are taken at the moment the editor is reported shown, before
            // the poll below closes it.
            shownTitle = window->windowTitle();
            shownVisible = window->isVisible();
            // Closed once the splash has gone, or at a limit that a loaded machine stays
            // well within.
            const QDeadlineTimer limit(30000);
            auto* poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [this, window, poll, limit] {
                // Starts true whenever any top-level window exists, which includes the editor
                // itself, and is turned false below for each splash that is still visible.
                splashGoneBeforeClose = QApplication::topLevelWidgets().size() > 0;
                // A hidden splash may wait for its deferred delete when the loop was busy.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (qobject_cast<QSplashScreen*>(w) && w->isVisible())
                        splashGoneBeforeClose = false;
                }
                // Keeps polling every 20 ms while a splash is visible, unless 30 seconds have
                // passed; then the editor is closed either way, so the test cannot hang.
                if (!splashGoneBeforeClose && !limit.hasExpired())
                    return;
                poll->stop();
                window->close();
            });
            poll->start(20);
        };
        // Records each clean-up step name in the order start-up runs them.
        seams.cleanupStep = [this](const QString& step) { steps << step; };
        setStartupSeams(seams);
    }
    void TearDown() override
    {
        setStartupSeams(StartupSeams());
        setMessageBoxAnswererForTest(nullptr);
    }

    int start(const QStringList& words = {})
    {
        // Prepends the program name as the first argument, as a real command line would have.
        return runStartup(*qApp, QStringList{QStringLiteral("vorlin")} + words);
    }

    QString shownTitle;
    bool shownVisible = false;
    bool splashGoneBeforeClose = false;
    QStringList steps;
};

TEST_F(EditorStartup, ShowsTheEditorFrameAndCleansUpInOrder)
{
    const int result = start();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(shownTitle, g_config.appName + QStringLiteral(" - FULL FUNCTION"));
    EXPECT_TRUE(shownVisible);
    EXPECT_TRUE(splashGoneBeforeClose);
    // The list pins both the set of clean-up steps and their exact order.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("deleteEasyModeXml"), QStringLiteral("clearThemeLists"),
                                  QStringLiteral("clearWorkFolders"), QStringLiteral("clearCatalogues"),
                                  QStringLiteral("clearFormatLists"), QStringLiteral("exportApiRelease"),
                                  QStringLiteral("finalizePython"),
                                  QStringLiteral("closeLogFile"),
                                  QStringLiteral("killProcessesByName")}));
    // An editor start is expected to mark the process mode as Preview; export mode marks it
    // Export.
    EXPECT_EQ(processMode, QStringLiteral("Preview"));
    const QString log = readFile(logPath);
    EXPECT_TRUE(log.contains(QStringLiteral("Use Default Exception Handle")));
    EXPECT_TRUE(log.contains(QStringLiteral("**********************Program start*********************")));
    EXPECT_TRUE(log.contains(QStringLiteral("System:")));
    EXPECT_FALSE(log.contains(QStringLiteral("Start:A instance is running.")));
    // The theme catalogue is read with the editor's resources, before the music catalogue.
    const int themes = log.indexOf(QStringLiteral("Load Template:"));
    EXPECT_GE(themes, 0);
    EXPECT_LT(themes, log.indexOf(QStringLiteral("Load Music:")));
}

TEST_F(EditorStartup, CountsEachStartInTheSettingsFile)
{
    loadConfig();
    const int before = g_config.startCount;
    ASSERT_EQ(start(), 0);
    // Spoiling the value in memory makes the reload prove the count was written to the settings
    // file.
    g_config.startCount = -100;
    loadConfig();
    EXPECT_EQ(g_config.startCount, before + 1);
}

TEST_F(EditorStartup, DebugWordInAnyCaseEmptiesBothDayLogsFirst)
{
    const QString editorLog = dayLogPath(QString());
    const QString exportLog = dayLogPath(QStringLiteral("_export"));
    QDir().mkpath(QFileInfo(editorLog).path());
    // Both day logs, the editor's and the export one, get an old line that the debug start must
    // remove.
    for (const QString& path : {editorLog, exportLog}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old line\n");
    }

    // Leading and trailing spaces and upper case show that the debug word is matched after
    // trimming and without regard to case.
    ASSERT_EQ(start({QStringLiteral("  --DEBUG ")}), 0);

    EXPECT_TRUE(isDebugLogging());
    EXPECT_FALSE(readFile(editorLog).contains(QStringLiteral("old line")));
    // Emptied logs are expected to begin with the banner line rather than being left blank.
    EXPECT_TRUE(readFile(editorLog).startsWith(logBannerLine()));
    EXPECT_TRUE(readFile(exportLog).startsWith(logBannerLine()));
}

TEST_F(EditorStartup, UnknownArgumentIsLoggedAndTheEditorStarts)
{
    ASSERT_EQ(start({QStringLiteral("--frobnicate")}), 0);
    EXPECT_FALSE(isDebugLogging());
    EXPECT_FALSE(shownTitle.isEmpty());
    // The unknown word is logged with quotes and ignored; the editor still opens and debug logging
    // stays off.
    EXPECT_TRUE(readFile(logPath).contains(QStringLiteral("Start:argument ignored: \"--frobnicate\"")));
}

// Another process of the same executable name without an editor window (as an export
// process is) makes start-up ask; only Yes starts a second editor.
TEST_F(EditorStartup, AsksWhenAnotherProcessRunsWithoutAnEditorWindow)
{
    QTemporaryDir folder;
    const QString name = uniqueName();
    const QString copy = folder.filePath(name);
    // A copy of sleep under the unique name gives a running process of that name that has no
    // editor window.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    QProcess other;
    other.start(copy, {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());

    StartupSeams seams;
    // The upper-case name still matches the lower-case process, so the check is expected to ignore
    // case.
    seams.executableName = name.toUpper();
    seams.editorShown = [this](QWidget* window) {
        shownTitle = window->windowTitle();
        // Closing after 100 ms ends the start when the editor does open, since this callback
        // replaces the polling one from SetUp.
        QTimer::singleShot(100, window, &QWidget::close);
    };
    setStartupSeams(seams);

    struct Case {
        int answer;
        bool editorShown;
    };
    // Answers -1 and 0 leave the editor unshown and 1 shows it; start-up returns 0 in all three
    // cases.
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
        shownTitle.clear();
        QStringList asked;
        setMessageBoxAnswererForTest([&](MessageBoxKind kind, const QString& title, const QString& text) {
            EXPECT_EQ(kind, MessageBoxKind::Question);
            asked << title << text;
            return c.answer;
        });
        EXPECT_EQ(start(), 0) << c.answer;
        // Each start asks exactly once, with this title and text.
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Running"),
                                      QStringLiteral("A program or export task is running,Do you want to continue? ")}));
        EXPECT_EQ(!shownTitle.isEmpty(), c.editorShown) << c.answer;
    }
    other.kill();
    other.waitForFinished();
}

TEST(ExportArguments, AreChecked)
{
    struct Case {
        QStringList words;
        int code;
    };
    const Case cases[] = {
        {{}, ExportBadArguments},
        {{QStringLiteral("0")}, ExportBadArguments},
        {{QStringLiteral("video"), QStringLiteral("/tmp/x.data")}, ExportBadArguments},
        {{QStringLiteral("5"), QStringLiteral("/tmp/x.data")}, ExportBadArguments},
        {{QStringLiteral("-2"), QStringLiteral("/tmp/x.data")}, ExportBadArguments},
        {{QStringLiteral("-1"), QStringLiteral("/tmp/x.data")}, 0},
        {{QStringLiteral(" 4 "), QStringLiteral("/tmp/x.data")}, 0},
        {{QStringLiteral("0"), QStringLiteral("/tmp/x.data"), QStringLiteral("extra")}, 0},
    };
    for (const Case& c : cases) {
        QString file;
        // Starts at a value no case expects, so an output the function failed to set would fail
        // the comparison.
        int type = -7;
        EXPECT_EQ(checkExportArguments(c.words, &file, &type), c.code) << c.words.join(' ').toStdString();
        if (c.code == 0) {
            EXPECT_EQ(file, QStringLiteral("/tmp/x.data"));
            EXPECT_EQ(type, c.words.at(0).trimmed().toInt());
        }
    }
}

// Only a file that cannot be read ends the process before its window; what the file holds is
// the export window's to judge.
TEST(ExportMode, EndsWithACodeWhenTheDataFileCannotBeRead)
{
    QTemporaryDir folder;
    const QString unreadable = folder.filePath(QStringLiteral("unreadable.data"));
    {
        QFile file(unreadable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Project/>");
    }
    // Leaving only the owner's write permission makes the file unreadable for an ordinary user.
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    // A pipe would hold the check in open() until something writes to it.
    const QString pipe = folder.filePath(QStringLiteral("pipe.data"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A missing file, a folder and a pipe must each be rejected without blocking.
    QStringList files{folder.filePath(QStringLiteral("missing.data")), folder.path(), pipe};
    if (!QFile(unreadable).open(QIODevice::ReadOnly)) // root reads it anyway
        files << unreadable;
    for (const QString& file : files)
        EXPECT_EQ(runExportMode(*qApp, file, 0), ExportBadDataFile) << file.toStdString();
}

TEST(ExportMode, StartsWithoutSplashOrStartCount)
{
    loadConfig();
    const int before = g_config.startCount;
    // Leading space and mixed case in the export word; with only a type and no file the arguments
    // are bad.
    const int result = runStartup(*qApp, {QStringLiteral("vorlin"), QStringLiteral(" --Export"), QStringLiteral("1")});
    EXPECT_EQ(result, ExportBadArguments);
    EXPECT_EQ(processMode, QStringLiteral("Export"));
    // Export mode writes to its own log, whose name ends in _export.log.
    EXPECT_TRUE(logPath.endsWith(QStringLiteral("_export.log")));
    EXPECT_FALSE(isDebugLogging());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QSplashScreen*>(window));
    loadConfig();
    // The start count stays unchanged in export mode.
    EXPECT_EQ(g_config.startCount, before);
    EXPECT_TRUE(readFile(logPath).contains(QStringLiteral("Export:missing arguments")));
}

// The program itself, under a name of its own: a second start hands over to the first.
TEST(SecondStart, ActivatesTheRunningEditorAndEndsWithZero)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(uniqueName());
    // Runs the built program under a unique name, so no other instance shares that name.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLIN_PROGRAM), copy));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);

    QProcess first;
    first.start(copy, QStringList());
    ASSERT_TRUE(first.waitForStarted());
    loadConfig();
    const QString title = g_config.appName + QStringLiteral(" - FULL FUNCTION");
    bool shown = false;
    const QDeadlineTimer limit(60000);
    // Waits up to 60 seconds, trying every 100 ms, for the first instance's editor window to be
    // found and activated by its title.
    while (!shown && !limit.hasExpired()) {
        QThread::msleep(100);
        shown = activateWindowByTitle(title);
    }
    ASSERT_TRUE(shown);

    QProcess second;
    second.start(copy, QStringList());
    // The second start must end by itself with code 0, leaving the first one running.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(readFile(dayLogPath(QString())).contains(QStringLiteral("Start:A instance is running.")));

    // A plain kill (SIGTERM, as at the end of a desktop session) ends the program.
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(30000));
    // If the plain kill did not end the program within 30 seconds, it is force-killed so no
    // process outlives the test.
    if (first.state() != QProcess::NotRunning) {
        first.kill();
        first.waitForFinished(5000);
    }
}

TEST(SecondStart, ExportArgumentErrorsEndTheProgramWithTheirCode)
{
    struct Case {
        QStringList words;
        int code;
    };
    // The real program's exit code is the export error code: bad arguments for a missing type and
    // file, bad data file for a path that does not exist.
    for (const Case& c : {Case{{QStringLiteral("--export")}, ExportBadArguments},
                          Case{{QStringLiteral("--export"), QStringLiteral("0"), QStringLiteral("/nonexistent.data")},
                               ExportBadDataFile}}) {
        QProcess program;
        program.start(QStringLiteral(VORLIN_PROGRAM), c.words);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.code) << c.words.join(' ').toStdString();
    }
}

} // namespace

namespace {

TEST(Splash, PaintsTheProgramNameOnThePicture)
{
    const QImage raw(QStringLiteral(":/images/Skin/Main/starter.png"));
    // Converted to the source image's format so that pixel values can be compared directly.
    const QImage painted = makeSplashPicture().toImage().convertToFormat(raw.format());
    ASSERT_FALSE(raw.isNull());
    ASSERT_EQ(painted.size(), raw.size());
    int changed = 0;
    // A 134 by 45 pixel area, 6030 pixels, where the name is drawn; more than 100 must differ,
    // while the corner at 10,10 must stay as in the source.
    for (int y = 120; y < 165; ++y) {
        for (int x = 466; x < 600; ++x)
            changed += painted.pixel(x, y) != raw.pixel(x, y);
    }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(painted.pixel(10, 10), raw.pixel(10, 10));
}

} // namespace

namespace {

// A home where nothing can be written (its folders would lie below a plain file): the
// program still logs what it can and ends with its export code.
TEST(UnwritableHome, ExportModeEndsWithItsCode)
{
    QTemporaryDir folder;
    const QString blocker = folder.filePath(QStringLiteral("plain-file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(name), blocker + QStringLiteral("/home"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VORLIN_PROGRAM),
                  {QStringLiteral("--export"), QStringLiteral("0"), QStringLiteral("/nonexistent.data")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Even with nothing writable, the program reaches the data file check and ends with its code.
    EXPECT_EQ(program.exitCode(), int(ExportBadDataFile));
}

} // namespace
