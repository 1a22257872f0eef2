#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include "shell/MBaseFrame.h"
#include "shell/MSystemServices.h"

// Records the addresses the program asks the desktop to open, in place of the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;

    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl& url) { urls << url; }
};

// Records the folders shown in the file manager, which nothing opens in tests.
class FileManagerRecorder : public MSystemServices
{
public:
    FileManagerRecorder() { MSystemServices::setInstance(this); }
    ~FileManagerRecorder() override { MSystemServices::setInstance(nullptr); }

    bool showInFileManager(const QString& absolutePath, bool) override
    {
        shown << absolutePath;
        return true;
    }
    bool powerOff() override { return false; }

    QStringList shown;
};

// A mode window that announces its show like the full editor does.
class AnnouncingWindow : public MBaseFrame
{
    Q_OBJECT
public:
    AnnouncingWindow()
        : MBaseFrame(false)
    {
    }

signals:
    void signalShow();
};
