/*
 * Downloads one theme tile's package on a worker thread. The constructor runs on the creating
 * thread and copies the theme's name, trimmed address and target zip path, plus whether the tile
 * had a record and a theme. run() then works only from those copies. It checks them, fetches into
 * a separate partial file through the tile transfer and renames that file to the zip. Every path
 * out of run() emits finished with the tile. The destructor cancels, then joins.
 */
#include "easymode/MThemeInstallThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "easymode/ThemePackageInstaller.h"
#include "library/MListViewItem.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

MThemeInstallThread::MThemeInstallThread(MListViewItem* tile)
    : item(tile)
    , m_transfer(tile)
{
    // `finished` reaches the theme step queued, carrying the tile.
    qRegisterMetaType<MListViewItem*>();
    MItemData* record = tile ? tile->itemData : nullptr;
    m_hasRecord = record != nullptr;
    auto* theme = record ? qobject_cast<MThemeTemplate*>(record->tag) : nullptr;
    m_hasTheme = theme != nullptr;
    if (!theme)
        return;
    m_name = theme->name;
    m_address = theme->downloadUrl.trimmed();
    // Example: name "Spring" and download folder "D:/t" give "D:/t/Spring.zip".
    m_zipFile = QDir(g_config.themeDownloadDir).filePath(m_name + QStringLiteral(".zip"));
}

MThemeInstallThread::~MThemeInstallThread()
{
    // Cancelling first ends a blocking transfer, so the following wait() does not last until the
    // download completes.
    cancel();
    wait();
}

void MThemeInstallThread::cancel()
{
    m_transfer.cancel();
}

// The address and the name come from a catalogue file anyone can edit: only https is fetched,
// and the name must not lead the package file out of the download folder.
bool MThemeInstallThread::acceptsDownload() const
{
    if (!ThemePackageInstaller::isPlainName(m_name)) {
        qInfo().noquote() << "Download refused, the theme name is no plain folder name:" << m_name;
        return false;
    }
    const QUrl url(m_address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qInfo().noquote() << "Download refused, not an https address:" << m_address;
        return false;
    }
    return true;
}

void MThemeInstallThread::run()
{
    if (!m_hasRecord) {
        qInfo().noquote() << "imageData is null";
        emit finished(false, QString(), item);
        return;
    }
    if (!m_hasTheme) {
        qInfo().noquote() << "MThemeTemplate is null";
        emit finished(false, QString(), item);
        return;
    }
    if (!acceptsDownload()) {
        emit finished(false, QString(), item);
        return;
    }
    qInfo().noquote() << "Start download:" << m_address;

    QDir().mkpath(QFileInfo(m_zipFile).path());
    // The transfer writes to a name other than the zip, so an existing package is untouched while
    // bytes arrive.
    const QString partial = m_zipFile + QStringLiteral(".part-") + makeUniqueId(true);
    bool success = m_transfer.run(m_address, partial);
    if (success) {
        // QFile::rename does not overwrite an existing file, so the old package is removed first.
        QFile::remove(m_zipFile);
        success = QFile::rename(partial, m_zipFile);
    }
    if (!success) {
        QFile::remove(partial);
        emit finished(false, QString(), item);
        return;
    }
    qInfo().noquote() << "Download theme :" << m_zipFile;
    emit finished(true, m_zipFile, item);
}
