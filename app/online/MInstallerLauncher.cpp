/*
 * Checks and starts a downloaded installer without blocking the GUI thread. launch creates a
 * parentless launcher whose watcher gets the SHA-256 of the file from a QtConcurrent worker. When
 * the watcher reports finished, digestReady runs on the launcher's thread, compares digests,
 * checks the file's first bytes, and either starts the installer and records the update or reveals
 * the file. The launcher frees itself with deleteLater.
 */
#include "online/MInstallerLauncher.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include "online/MUATracker.h"
#include "shell/MConfig.h"
#include "shell/ProcessHelpers.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

// A function-local static holds the test replacement; while it is empty, digestReady falls back to
// startProcess.
MInstallerLauncher::Starter& starterForTest()
{
    static MInstallerLauncher::Starter starter;
    return starter;
}

QString sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be opened or read yields an empty string. Because an empty expected
    // digest is refused before comparing, an empty result never passes.
    if (!hash.addData(&file))
        return QString();
    // toHex gives lowercase hex and digestReady compares exactly, so the expected digest must be
    // lowercase too.
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

void MInstallerLauncher::setStarterForTest(Starter starter)
{
    starterForTest() = std::move(starter);
}

QString MInstallerLauncher::installerPath(const QString& updateDir, const QString& version, const QUrl& address)
{
    // Only a suffix of 1 to 16 letters or digits is kept. For example, version "2.1" and address
    // path "/dl/setup.run" give updateDir + "/New_2.1.run", while "/dl/setup.r-n" gives updateDir
    // + "/New_2.1".
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString suffix = QFileInfo(address.path()).suffix();
    QString path = updateDir + QStringLiteral("/New_") + version;
    if (plainSuffix.match(suffix).hasMatch())
        path += QLatin1Char('.') + suffix;
    return path;
}

bool MInstallerLauncher::isProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    // Four bytes are read; a file shorter than four bytes can still pass through the "#!" prefix.
    return start == QByteArray("\x7f" "ELF") || start.startsWith("#!");
}

void MInstallerLauncher::launch(const QString& path, const QString& version, const QString& expectedSha256)
{
    auto* launcher = new MInstallerLauncher(path, version, expectedSha256);
    // The finished connection is made in the constructor before setFuture, so even a hash that
    // completes at once is delivered.
    launcher->m_watcher.setFuture(QtConcurrent::run(sha256OfFile, path));
}

MInstallerLauncher::MInstallerLauncher(const QString& path, const QString& version, const QString& expectedSha256)
    : m_path(path)
    , m_version(version)
    , m_expectedSha256(expectedSha256)
{
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &MInstallerLauncher::digestReady);
}

void MInstallerLauncher::digestReady()
{
    // Deletion waits for the event loop, so members stay usable below, and every return path still
    // frees the launcher.
    deleteLater();
    const QString digest = m_watcher.result();
    if (m_expectedSha256.isEmpty() || digest != m_expectedSha256) {
        qInfo() << "downloadNewVersion: installer kept, its digest does not match the update answer:" << m_path;
        revealInExplorer(m_path);
        return;
    }
    if (!isProgram(m_path)) {
        qInfo() << "downloadNewVersion: installer kept, it is not a program:" << m_path;
        revealInExplorer(m_path);
        return;
    }

    // Only the owner's execute bits are added to the existing permissions.
    QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    qInfo() << "downloadNewVersion: starting installer" << m_path;
    if (starterForTest())
        starterForTest()(m_path);
    else
        startProcess(m_path, QStringList(), false);

    // The update time is saved and the event sent only after the installer was handed to the
    // starter.
    g_config.lastUpdate = QDateTime::currentDateTime().toString(DATETIME_FORMAT);
    saveConfig();
    MUATracker::instance()->sendEventTracker(QStringLiteral("Update"), m_version, appVersion(), 1);
}
