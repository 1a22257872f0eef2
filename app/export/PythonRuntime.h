#pragma once

#include <QString>
#include <QVariantMap>

// The one embedded CPython interpreter of the process (isolated configuration: no user site,
// no environment variables, no current folder on the module path). Modules are found only
// in the folder "pyupload" beside the executable. After start-up no thread holds the GIL:
// every call into Python takes it with a PythonGil for its duration, so the GUI thread and
// upload threads take turns. The built-in module "vorlin_upload" gives the upload modules
// their settings and the reporter objects through which an upload reports.

struct _object;
using PyObject = _object;
class UploadThread;

/// Starts the interpreter once per process; logs "Python:Python Initialize successfully." or
/// "Python:Python Initialize failed." and then "Python:Python Initialize finished.".
void initPython();
/// Releases the held module objects and ends the interpreter; a no-op when it never started.
void finalizePython();
/// Whether the interpreter runs and can take calls.
bool pythonRunning();

/// The folder upload modules are imported from: "pyupload" beside the executable, unless a
/// test chose another one before the interpreter started.
QString uploadModuleFolder();
void setUploadModuleFolderForTest(const QString& folder);

/// Holds the GIL for its lifetime (any thread).
class PythonGil
{
public:
    PythonGil();
    ~PythonGil();
    PythonGil(const PythonGil&) = delete;
    PythonGil& operator=(const PythonGil&) = delete;

private:
    int m_state;
};

/// With the GIL held: clears a pending Python error and writes it, traceback included, to
/// the day log under `context`, with query values and credentials removed. False when no
/// error was pending.
bool logPythonError(const QString& context);

/// With the GIL held: replaces the settings the modules see for `site` by a read-only copy.
void publishUploadSettings(const QString& site, const QVariantMap& settings);

/// With the GIL held: a new reporter object that reports to `thread` (new reference).
PyObject* newUploadReporter(UploadThread* thread);
/// With the GIL held: the reporter no longer reports (its upload ended).
void detachUploadReporter(PyObject* reporter);

/// With the GIL held: "ExceptionName: message" of the pending error (left pending), with
/// query values and credentials removed; empty when none is pending.
QString pythonErrorSummary();

/// With the GIL held: imports `moduleName` and makes one `className()` instance for upload
/// kind `kind` (0 to 2), kept until finalizePython. False, with log lines, when the module
/// cannot be imported or the class cannot be instantiated.
bool loadUploadKind(int kind, const char* moduleName, const char* className);
bool uploadKindLoaded(int kind);
/// The kind's instance (borrowed), or null when it is not loaded.
PyObject* uploadInstance(int kind);
/// With the GIL held: drops the instances, classes and modules of every kind.
void releaseUploadKinds();
