#include "main/Startup.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QSysInfo>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

#include "easymode/MainWindow.h"
#include "easymode/ThemeCatalogue.h"
#include "editor/MFullWnd.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MExportWnd.h"
#include "export/PythonRuntime.h"
#include "online/MCrashHandler.h"
#include "online/MCrashReporter.h"
#include "online/MLogUploader.h"
#include "online/MUpdateCheck.h"
#include "project/CatalogueLoading.h"
#include "project/MMedialXml.h"
#include "readers/LocalInput.h"
#include "shell/ExportDataFiles.h"
#include "shell/Logging.h"
#include "shell/MActivationServer.h"
#include "shell/MBaseFrame.h"
#include "shell/MConfig.h"
#include "shell/MStartWnd.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ProcessHelpers.h"
#include "shell/SharedUtils.h"
#include "videoeditor/MExportAPI.h"
#include "videoeditor/MVideoEditor.h"

namespace {

const QString kExportWord = QStringLiteral("--export");
const QString kDebugWord = QStringLiteral("--debug");
// The tools program that the video editor starts; only copies this process started are ended.
const QString kToolsProgram = QStringLiteral("sandrel");
// The editor sends -1 from its EXPORT tab; 0 create video, 1 devices, 2 YouTube, 3 Facebook, 4 Vimeo.
const int kLowestOutputType = -1;
const int kHighestOutputType = 4;

StartupSeams& seams()
{
    static StartupSeams s;
    return s;
}

void reportCleanupStep(const QString& step)
{
    if (seams().cleanupStep)
        seams().cleanupStep(step);
}

QString ownExecutableName()
{
    if (!seams().executableName.isEmpty())
        return seams().executableName;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void setQtSettings()
{
    QCoreApplication::setQuitLockEnabled(true);
    QApplication::setStartDragDistance(QApplication::startDragDistance() * 5);
    QApplication::setStartDragTime(800);
    qInstallMessageHandler(logMessageHandler);
}

// True when the start may go on; false when it was handed to a running editor or the user
// declined a second one.
bool passSingleInstanceRule()
{
    int pid = 0;
    if (!findOtherInstance(ownExecutableName(), &pid, int(QCoreApplication::applicationPid())))
        return true;
    qInfo() << "Start:A instance is running.";
    if (activateWindowByTitle(editorWindowTitle()))
        return false;
    return showQuestionBox(QStringLiteral("Running"),
                           QStringLiteral("A program or export task is running,Do you want to continue? "))
        == 1;
}

// A failure before the export window: the log has the details, the caller's terminal one line.
void tellCaller(const QString& line)
{
    std::fprintf(stderr, "vorlin: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Only whether the file can be read: everything about its content is the export window's.
bool isReadableFile(const QString& dataFile)
{
    QFile file(dataFile);
    return file.open(QIODevice::ReadOnly);
}

int runEditorMode(QApplication& app)
{
    if (!passSingleInstanceRule())
        return 0;

    createAppFolders();
    QTimer::singleShot(10, [] { clearWorkFolders(); });

    QPointer<QSplashScreen> splash = new QSplashScreen(makeSplashPicture());
    splash->show();

    qInfo() << "**********************Program start*********************";
    qInfo() << "System:" << appVersion() << QSysInfo::productType() << QSysInfo::productVersion();

    loadResources(true);
    splash->showMessage(QStringLiteral("Loading..."), Qt::AlignBottom | Qt::AlignRight, Qt::white);

    QWidget* window = createEditorWindow(splash);
    if (seams().editorShown)
        seams().editorShown(window);

    const int result = app.exec();
    // Deleted here rather than later: the preview stops the engine's threads on the way, which
    // would otherwise still be drawing while the application and its display are torn down.
    delete window;
    cleanupOnExit();
    return result;
}

} // namespace

void setStartupSeams(const StartupSeams& newSeams)
{
    seams() = newSeams;
}

void setEarlyAttributes()
{
    // Qt reads these while it builds the application object; set later they are ignored.
    // The program sizes its windows by its own factor (uiScale), so Qt's high-DPI scaling
    // stays off. Qt 5.15 always initialises X11 for threads.
    QGuiApplication::setDesktopSettingsAware(true);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    // The web view of the sign-in and theme pages shares its GL context with Qt's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A GL display's native window would otherwise turn its sibling panels into native windows
    // too; translucent ones get a 32-bit window that the window's backing store cannot be
    // copied into, and the screen never shows them.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Chromium refuses to start as root with its sandbox on; everyone else keeps the sandbox.
    if (geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
}

int runStartup(QApplication& app, const QStringList& arguments)
{
    const QString modeWord = arguments.value(1);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));

    // The reporter of a crashed process logs into that process's day log itself.
    if (isSameText(modeWord, MCrashReporter::modeWord()))
        return MCrashReporter::run(arguments.value(2));

    const bool exportMode = isSameText(modeWord, kExportWord);
    if (exportMode) {
        logPath = logFilePath(QStringLiteral("_export"));
        processMode = QStringLiteral("Export");
    } else {
        logPath = logFilePath(QString());
    }
    setDebugLogging(isSameText(modeWord, kDebugWord));
    if (isDebugLogging()) {
        resetLogFile(dayLogPath(QString()));
        resetLogFile(dayLogPath(QStringLiteral("_export")));
    }
    setQtSettings();
    loadConfig();

    qInfo() << "Use Default Exception Handle";
    MCrashHandler::install();
    MBaseFrame::setOnlineServices({&MUpdateCheck::check, [] { MLogUploader::send(); }});

    MActivationServer activationServer;
    activationServer.start();

    if (exportMode) {
        QString dataFile;
        int outputType = 0;
        const int error = checkExportArguments(arguments.mid(2), &dataFile, &outputType);
        if (error != 0)
            return error;
        return runExportMode(app, dataFile, outputType);
    }
    if (!modeWord.isEmpty() && !isSameText(modeWord, kDebugWord))
        qInfo() << "Start:argument ignored:" << modeWord;
    return runEditorMode(app);
}

void loadResources(bool full)
{
    loadConfig();
    if (full) {
        ++g_config.startCount;
        saveConfig(QString(), true);
    }
    // The loader converts codes while it reads, so the table comes first.
    initFourCCTable();
    for (int kind : {0, 1, 2})
        loadFormatList(kind);
    // Only the editor process offers the easy mode.
    if (full)
        loadThemeTemplates(QString());
    loadCatalogues(full);
}

int checkExportArguments(const QStringList& arguments, QString* dataFile, int* outputType)
{
    if (arguments.size() < 2) {
        qInfo() << "Export:missing arguments, expected the output type and the export data file";
        tellCaller(QStringLiteral("--export needs an output type (-1 to 4) and an export data file"));
        return ExportBadArguments;
    }
    bool isNumber = false;
    const int type = arguments.at(0).trimmed().toInt(&isNumber);
    if (!isNumber || type < kLowestOutputType || type > kHighestOutputType) {
        qInfo() << "Export:unknown output type" << arguments.at(0);
        tellCaller(QStringLiteral("unknown output type \"%1\" (expected -1 to 4)").arg(arguments.at(0)));
        return ExportBadArguments;
    }
    *outputType = type;
    *dataFile = arguments.at(1);
    return 0;
}

int runExportMode(QApplication& app, const QString& dataFile, int outputType)
{
    // The editor's hand-over file is this process's to remove, on every way out below.
    struct DataFileRemoval {
        const QString& path;
        ~DataFileRemoval() { ExportDataFiles::removeHandedOver(path); }
    } removal{dataFile};
    loadResources(false);
    const QString refused = refusedMediaPath(dataFile);
    if (!refused.isEmpty() || !isReadableFile(dataFile)) {
        qInfo() << "Export:cannot read the export data file" << dataFile << refused;
        tellCaller(QStringLiteral("cannot read the export data file %1").arg(dataFile));
        closeLogFile();
        return ExportBadDataFile;
    }
    auto* window = new MExportWnd(dataFile, outputType);
    QObject::connect(window, &MBaseFrame::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window->show();
    const int result = app.exec();
    const int code = result != 0 ? result : window->exitCode();
    // Deleted here rather than later: its export panel stops the engine's threads on the way.
    delete window;
    qInfo() << "Export:process ends with code" << code;
    closeLogFile();
    return code;
}

QString usageText()
{
    return QStringLiteral("Usage:\n"
                          "  vorlin                              start the editor\n"
                          "  vorlin --debug                      start the editor with a fresh, detailed log\n"
                          "  vorlin --export <type> <data file>  export the timeline described by an export\n"
                          "                                      data file; type -1 to 4 (0 create video,\n"
                          "                                      1 devices, 2 YouTube, 3 Facebook, 4 Vimeo)\n"
                          "  vorlin --help                       show this text\n\n")
        + exportExitCodesHelp();
}

void cleanupOnExit()
{
    reportCleanupStep(QStringLiteral("deleteEasyModeXml"));
    delete easyModeXml;
    easyModeXml = nullptr;
    reportCleanupStep(QStringLiteral("clearThemeLists"));
    clearThemeLists();
    reportCleanupStep(QStringLiteral("clearWorkFolders"));
    clearWorkFolders();
    reportCleanupStep(QStringLiteral("clearCatalogues"));
    clearCatalogues();
    reportCleanupStep(QStringLiteral("clearFormatLists"));
    clearFormatLists();
    reportCleanupStep(QStringLiteral("exportApiRelease"));
    exportApiRelease();
    reportCleanupStep(QStringLiteral("finalizePython"));
    finalizePython();
    reportCleanupStep(QStringLiteral("closeLogFile"));
    closeLogFile();
    reportCleanupStep(QStringLiteral("killProcessesByName"));
    killProcessesByName(kToolsProgram);
}

QPixmap makeSplashPicture()
{
    QPixmap picture(QStringLiteral(":/images/Skin/Main/starter.png"));
    if (picture.isNull()) {
        qInfo() << "Start:splash picture missing";
        return picture;
    }
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setWeight(75);
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#f7f7f7")));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawText(QPoint(466, 160), QStringLiteral("Vorlin"));
    painter.end();
    return picture;
}

QString editorWindowTitle()
{
    return g_config.appName + QStringLiteral(" - FULL FUNCTION");
}

QWidget* createEditorWindow(QSplashScreen* splash)
{
    // The editor is also the start window's full mode (that one comes up without a splash);
    // the start window's easy mode is the wizard.
    MStartWnd::setModeWindowFactory(MStartWnd::FullMode, [] { return new MFullWnd(nullptr, nullptr); });
    MStartWnd::setModeWindowFactory(MStartWnd::EasyMode, [] { return new MainWindow; });
    MVideoEditor::registerStartMode();
    auto* window = new MFullWnd(nullptr, splash);
    window->show();
    return window;
}
