#include "easymode/MThemeInstallThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QUrl>

#include "easymode/ThemePackageInstaller.h"
#include "library/MListViewItem.h"
#include "online/MNetwork.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

MThemeInstallThread::MThemeInstallThread(MListViewItem* tile)
    : item(tile)
    , m_tile(tile)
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
    m_zipFile = QDir(g_config.themeDownloadDir).filePath(m_name + QStringLiteral(".zip"));
}

MThemeInstallThread::~MThemeInstallThread()
{
    cancel();
    wait();
}

void MThemeInstallThread::cancel()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    // The transfer runs its own event loop in this thread, which picks the call up.
    if (m_network)
        QMetaObject::invokeMethod(m_network.data(), "cancel", Qt::QueuedConnection);
}

void MThemeInstallThread::invokeOnTile(const char* method, bool value)
{
    if (m_tile)
        QMetaObject::invokeMethod(m_tile.data(), method, Qt::QueuedConnection, Q_ARG(bool, value));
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
    const QString partial = m_zipFile + QStringLiteral(".part-") + makeUniqueId(true);
    auto* network = new MNetwork(m_address, partial);
    // These run in the GUI thread, where this thread object lives.
    connect(network, &MNetwork::start, this, [this]() { invokeOnTile("showProgressBar", true); });
    connect(network, &MNetwork::quit, this, [this]() { invokeOnTile("showProgressBar", false); });
    connect(network, &MNetwork::onProgress, this, [this](int percent) {
        if (m_tile)
            QMetaObject::invokeMethod(m_tile.data(), "setProgressVal", Qt::QueuedConnection, Q_ARG(int, percent));
    });
    int result = -1;
    connect(network, &MNetwork::onFinished, network, [&result](int code, const QString&) { result = code; },
            Qt::DirectConnection);
    bool cancelled;
    {
        QMutexLocker lock(&m_mutex);
        m_network = network;
        cancelled = m_cancelled;
    }
    if (!cancelled)
        network->download();
    {
        QMutexLocker lock(&m_mutex);
        m_network = nullptr;
        cancelled = m_cancelled;
    }
    delete network;

    bool success = result == 0 && !cancelled;
    if (success) {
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
