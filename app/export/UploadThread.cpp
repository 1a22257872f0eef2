/*
 * Runs one upload of a Python module's upload object on its own QThread, and keeps a process-wide
 * set of these threads so the GUI can ask whether any is running or cancel them all. run takes the
 * GIL, gives the module the token and a reporter tied to this thread, then calls StartUpload. The
 * module's reports come back through uploadCallback into report, which turns them into
 * progressSign and a single onFinished; if StartUpload returns without a final report, run emits
 * onFinished itself. Qt's slots macro is lifted around Python.h because the Python headers use
 * that name themselves.
 */
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")

#include "export/UploadThread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QMutex>
#include <QSet>

#include "export/LogRedaction.h"
#include "export/MYouTubeAPI.h"
#include "export/PythonRuntime.h"

namespace {

// Every upload thread of the process from construction to destruction.
QMutex& threadsMutex()
{
    // A function-local static is built on first use, so the mutex exists before any thread
    // registers, whatever the order of static initialisation.
    static QMutex mutex;
    return mutex;
}

QSet<UploadThread*>& threads()
{
    static QSet<UploadThread*> all;
    return all;
}

// With the GIL held: breaks the exchanges of every upload under way.
void abortRunningTransfers()
{
    // Goes through the module by name rather than through one upload object, so a single call
    // reaches every upload under way; a failed import or call is only logged.
    PyObject* core = PyImport_ImportModule("uploadcore");
    PyObject* result = core ? PyObject_CallMethod(core, "abort_all", nullptr) : nullptr;
    if (!result)
        logPythonError(QStringLiteral("Python:abort_all"));
    Py_XDECREF(result);
    Py_XDECREF(core);
}

} // namespace

UploadThread::UploadThread(PyObject* instance, const QString& token, const QString& fileName, const QString& title,
                           const QString& description, const QString& tags, const QString& privacy,
                           const QString& category)
    : m_instance(instance)
    , m_token(token)
    , m_fileName(fileName)
    , m_title(title)
    , m_description(description)
    , m_tags(tags)
    , m_privacy(privacy)
    , m_category(category)
{
    // The thread deletes itself once finished; it is registered under the mutex so anyRunning and
    // abortAll see it from construction on.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    QMutexLocker lock(&threadsMutex());
    threads().insert(this);
}

UploadThread::~UploadThread()
{
    // Waits for run to end before leaving the shared set, so the set never holds a thread whose
    // body is still running after destruction began.
    wait();
    QMutexLocker lock(&threadsMutex());
    threads().remove(this);
}

bool UploadThread::anyRunning()
{
    QMutexLocker lock(&threadsMutex());
    for (UploadThread* thread : threads()) {
        if (!thread->isFinished())
            return true;
    }
    return false;
}

bool UploadThread::abortAll(int waitMs)
{
    // Copied under the lock so the waits below do not hold the mutex, which each thread's
    // destructor also takes.
    QList<UploadThread*> running;
    {
        QMutexLocker lock(&threadsMutex());
        for (UploadThread* thread : threads()) {
            if (!thread->isFinished())
                running.append(thread);
        }
    }
    if (running.isEmpty())
        return true;
    for (UploadThread* thread : running)
        thread->requestCancel();
    // Cancel flags alone take effect only at the module's next report; aborting the transfers also
    // breaks an exchange stuck on a silent site. Done only while the interpreter runs.
    if (pythonRunning()) {
        PythonGil gil;
        abortRunningTransfers();
    }
    // One deadline shared by all waits, so the whole call lasts about waitMs, not waitMs per
    // thread; wait comes before the && so every thread is waited on even after one timed out.
    const QDeadlineTimer deadline(waitMs);
    bool allEnded = true;
    for (UploadThread* thread : running)
        allEnded = thread->wait(deadline) && allEnded;
    qInfo() << "Upload:aborted" << running.size() << "upload(s), all ended:" << allEnded;
    return allEnded;
}

int UploadThread::waitForResult()
{
    QEventLoop loop;
    connect(this, &UploadThread::onFinished, &loop, &QEventLoop::quit);
    // Not entered when the thread is not running, so a call after the upload ended returns the
    // stored code at once.
    if (isRunning())
        loop.exec();
    qInfo() << "Exit QEventLoop";
    return m_resultCode;
}

void UploadThread::deliverCancel()
{
    // The two flags make delivery happen only after requestCancel and at most once per upload.
    if (!m_cancelRequested || m_cancelDelivered)
        return;
    m_cancelDelivered = true;
    PyObject* result = PyObject_CallMethod(m_instance, "CancelUpload", nullptr);
    if (!result)
        logPythonError(QStringLiteral("Python:CancelUpload"));
    Py_XDECREF(result);
}

void UploadThread::report(int kind, const QString& text)
{
    // Kind 1 is progress: " 42 " becomes 42, and a text that is not a number becomes 0.
    if (kind == 1) {
        emit progressSign(text.trimmed().toInt());
        return;
    }
    // Kind 0 and negative kinds are ignored; the first report of kind 2 or above wins and later
    // ones are dropped, so onFinished is emitted once.
    if (kind < 2 || m_finalReported)
        return;
    m_finalReported = true;
    if (kind == 2) {
        emit onFinished(true, text);
        return;
    }
    // Secrets are removed from the log line only; the signal carries the full text.
    qInfo().noquote() << QStringLiteral("Upload Failed M:") + withoutSecrets(text);
    emit onFinished(false, text);
}

void uploadCallback(UploadThread* thread, int kind, const char* text)
{
    if (thread)
        thread->report(kind, text ? QString::fromUtf8(text) : QString());
}

void UploadThread::run()
{
    isUploading = true;
    QString failure;
    {
        PythonGil gil;
        // The reporter belongs to this thread alone, so the module's reports reach this upload's
        // report and no other.
        PyObject* reporter = newUploadReporter(this);
        const QByteArray token = m_token.toUtf8();
        PyObject* result = PyObject_CallMethod(m_instance, "SetAccessToken", "s", token.constData());
        Py_XDECREF(result);
        // A failure of SetAccessToken or SetCallback is logged but does not stop the upload: run
        // goes on to StartUpload.
        logPythonError(QStringLiteral("Python:SetAccessToken"));
        // Without a reporter SetCallback is not called, and no report will arrive.
        result = reporter ? PyObject_CallMethod(m_instance, "SetCallback", "O", reporter) : nullptr;
        Py_XDECREF(result);
        logPythonError(QStringLiteral("Python:SetCallback"));

        // The module's order: privacy before tags.
        result = PyObject_CallMethod(m_instance, "StartUpload", "ssssss", m_fileName.toUtf8().constData(),
                                     m_title.toUtf8().constData(), m_description.toUtf8().constData(),
                                     m_privacy.toUtf8().constData(), m_tags.toUtf8().constData(),
                                     m_category.toUtf8().constData());
        if (result) {
            m_resultCode = 0;
            qInfo() << "Finished to upload video";
        } else {
            m_resultCode = -1;
            // The summary becomes the failure text emitted below when the module gave no final
            // report itself.
            failure = pythonErrorSummary();
            qInfo() << "Failed to upload video";
            logPythonError(QStringLiteral("Python:StartUpload"));
        }
        Py_XDECREF(result);
        detachUploadReporter(reporter);
        Py_XDECREF(reporter);
    }
    isUploading = false;
    // A StartUpload that raised or was cancelled without a final report still ends with one
    // onFinished(false): the Python error summary, the fixed text when it returned normally, or an
    // empty text after a cancel.
    if (!m_finalReported) {
        m_finalReported = true;
        if (failure.isEmpty() && !m_cancelRequested)
            failure = QStringLiteral("The upload module ended without a result.");
        emit onFinished(false, failure);
    }
    emit quitThread();
}
