#include "export/TemporaryRenders.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>

#include <memory>

#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

const QString kLockSuffix = QStringLiteral(".lock");

QHash<QString, std::shared_ptr<QLockFile>>& heldLocks()
{
    static QHash<QString, std::shared_ptr<QLockFile>> locks;
    return locks;
}

QString canonical(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool isRenderName(const QString& fileName)
{
    static const QRegularExpression name(QStringLiteral("^(yt|fb|vi)_[0-9A-Za-z]+\\.[0-9A-Za-z]+$"));
    return name.match(fileName).hasMatch();
}

} // namespace

QString TemporaryRenders::newPath(const QString& prefix, const QString& extension)
{
    // The folder is set at start-up; without it a render must still not land in "/".
    const QString folder = g_config.videoTempDir.isEmpty() ? QDir::tempPath() : g_config.videoTempDir;
    QDir().mkpath(folder);
    const QString ext = QString(extension).remove(QLatin1Char('.'));
    const QString path = canonical(QStringLiteral("%1/%2_%3.%4").arg(folder, prefix, makeUniqueId(false), ext));
    auto lock = std::make_shared<QLockFile>(path + kLockSuffix);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        qInfo() << "Export:cannot lock the temporary render" << path << lock->error();
    heldLocks().insert(path, lock);
    return path;
}

void TemporaryRenders::release(const QString& path)
{
    const QString key = canonical(path);
    const auto lock = heldLocks().take(key);
    if (!lock)
        return;
    if (QFile::exists(key)) {
        if (QFile::remove(key))
            qInfo() << "Export:removed the temporary render" << key;
        else
            qInfo() << "Export:cannot remove the temporary render" << key;
    }
    lock->unlock();
}

bool TemporaryRenders::isHeld(const QString& path)
{
    return heldLocks().contains(canonical(path));
}

int TemporaryRenders::removeLeftovers()
{
    const QDir folder(g_config.videoTempDir);
    if (g_config.videoTempDir.isEmpty() || !folder.exists())
        return 0;
    int removed = 0;
    // The user may point the folder at one of his own: only a render whose lock file is there
    // is one this program made (newPath writes the lock before the render exists, and the
    // lock outlives a process that ended on the way). A file that merely has a render's name
    // is the user's.
    for (const QString& entry : folder.entryList({QStringLiteral("*") + kLockSuffix}, QDir::Files)) {
        const QString name = entry.chopped(kLockSuffix.size());
        if (!isRenderName(name))
            continue;
        const QString path = canonical(folder.filePath(name));
        if (heldLocks().contains(path))
            continue;
        // A lock whose process is gone counts as stale and is taken over here.
        QLockFile lock(path + kLockSuffix);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        if (QFile::exists(path) && QFile::remove(path)) {
            ++removed;
            qInfo() << "Export:removed a leftover temporary render" << path;
        }
        lock.unlock();
    }
    return removed;
}
