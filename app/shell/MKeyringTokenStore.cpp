/*
 * Keeps sign-in tokens in the desktop keyring through QtKeychain jobs, with an in-memory store
 * behind it. Each job is run to its end in a local event loop. Every write goes to memory first. A
 * timeout, or any keyring error other than a missing entry, sets m_memoryOnly; from then on, reads
 * and writes use memory alone for the rest of the process.
 */
#include "shell/MKeyringTokenStore.h"

#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include <qt5keychain/keychain.h>

namespace {

const char kService[] = "Vorlin";
// An unlock prompt of the keyring waits for the user; a keyring that never answers must not
// hold the caller for ever.
constexpr int kJobTimeoutMs = 60000;

// Runs the job to its end. False when it did not finish in time.
bool runJob(QKeychain::Job& job)
{
    // The job lives on the caller's stack or in a unique_ptr, so it must not delete itself when it
    // finishes.
    job.setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    // The timer belongs to the loop, so it cannot fire after this function returns.
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished inside start() has already called quit before exec, which would have no
    // effect; entering the loop then would only wait for the timeout.
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

bool MKeyringTokenStore::isAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // The freedesktop Secret Service and KWallet 5 and 6. A service that is only activatable also
    // counts, since the bus starts it on the first call.
    const QStringList services = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                  QStringLiteral("org.kde.kwalletd6")};
    const QStringList activatable = bus.interface()->activatableServiceNames();
    for (const QString& service : services) {
        if (bus.interface()->isServiceRegistered(service) || activatable.contains(service))
            return true;
    }
    return false;
}

bool MKeyringTokenStore::useMemory() const
{
    QMutexLocker lock(&m_mutex);
    return m_memoryOnly;
}

void MKeyringTokenStore::switchToMemory()
{
    QMutexLocker lock(&m_mutex);
    // Logs only on the first switch.
    if (!m_memoryOnly)
        qInfo() << "MKeyringTokenStore: keyring unusable, sign-in tokens kept for this session only";
    m_memoryOnly = true;
}

QString MKeyringTokenStore::readToken(const QString& name)
{
    if (useMemory())
        return m_memory.readToken(name);
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(name);
    if (!runJob(job)) {
        switchToMemory();
        return m_memory.readToken(name);
    }
    if (job.error() == QKeychain::NoError)
        return job.textData();
    // A missing entry is an ordinary empty answer and keeps the keyring in use; any other error
    // switches to memory. Either way the memory copy is returned, which holds whatever this
    // session wrote.
    if (job.error() != QKeychain::EntryNotFound) {
        qInfo() << "MKeyringTokenStore::readToken error:" << job.error() << "for" << name;
        switchToMemory();
    }
    return m_memory.readToken(name);
}

bool MKeyringTokenStore::writeToken(const QString& name, const QString& value)
{
    // Written to memory first, so if the keyring fails during this call the token can still be
    // read for the rest of the session.
    m_memory.writeToken(name, value);
    if (useMemory())
        return true;
    std::unique_ptr<QKeychain::Job> job;
    // An empty value deletes the entry, as the memory store does, and deleting an entry that does
    // not exist counts as success.
    if (value.isEmpty()) {
        auto remove = std::make_unique<QKeychain::DeletePasswordJob>(QString::fromLatin1(kService));
        remove->setKey(name);
        job = std::move(remove);
    } else {
        auto write = std::make_unique<QKeychain::WritePasswordJob>(QString::fromLatin1(kService));
        write->setKey(name);
        write->setTextData(value);
        job = std::move(write);
    }
    if (!runJob(*job)) {
        switchToMemory();
        return true;
    }
    if (job->error() == QKeychain::NoError || (value.isEmpty() && job->error() == QKeychain::EntryNotFound))
        return true;
    qInfo() << "MKeyringTokenStore::writeToken error:" << job->error() << "for" << name;
    switchToMemory();
    // The result is true on every path: a failing keyring loses persistence, not the token.
    return true;
}
