#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

/// What happens to a downloaded installer: its SHA-256 digest is computed on a worker
/// thread; only when it matches the digest of the update answer, and the file is a program
/// (an ELF binary or a script with "#!"), is it made executable and started detached, so
/// the GUI thread never waits for it. Then the time of the update is saved and the
/// "Update" event sent. Any other file is kept and shown in the file manager.
class MInstallerLauncher : public QObject
{
    Q_OBJECT
public:
    /// Starts the check; the launcher deletes itself when done. GUI thread.
    static void launch(const QString& path, const QString& version, const QString& expectedSha256);

    /// `updateDir` + "/New_" + version + the extension of the address's file name (only
    /// letters and digits; none when the name has no such extension).
    static QString installerPath(const QString& updateDir, const QString& version, const QUrl& address);

    /// True for an ELF binary or a file that starts with "#!".
    static bool isProgram(const QString& path);

    /// Tests replace the detached start of the installer (an empty function restores it).
    using Starter = std::function<void(const QString& program)>;
    static void setStarterForTest(Starter starter);

private:
    MInstallerLauncher(const QString& path, const QString& version, const QString& expectedSha256);
    void digestReady();

    QString m_path;
    QString m_version;
    QString m_expectedSha256;
    QFutureWatcher<QString> m_watcher;
};
