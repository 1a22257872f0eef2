#pragma once

#include <QString>
#include <QThread>

#include "library/TileTransfer.h"

class MListViewItem;

/// Downloads the package of one theme tile's theme on a thread of its own, as one blocking
/// transfer; the theme step unpacks it (ThemePackageInstaller) when `finished` reports success.
///
/// Address and name are read from the tile's theme when the thread is made (GUI thread). Only
/// https addresses are fetched, and only for a theme whose name is one plain path component
/// (it names the package file). The package is written under a temporary name in the theme
/// download folder and renamed to name + ".zip" only after a complete transfer; a failed one
/// leaves an earlier package as it was.
///
/// Progress reaches the tile through queued invocations in the GUI thread, only while the tile
/// lives. The owner cancels and joins the thread before its tiles go (the destructor does
/// both) and deletes it after `finished` was handled.
class MThemeInstallThread : public QThread
{
    Q_OBJECT
public:
    explicit MThemeInstallThread(MListViewItem* item);
    ~MThemeInstallThread() override;

    /// Ends a running transfer as failed (any thread); the thread then finishes soon.
    void cancel();
    /// The package file a successful download leaves: download folder + "/" + name + ".zip".
    QString zipFile() const { return m_zipFile; }

    /// The tile whose theme this thread installs.
    MListViewItem* item;

signals:
    void progress(int present);
    /// Named like QThread's own signal on purpose: owners connect this one by its signature.
    void finished(bool success, QString zipFile, MListViewItem* item);

protected:
    void run() override;

private:
    bool acceptsDownload() const;

    bool m_hasRecord = false;
    bool m_hasTheme = false;
    QString m_name;
    QString m_address;
    QString m_zipFile;
    TileTransfer m_transfer;
};
