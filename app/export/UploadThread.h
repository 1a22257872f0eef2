#pragma once

#include <QString>
#include <QThread>

#include <atomic>

struct _object;
using PyObject = _object;

/// One upload: runs the module's StartUpload on its own thread. The module reports through a
/// reporter object of this thread alone, so two uploads at once never mix their reports. A
/// StartUpload that returns without a final report (raised, or cancelled) still ends with
/// onFinished, so no page waits for ever. Deletes itself once it has finished.
class UploadThread : public QThread
{
    Q_OBJECT
public:
    /// `instance` is the module's upload object (borrowed: it lives as long as the interpreter).
    UploadThread(PyObject* instance, const QString& token, const QString& fileName, const QString& title,
                 const QString& description, const QString& tags, const QString& privacy, const QString& category);
    ~UploadThread() override;

    /// GUI thread: whether an upload of this process has not ended yet.
    static bool anyRunning();
    /// GUI thread: cancels every upload of this process at once, breaking the exchange under
    /// way (a silent site included), and waits up to `waitMs` for their threads to end.
    /// True when none runs any more.
    static bool abortAll(int waitMs);

    /// Runs a local event loop until onFinished; logs "Exit QEventLoop" and returns resultCode.
    int waitForResult();
    /// 0 when StartUpload returned without a Python error, -1 after one.
    int resultCode() const { return m_resultCode; }

    /// Any thread: asks the module to stop before its next part and abandon the upload.
    void requestCancel() { m_cancelRequested = true; }
    bool cancelRequested() const { return m_cancelRequested; }

    /// On this thread with the GIL held, after each report: hands a pending cancel request to
    /// the module's CancelUpload once.
    void deliverCancel();
    /// On this thread: the module's report; kinds 2 and 3 end the upload (the first one counts).
    void report(int kind, const QString& text);

signals:
    void progressSign(int value);
    void onFinished(bool success, QString result);
    void quitThread();

protected:
    void run() override;

private:
    PyObject* m_instance;
    QString m_token;
    QString m_fileName;
    QString m_title;
    QString m_description;
    QString m_tags;
    QString m_privacy;
    QString m_category;
    std::atomic<int> m_resultCode{0};
    std::atomic<bool> m_cancelRequested{false};
    bool m_cancelDelivered = false;
    bool m_finalReported = false;
};

/// The reporter's entry (upload thread, GIL held): kind 1 progress in whole percent (0 when
/// not a number), 2 the video address, 3 and above a failure ("Upload Failed M:" logged),
/// others ignored. `text` is UTF-8; null counts as empty.
void uploadCallback(UploadThread* thread, int kind, const char* text);
