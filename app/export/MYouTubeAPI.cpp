/*
 * Drives sign-in and upload for three sites through Python modules. kKinds maps a kind from 0 to 2
 * to its module, its class and the MConfig fields that hold its token and expiry. loadModule,
 * whether called directly or through readyFor, sets apiType, which login, onLinkedChanged,
 * storeToken, startUpload and finishedSlot all use, so it must run first for the kind in use.
 * Sign-in opens a login window, waits for it to reach the redirect address, verifies that address
 * in Python and stores the token; uploads run on an UploadThread and end in finishedSlot. The
 * slots macro is removed around Python.h because Python's headers use that identifier.
 */
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")

#include "export/MYouTubeAPI.h"

#include <QDateTime>
#include <QDebug>
#include <QUrl>
#include <QtConcurrent>

#include "export/LogRedaction.h"
#include "export/MLoginDlg.h"
#include "export/PythonRuntime.h"
#include "export/UploadSettings.h"
#include "export/UploadThread.h"
#include "online/MUATracker.h"
#include "shell/MConfig.h"
#include "shell/SharedConstants.h"

std::atomic<bool> isUploading{false};

namespace {

struct UploadKind
{
    const char* module;
    const char* className;
    // Pointers to MConfig members let one table row read and write a site's own token and expiry
    // fields.
    QString MConfig::*token;
    QString MConfig::*expiry;
    const char* label;
};

const UploadKind kKinds[] = {
    {"googleauth", "GoogleAU", &MConfig::youtubeToken, &MConfig::youtubeExpired, "Youtube"},
    {"facebookauth", "FacebookAU", &MConfig::faceBookToken, &MConfig::faceBookExpired, "FaceBook"},
    {"vimeoauth", "VimeoAU", &MConfig::vimeoToken, &MConfig::vimeoExpired, "Vimes"},
};

// Seconds added to the current time to give a stored token's expiry.
const int kTokenLifeSeconds = 10800;

bool validKind(int kind)
{
    // Bounds the kKinds lookups here; storeToken instead uses apiType as loadModule set it.
    return kind >= 0 && kind < 3;
}

// With the GIL held: the text result of a method call, or nothing when it raised or gave
// something other than text.
bool callForText(PyObject* instance, const char* method, QString* text, const char* argument = nullptr)
{
    // A null argument calls the method with no arguments; otherwise it passes one string.
    PyObject* result = argument ? PyObject_CallMethod(instance, method, "s", argument)
                                : PyObject_CallMethod(instance, method, nullptr);
    if (!result) {
        logPythonError(QStringLiteral("Python:%1").arg(QLatin1String(method)));
        return false;
    }
    const bool isText = PyUnicode_Check(result);
    const char* utf8 = isText ? PyUnicode_AsUTF8(result) : nullptr;
    // The UTF-8 buffer belongs to result, so it is copied into text before the reference is
    // dropped.
    if (utf8)
        *text = QString::fromUtf8(utf8);
    else
        logPythonError(QStringLiteral("Python:%1").arg(QLatin1String(method)));
    Py_DECREF(result);
    return utf8 != nullptr;
}

void publishSettingsOf(int kind)
{
    publishUploadSettings(UploadSettings::siteName(kind), UploadSettings::forKind(kind));
}

} // namespace

MYouTubeAPI::MYouTubeAPI(QObject* parent)
    : QObject(parent)
{
    initPython();
}

MLoginDlg* MYouTubeAPI::loginDialog() const
{
    return loginDlg;
}

QString MYouTubeAPI::usableStoredToken(int kind)
{
    if (!validKind(kind))
        return QString();
    // An expiry that does not parse with DATETIME_FORMAT, or that lies in the past, gives an empty
    // token; readyFor passes that on to UploadSettings::problem as no token.
    const QDateTime expiry = QDateTime::fromString(g_config.*kKinds[kind].expiry, DATETIME_FORMAT);
    if (!expiry.isValid() || expiry < QDateTime::currentDateTime())
        return QString();
    return g_config.*kKinds[kind].token;
}

QString MYouTubeAPI::analyticsLabel(int kind)
{
    return validKind(kind) ? QLatin1String(kKinds[kind].label) : QString();
}

bool MYouTubeAPI::loadModule(int kind)
{
    if (!validKind(kind))
        return false;
    // apiType changes before the checks, so even a failed load points later calls at this kind.
    apiType = kind;
    if (!pythonRunning()) {
        qInfo().noquote() << QStringLiteral("Python:Can't open python file:%1.py").arg(QLatin1String(kKinds[kind].module));
        return false;
    }
    PythonGil gil;
    // Settings are published on every load, even when the module is already loaded, so Python sees
    // the current ones.
    publishSettingsOf(kind);
    if (uploadKindLoaded(kind))
        return true;
    return loadUploadKind(kind, kKinds[kind].module, kKinds[kind].className);
}

bool MYouTubeAPI::readyFor(int kind, QString* problem)
{
    // problem must point to a string; it is written on either kind of failure.
    const QString settingsProblem = UploadSettings::problem(kind, usableStoredToken(kind).isEmpty());
    if (!settingsProblem.isEmpty()) {
        qInfo().noquote() << QStringLiteral("Upload:not ready:") + withoutSecrets(settingsProblem);
        *problem = settingsProblem;
        return false;
    }
    if (!loadModule(kind)) {
        *problem = tr("Sorry,fail to load upload module.Please contact us.");
        return false;
    }
    return true;
}

void MYouTubeAPI::login()
{
    QString address;
    bool gotAddress = false;
    if (pythonRunning() && uploadKindLoaded(apiType)) {
        PythonGil gil;
        publishSettingsOf(apiType);
        PyObject* instance = uploadInstance(apiType);
        PyObject* result = PyObject_CallMethod(instance, "SetBrand", "s", "Harnoft");
        // SetBrand's result is not used; only its reference is dropped.
        Py_XDECREF(result);
        logPythonError(QStringLiteral("Python:SetBrand"));
        // An empty address counts as a failure, just like a Python error.
        gotAddress = callForText(instance, "GetLoginURL", &address) && !address.isEmpty();
    }
    if (!gotAddress) {
        emit onFailed(tr("Get Login Url Failed."));
        return;
    }
    // An older window is closed before the new one opens; its destroyed handler below ignores it,
    // because loginDlg no longer points to it.
    if (loginDlg)
        loginDlg->close();
    loginDlg = new MLoginDlg(1056, 640);
    loginDlg->openUrl(address);
    // Queued, so each address is handled after the window's own signal has returned.
    connect(loginDlg.data(), &MLoginDlg::urlChanged, this, &MYouTubeAPI::onLinkedChanged, Qt::QueuedConnection);
    MLoginDlg* dialog = loginDlg;
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        // Only the window of the pending sign-in counts: an older one may go after a newer opened.
        if (loginDlg.data() == dialog && signInPending) {
            signInPending = false;
            qInfo() << "Sign-in window closed without an answer";
            emit signInAbandoned();
        }
    });
    connect(dialog, &MLoginDlg::loadFailed, this, [this, dialog](const QString& url) {
        // The redirect page itself need not load: its address is all the sign-in needs.
        if (url.startsWith(UploadSettings::redirectPrefix(), Qt::CaseInsensitive))
            return;
        const QString host = QUrl(url).host();
        signInFailed(dialog, tr("The sign-in page could not be loaded from %1. Check the network connection.")
                                 .arg(host.isEmpty() ? tr("the site") : host));
    });
    connect(dialog, &MLoginDlg::timedOut, this, [this, dialog] {
        signInFailed(dialog, tr("The sign-in was not completed within %1 and was given up.")
                                 .arg(MLoginDlg::signInLimitText()));
    });
    // Set only after every connection is made, just before the window appears.
    signInPending = true;
    loginDlg->show();
}

void MYouTubeAPI::signInFailed(MLoginDlg* dialog, const QString& reason)
{
    // Only the current window reports, and only once per sign-in, since the first failure clears
    // signInPending.
    if (loginDlg.data() != dialog || !signInPending)
        return;
    signInPending = false;
    qInfo().noquote() << QStringLiteral("Sign-in failed: ") + reason;
    dialog->showFailure(reason);
    emit onFailed(reason);
}

void MYouTubeAPI::onLinkedChanged(QString url)
{
    // Pages before the redirect change nothing; after it has been handled, later pages
    // (or a second report of it) find no sign-in waiting.
    if (!signInPending || !url.startsWith(UploadSettings::redirectPrefix(), Qt::CaseInsensitive))
        return;
    // Cleared before the Python calls, so a repeated report of the redirect finds nothing waiting.
    signInPending = false;
    QString token;
    bool verified = false;
    bool gotToken = false;
    if (pythonRunning() && uploadKindLoaded(apiType)) {
        PythonGil gil;
        PyObject* instance = uploadInstance(apiType);
        // Python checks the redirect address first; the token is asked for only once that check
        // succeeds.
        PyObject* result = PyObject_CallMethod(instance, "VerifyRedirectURL", "s", url.toUtf8().constData());
        verified = result != nullptr;
        Py_XDECREF(result);
        if (!verified)
            logPythonError(QStringLiteral("Python:VerifyRedirectURL"));
        else
            gotToken = callForText(instance, "GetAccessToken", &token) && !token.isEmpty();
    }
    // The window closes in every outcome; its destroyed handler stays silent because signInPending
    // is already false.
    if (loginDlg)
        loginDlg->close();
    if (!verified) {
        qInfo() << "Fail to get code";
        emit onFailed(tr("Fail to get code."));
        return;
    }
    if (!gotToken) {
        // An empty token is no sign-in: nothing is stored.
        qInfo() << "Can't get accessCode";
        emit onFailed(tr("Can't get access code."));
        return;
    }
    qInfo() << "Get access token success.";
    storeToken(token);
    emit onGetAccessToken(apiType, token);
}

void MYouTubeAPI::storeToken(const QString& token)
{
    const UploadKind& kind = kKinds[apiType];
    g_config.*kind.token = token;
    // Stored in DATETIME_FORMAT, the form usableStoredToken parses, as the current time plus
    // kTokenLifeSeconds.
    g_config.*kind.expiry = QDateTime::currentDateTime().addSecs(kTokenLifeSeconds).toString(DATETIME_FORMAT);
    saveConfig(QString(), true);
}

void MYouTubeAPI::startUpload(const QString& token, const QString& fileName, const QString& title,
                              const QString& description, const QString& tags, const QString& privacy,
                              const QString& category)
{
    emit onStart();
    PyObject* instance = nullptr;
    // The instance is fetched under the GIL, which is released at the end of this scope, before
    // the thread starts.
    if (pythonRunning() && uploadKindLoaded(apiType)) {
        PythonGil gil;
        publishSettingsOf(apiType);
        instance = uploadInstance(apiType);
    }
    if (!instance) {
        // Called directly, so sender() in finishedSlot is null and this failure cannot be taken
        // for a cancel.
        finishedSlot(false, tr("The upload module is not loaded."));
        return;
    }
    auto* thread = new UploadThread(instance, token, fileName, title, description, tags, privacy, category);
    uploadThread = thread;
    // A direct connection with the thread as context, so progress is re-emitted on the upload
    // thread rather than queued.
    connect(thread, &UploadThread::progressSign, thread, [this](int value) { emit progressSign(value); },
            Qt::DirectConnection);
    // An automatic connection; finishedSlot runs in this object's thread.
    connect(thread, &UploadThread::onFinished, this, &MYouTubeAPI::finishedSlot);
    thread->start(QThread::InheritPriority);
}

void MYouTubeAPI::cancelUpload()
{
    // Only asks for a cancel; the thread still ends through onFinished, which finishedSlot
    // handles.
    if (uploadThread)
        uploadThread->requestCancel();
}

void MYouTubeAPI::finishedSlot(bool sucess, QString result)
{
    auto* thread = qobject_cast<UploadThread*>(sender());
    // onFinished is emitted first in every outcome.
    emit onFinished();
    // A failure after a requested cancel is reported as uploadCancelled, not as a failure.
    if (!sucess && thread && thread->cancelRequested()) {
        qInfo() << "Upload cancelled";
        emit uploadCancelled();
        return;
    }
    if (sucess) {
        const QString label = analyticsLabel(apiType);
        const QString appId = g_config.appId;
        // Analytics run off this thread with copied values, so onSucess is not held up by them.
        QtConcurrent::run([label, appId, result] {
            MUATracker::instance()->sendEventTracker(QStringLiteral("Upload"), appId, label, 1);
            MUATracker::instance()->sendSocialTracker(QStringLiteral("Upload"), label, result);
        });
        emit onSucess(result);
        return;
    }
    qInfo().noquote() << QStringLiteral("Upload failed_X:") + withoutSecrets(result);
    emit onFailed(tr("Upload video failed X:") + result);
}
