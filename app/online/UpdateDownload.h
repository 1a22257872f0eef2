#pragma once

#include <QString>

class QWidget;

/// Downloads the installer of `version` from `url` (https only) into the update folder with
/// a progress dialog that can cancel it, then, 1 s later, hands it to MInstallerLauncher.
/// Does nothing while `busyPanel` (the timeline container's status panel) is visible, and
/// leaves it hidden. Blocks the GUI thread inside the download's local event loop; a failed
/// download shows one error box. `parent` is the progress dialog's parent.
void downloadNewVersion(QWidget* parent, QWidget* busyPanel, const QString& url, const QString& version);
