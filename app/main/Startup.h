#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "export/ExportExitCode.h"

class QApplication;
class QPixmap;
class QSplashScreen;
class QWidget;

// The two lives of the program: the editor process (no argument or "--debug") and the
// export process ("--export", output type, export data file). `main` only creates the
// QApplication and hands over to runStartup, so tests drive the same code with their own
// application object; `main` itself answers "--help" (usageText), which needs no display.

/// Ways for tests to watch and steer start-up. Empty members keep the program's behaviour.
struct StartupSeams {
    /// The executable file name the single-instance test looks for (default: this program's).
    QString executableName;
    /// Called once the editor window has been shown (after its splash hand-over started).
    std::function<void(QWidget* window)> editorShown;
    /// Called with the name of each step of cleanupOnExit as it starts.
    std::function<void(const QString& step)> cleanupStep;
};
void setStartupSeams(const StartupSeams& seams);

/// Attributes that Qt reads only before the application object exists.
void setEarlyAttributes();

/// Everything of `main` after the QApplication exists, for the command line `arguments`
/// (program path first); returns the process's exit code.
int runStartup(QApplication& app, const QStringList& arguments);

/// Loads the configuration, the output profiles and the catalogues; `full` in the editor
/// process, which also counts and saves the start.
void loadResources(bool full);

/// Checks the export process's arguments (the words after the mode word). Returns 0 and
/// fills `dataFile` and `outputType`, or an ExportExitCode after a log line and one line on
/// standard error.
int checkExportArguments(const QStringList& arguments, QString* dataFile, int* outputType);

/// Runs the export process to its end; returns its exit code (ExportExitCode).
int runExportMode(QApplication& app, const QString& dataFile, int outputType);

/// The text "--help" prints: the command lines and the export process's exit codes.
QString usageText();

/// The editor process's clean-up after its event loop.
void cleanupOnExit();

/// The splash picture with the program's name painted on it.
QPixmap makeSplashPicture();

/// The editor window, shown; it takes over `splash` and removes it 100 ms after its show.
QWidget* createEditorWindow(QSplashScreen* splash);

/// The title of the editor window: the configured application name + " - FULL FUNCTION".
QString editorWindowTitle();
