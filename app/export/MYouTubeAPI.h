#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class MLoginDlg;
class UploadThread;

/// True while an upload thread is inside the upload module's calls; the upload pages clear it
/// in their handlers and the easy-mode footer and step bar ignore clicks while it is set.
extern std::atomic<bool> isUploading;

/// The bridge between an upload page and the upload module of one site (kind 0 YouTube,
/// 1 Facebook, 2 Vimeo). The modules run in the process's one interpreter; each kind is
/// imported once and its single instance is shared by every bridge. Sign-in runs on the GUI
/// thread through a web sign-in dialog; each upload runs on its own UploadThread, whose
/// reports arrive here queued. Tokens are stored through saveConfig, which keeps them in the
/// token store; no token, code or redirect address is logged.
class MYouTubeAPI : public QObject
{
    Q_OBJECT
public:
    explicit MYouTubeAPI(QObject* parent = nullptr);

    /// Makes `apiType` current and imports its module once. False (logged) when the module
    /// cannot be imported or its class cannot be instantiated.
    bool loadModule(int apiType);
    /// Whether an upload of `kind` can follow an export: the settings allow the sign-in it
    /// needs (none while a usable token is stored) and the module loads (it becomes current).
    /// Otherwise `problem` tells the user why, naming the site and the setting.
    bool readyFor(int kind, QString* problem);
    /// Starts the web sign-in of the current kind; returns at once.
    void login();
    /// Starts an upload of the file on a new thread; returns at once.
    void startUpload(const QString& token, const QString& fileName, const QString& title,
                     const QString& description, const QString& tags, const QString& privacy,
                     const QString& category);

    int currentType() const { return apiType; }
    /// The sign-in dialog of the last login while it is open.
    MLoginDlg* loginDialog() const;

    /// The stored token of a kind while its stored expiry lies in the future; empty when
    /// there is none, it expired or the expiry cannot be read.
    static QString usableStoredToken(int apiType);
    /// The analytics label of a kind: "Youtube", "FaceBook", "Vimes".
    static QString analyticsLabel(int apiType);

signals:
    void onGetAccessToken(int apiType, QString accessToken);
    void onFailed(QString error);
    void onSucess(QString videoUrl);
    void onFinished();
    void onStart();
    void progressSign(int value);
    /// The sign-in window of a pending sign-in was closed before the site answered.
    void signInAbandoned();
    /// A confirmed Cancel ended the upload (after onFinished).
    void uploadCancelled();

public slots:
    /// A confirmed Cancel: the module stops before its next part and abandons the upload;
    /// onFinished follows without a box.
    void cancelUpload();

private slots:
    void onLinkedChanged(QString url);
    /// The pending sign-in ends as failed with `reason`, shown in its window too.
    void signInFailed(MLoginDlg* dialog, const QString& reason);
    void finishedSlot(bool sucess, QString result);

private:
    void storeToken(const QString& token);

    int apiType = 0;
    QPointer<MLoginDlg> loginDlg;
    QPointer<UploadThread> uploadThread; // the upload this bridge started last
    bool signInPending = false;
};
