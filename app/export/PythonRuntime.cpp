// Python.h first, and without Qt's `slots` macro: CPython uses the word as a member name.
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")

#include "export/PythonRuntime.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMutex>

#include "export/LogRedaction.h"
#include "export/UploadThread.h"

namespace {

// Set by initPython even when the start failed; pythonRunning tells a started interpreter apart
// from a failed or foreign one.
bool pythonReady = false;
// Stays null when Python was already initialized elsewhere or failed to start, and then
// finalizePython leaves the interpreter alone.
PyThreadState* mainThreadState = nullptr; // the start-up thread's state while it has no GIL
// Empty unless a test sets it; it must be set before initPython, which reads the folder only once.
QString moduleFolderOverride;

// The reporter handed to a module's SetCallback: reporter(kind, text).
struct Reporter
{
    PyObject_HEAD
    UploadThread* thread; // null once its upload ended
};

// Reports reach the upload thread only while it is attached; a reporter kept by a module after its
// upload ended just returns None.
PyObject* reporterCall(PyObject* self, PyObject* args, PyObject* kwargs)
{
    int kind = 0;
    const char* text = nullptr;
    static const char* names[] = {"kind", "text", nullptr};
    // "iz" takes an int kind and a text that may be None, which arrives as null; wrong arguments
    // raise a Python TypeError in the calling module.
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "iz", const_cast<char**>(names), &kind, &text))
        return nullptr;
    UploadThread* thread = reinterpret_cast<Reporter*>(self)->thread;
    if (thread) {
        uploadCallback(thread, kind, text);
        thread->deliverCancel();
        // Let other threads into the interpreter while this one looks at its events.
        Py_BEGIN_ALLOW_THREADS
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        Py_END_ALLOW_THREADS
    }
    Py_RETURN_NONE;
}

PyType_Slot reporterSlots[] = {
    {Py_tp_call, reinterpret_cast<void*>(reporterCall)},
    {Py_tp_doc, const_cast<char*>("Reports an upload's progress (1), address (2) or failure (3).")},
    {0, nullptr},
};

// Default flags only, so Python code cannot subclass the reporter type, and no type object is
// added to the module: reporters come only from newUploadReporter.
PyType_Spec reporterSpec = {"vorlin_upload.Reporter", sizeof(Reporter), 0, Py_TPFLAGS_DEFAULT, reporterSlots};

// Size -1 keeps the module's state in these globals; it offers no functions, only the settings
// attribute.
PyModuleDef moduleDef = {PyModuleDef_HEAD_INIT, "vorlin_upload",
                         "Settings and progress reporting offered by the program to its upload modules.", -1,
                         nullptr, nullptr, nullptr, nullptr, nullptr};

PyObject* reporterType = nullptr;

// Runs when vorlin_upload is first imported, which also creates reporterType; settings starts as
// an empty read-only mapping.
PyObject* initBuiltinModule()
{
    PyObject* module = PyModule_Create(&moduleDef);
    if (!module)
        return nullptr;
    reporterType = PyType_FromSpec(&reporterSpec);
    PyObject* settings = PyDict_New();
    PyObject* proxy = settings ? PyDictProxy_New(settings) : nullptr;
    // The proxy holds its own reference to the dict, so this one can be dropped.
    Py_XDECREF(settings);
    // PyModule_AddObject takes the proxy's reference only on success, hence the release on
    // failure.
    if (!reporterType || !proxy || PyModule_AddObject(module, "settings", proxy) < 0) {
        Py_XDECREF(proxy);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

// Int and LongLong become Python ints; every other value becomes its string form, so 1.5 arrives
// as "1.5" and true as "true".
PyObject* toPython(const QVariant& value)
{
    if (value.type() == QVariant::LongLong || value.type() == QVariant::Int)
        return PyLong_FromLongLong(value.toLongLong());
    const QByteArray text = value.toString().toUtf8();
    return PyUnicode_FromStringAndSize(text.constData(), text.size());
}

// The site settings currently published, rebuilt into a fresh read-only mapping on change.
QMap<QString, QVariantMap>& publishedSettings()
{
    // Kept across calls so each publish rebuilds the mapping of every site, not just the one that
    // changed.
    static QMap<QString, QVariantMap> settings;
    return settings;
}

} // namespace

QString uploadModuleFolder()
{
    if (!moduleFolderOverride.isEmpty())
        return moduleFolderOverride;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("pyupload"));
}

void setUploadModuleFolderForTest(const QString& folder)
{
    moduleFolderOverride = QDir(folder).absolutePath();
}

// Runs once; it must be called on the start-up thread, whose state finalizePython restores later.
void initPython()
{
    if (pythonReady)
        return;
    if (!Py_IsInitialized()) {
        // The built-in module has to be registered before the interpreter starts to be importable.
        PyImport_AppendInittab("vorlin_upload", initBuiltinModule);
        PyConfig config;
        // Isolated mode ignores Python's environment variables and the user's site folder;
        // site_import below still loads the standard site module.
        PyConfig_InitIsolatedConfig(&config);
        // The program's own crash handlers keep the signals.
        config.install_signal_handlers = 0;
        config.site_import = 1;
        const PyStatus status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        const bool started = !PyStatus_Exception(status) && Py_IsInitialized();
        qInfo().noquote() << QStringLiteral("Python:")
                + (started ? QStringLiteral("Python Initialize successfully.") : QStringLiteral("Python Initialize failed."));
        if (started) {
            // Only our folder: never the current folder or a path given from outside.
            const QByteArray folder = uploadModuleFolder().toUtf8();
            // PyList_Insert does not take the entry's reference, so it is released right after.
            PyObject* path = PySys_GetObject("path"); // borrowed
            PyObject* entry = PyUnicode_FromStringAndSize(folder.constData(), folder.size());
            if (!path || !entry || PyList_Insert(path, 0, entry) < 0)
                logPythonError(QStringLiteral("Python:module path"));
            Py_XDECREF(entry);
            // Releases the interpreter lock: from here on every Python call, on any thread
            // including this one, needs a PythonGil.
            mainThreadState = PyEval_SaveThread();
        }
    }
    pythonReady = true;
    qInfo() << "Python:Python Initialize finished.";
}

bool pythonRunning()
{
    return pythonReady && mainThreadState != nullptr;
}

// Must run on the thread that called initPython. The loaded modules are released before
// Py_FinalizeEx because dropping their references needs the running interpreter.
void finalizePython()
{
    if (!pythonRunning()) {
        pythonReady = false;
        return;
    }
    PyEval_RestoreThread(mainThreadState);
    mainThreadState = nullptr;
    releaseUploadKinds();
    Py_CLEAR(reporterType);
    Py_FinalizeEx();
    publishedSettings().clear();
    pythonReady = false;
}

// PyGILState_Ensure works on any thread, including one Python has not seen before, and nested
// guards are allowed.
PythonGil::PythonGil()
    : m_state(PyGILState_Ensure())
{
}

PythonGil::~PythonGil()
{
    PyGILState_Release(static_cast<PyGILState_STATE>(m_state));
}

// False when no Python error is pending, so callers can also use it as a test; otherwise it
// consumes the error, logging its traceback or, if formatting fails, str() of the value, with
// secrets removed.
bool logPythonError(const QString& context)
{
    if (!PyErr_Occurred())
        return false;
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    QString text;
    PyObject* module = PyImport_ImportModule("traceback");
    PyObject* lines = module ? PyObject_CallMethod(module, "format_exception", "OOO", type ? type : Py_None,
                                                   value ? value : Py_None, traceback ? traceback : Py_None)
                             : nullptr;
    if (lines && PyList_Check(lines)) {
        for (Py_ssize_t i = 0; i < PyList_Size(lines); ++i) {
            const char* line = PyUnicode_AsUTF8(PyList_GetItem(lines, i));
            if (line)
                text += QString::fromUtf8(line);
        }
    }
    // Drops any error raised while formatting, so the log call never leaves a new one pending.
    PyErr_Clear();
    if (text.isEmpty() && value) {
        PyObject* description = PyObject_Str(value);
        const char* line = description ? PyUnicode_AsUTF8(description) : nullptr;
        text = line ? QString::fromUtf8(line) : QStringLiteral("unknown Python error");
        Py_XDECREF(description);
        PyErr_Clear();
    }
    Py_XDECREF(lines);
    Py_XDECREF(module);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    qWarning().noquote() << context + QStringLiteral(": ") + withoutSecrets(text.trimmed());
    return true;
}

// Gives "TypeName: message", or just the name when the message is empty ("Error" when no name can
// be read), and restores the error so logPythonError can still log it afterwards.
QString pythonErrorSummary()
{
    if (!PyErr_Occurred())
        return QString();
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    QString summary;
    PyObject* name = type ? PyObject_GetAttrString(type, "__name__") : nullptr;
    PyObject* description = value ? PyObject_Str(value) : nullptr;
    const char* nameText = name ? PyUnicode_AsUTF8(name) : nullptr;
    const char* descriptionText = description ? PyUnicode_AsUTF8(description) : nullptr;
    summary = QString::fromUtf8(nameText ? nameText : "Error");
    if (descriptionText && *descriptionText)
        summary += QStringLiteral(": ") + QString::fromUtf8(descriptionText);
    PyErr_Clear();
    Py_XDECREF(name);
    Py_XDECREF(description);
    // Put it back for the full log line of the caller.
    PyErr_Restore(type, value, traceback);
    return withoutSecrets(summary);
}

// Needs the interpreter lock. Each call replaces module.settings with a new read-only mapping of
// read-only per-site mappings: {"n": 3, "x": 1.5} published for site "a" is read as
// settings["a"]["n"] == 3 and settings["a"]["x"] == "1.5". A module that kept the previous mapping
// still sees the old values.
void publishUploadSettings(const QString& site, const QVariantMap& settings)
{
    // The site is stored even when the rebuild fails, so the next publish carries it again.
    publishedSettings().insert(site, settings);
    PyObject* module = PyImport_ImportModule("vorlin_upload");
    PyObject* sites = PyDict_New();
    bool ok = module && sites;
    for (auto it = publishedSettings().cbegin(); ok && it != publishedSettings().cend(); ++it) {
        PyObject* values = PyDict_New();
        ok = values != nullptr;
        for (auto value = it.value().cbegin(); ok && value != it.value().cend(); ++value) {
            PyObject* item = toPython(value.value());
            ok = item && PyDict_SetItemString(values, value.key().toUtf8().constData(), item) == 0;
            Py_XDECREF(item);
        }
        PyObject* proxy = ok ? PyDictProxy_New(values) : nullptr;
        ok = proxy && PyDict_SetItemString(sites, it.key().toUtf8().constData(), proxy) == 0;
        Py_XDECREF(proxy);
        Py_XDECREF(values);
    }
    PyObject* proxy = ok ? PyDictProxy_New(sites) : nullptr;
    // When any step failed, proxy is null and the attribute is not touched, so a null module is
    // never used.
    if (!proxy || PyObject_SetAttrString(module, "settings", proxy) < 0)
        logPythonError(QStringLiteral("Python:settings"));
    Py_XDECREF(proxy);
    Py_XDECREF(sites);
    Py_XDECREF(module);
}

// Returns a new reference owned by the caller, or null until vorlin_upload has been imported or
// when allocation fails.
PyObject* newUploadReporter(UploadThread* thread)
{
    if (!reporterType)
        return nullptr;
    auto* reporter = PyObject_New(Reporter, reinterpret_cast<PyTypeObject*>(reporterType));
    // PyObject_New does not set the fields after the header, so the thread is stored here.
    if (reporter)
        reporter->thread = thread;
    return reinterpret_cast<PyObject*>(reporter);
}

void detachUploadReporter(PyObject* reporter)
{
    if (reporter)
        reinterpret_cast<Reporter*>(reporter)->thread = nullptr;
}

// --- the loaded kinds ----------------------------------------------------------------------

namespace {

// Three strong references; instance is set only after the whole load succeeded.
struct LoadedKind
{
    PyObject* module = nullptr;
    PyObject* cls = nullptr;
    PyObject* instance = nullptr;
};

// One slot each for kinds 0, 1 and 2; other numbers are rejected by the functions below.
LoadedKind loadedKinds[3];

} // namespace

bool uploadKindLoaded(int kind)
{
    return kind >= 0 && kind < 3 && loadedKinds[kind].instance;
}

PyObject* uploadInstance(int kind)
{
    return uploadKindLoaded(kind) ? loadedKinds[kind].instance : nullptr;
}

// Needs the interpreter lock. Nothing is stored on failure: an import error is logged with its
// traceback, and a missing class, a value that cannot be called or a constructor that raises
// leaves the kind unloaded.
bool loadUploadKind(int kind, const char* moduleName, const char* className)
{
    if (kind < 0 || kind >= 3)
        return false;
    PyObject* module = PyImport_ImportModule(moduleName);
    if (!module) {
        logPythonError(QStringLiteral("Python:import %1").arg(QLatin1String(moduleName)));
        qInfo().noquote() << QStringLiteral("Python:Can't open python file:%1.py").arg(QLatin1String(moduleName));
        return false;
    }
    qInfo().noquote() << QStringLiteral("Python:%1 is loaded.").arg(QLatin1String(moduleName));
    PyObject* cls = PyObject_GetAttrString(module, className);
    PyObject* instance = cls && PyCallable_Check(cls) ? PyObject_CallNoArgs(cls) : nullptr;
    if (!instance) {
        // No pending error means the attribute exists but is not callable, so only that short line
        // is logged.
        if (!logPythonError(QStringLiteral("Python:create %1").arg(QLatin1String(className))))
            qInfo().noquote() << QStringLiteral("Python:%1 is not a class").arg(QLatin1String(className));
        Py_XDECREF(cls);
        Py_DECREF(module);
        return false;
    }
    loadedKinds[kind] = {module, cls, instance};
    qInfo().noquote() << QStringLiteral("Python:%1 is created.").arg(QLatin1String(className));
    return true;
}

// Releases instance, class, then module; Py_CLEAR nulls each slot, so afterwards no kind counts as
// loaded and a second call does nothing.
void releaseUploadKinds()
{
    for (LoadedKind& kind : loadedKinds) {
        Py_CLEAR(kind.instance);
        Py_CLEAR(kind.cls);
        Py_CLEAR(kind.module);
    }
}
