/*
 * Downloads an installer with a cancellable progress dialog and, on success, schedules the
 * installer step. The address and version are checked again, the target path is derived from the
 * update folder, and an MNetwork download is wired to the dialog. The download blocks the caller
 * until it finishes. The installer step gets the digest of the matching offer from MUpdateCheck.
 */
#include "online/UpdateDownload.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "online/MInstallerLauncher.h"
#include "online/MNetwork.h"
#include "online/MUpdateCheck.h"
#include "shell/MConfig.h"
#include "shell/MProgressDlg.h"
#include "shell/MessageBoxShortcuts.h"

void downloadNewVersion(QWidget* parent, QWidget* busyPanel, const QString& url, const QString& version)
{
    if (busyPanel && busyPanel->isVisible())
        return;
    const QUrl address(url, QUrl::StrictMode);
    // Checked here too because any caller can pass any address.
    if (address.scheme() != QLatin1String("https") || address.host().isEmpty()
        || !MUpdateCheck::isDottedVersion(version)) {
        qInfo() << "downloadNewVersion: refused" << url << version;
        return;
    }

    const QString path = MInstallerLauncher::installerPath(g_config.updateDir, version, address);
    // QPointer becomes null if the dialog is destroyed elsewhere.
    QPointer<MProgressDlg> dialog =
        new MProgressDlg(QCoreApplication::translate("MTimeline", "Download the latset version"), parent);
    // The download object is owned here and deleted when the function returns.
    const auto download = std::make_unique<MNetwork>(url, path);
    QObject::connect(dialog, &MProgressDlg::cancelSignal, download.get(), &MNetwork::cancel);
    // The download's start signal shows the dialog modally, and quit closes it.
    QObject::connect(download.get(), &MNetwork::start, dialog, &MProgressDlg::exec);
    QObject::connect(download.get(), &MNetwork::quit, dialog, &MProgressDlg::accept);
    QObject::connect(download.get(), &MNetwork::onProgress, dialog, &MProgressDlg::setProgress);
    // Stays -1 if onFinished never fires, which counts as a failure below.
    int result = -1;
    QString error;
    QObject::connect(download.get(), &MNetwork::onFinished, [&result, &error](int code, const QString& text) {
        result = code;
        error = text;
    });

    download->download();
    if (busyPanel)
        busyPanel->hide();

    // Any non-zero code, including the initial -1, shows the error text.
    if (result != 0) {
        showErrorBox(QCoreApplication::translate("MTimeline", "Update"),
                     QCoreApplication::translate("MTimeline", "Fail to download the latset version:") + error);
        return;
    }
    // Empty when the last offer was for another address or version.
    const QString expectedSha256 = MUpdateCheck::offeredSha256(url, version);
    // No context object: the installer step runs even if the parent window is gone by then.
    QTimer::singleShot(1000, [path, version, expectedSha256] {
        MInstallerLauncher::launch(path, version, expectedSha256);
    });
}
