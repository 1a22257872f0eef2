/*
 * Starts a copy of the peer program with piped standard streams, exchanges UTF-8 text with it one
 * line at a time, and ends it when the ShellPeer is destroyed. UniqueProgram copies the built peer
 * into its own temporary folder under a random name.
 */
#include "ShellPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

ShellPeer::UniqueProgram::UniqueProgram()
{
    // The name is "peer_" followed by the first ten of the UUID's 32 hex digits.
    const QString name =
        QStringLiteral("peer_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString path = QDir(m_folder.path()).filePath(name);
    // If the folder or the copy fails, m_path stays empty, so isValid reports false.
    if (m_folder.isValid() && QFile::copy(builtProgram(), path)) {
        // Owner read, write and execute permissions let the copy be started.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_path = path;
    }
}

QString ShellPeer::UniqueProgram::fileName() const
{
    return QFileInfo(m_path).fileName();
}

QString ShellPeer::builtProgram()
{
    return QStringLiteral(VORLIN_SHELLPEER);
}

ShellPeer::ShellPeer(const QString& program, const QStringList& arguments)
{
    // The peer's stderr passes straight through to the test's stderr, so readLine only ever sees
    // its standard output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
    m_started = m_process.waitForStarted(30000);
}

ShellPeer::~ShellPeer()
{
    finish(30000);
}

bool ShellPeer::started() const
{
    return m_started;
}

qint64 ShellPeer::pid() const
{
    return m_process.processId();
}

QString ShellPeer::readLine(int timeoutMs)
{
    // Only whole lines are returned. Each wait may use the full timeoutMs, so a line that arrives
    // in pieces can take longer than timeoutMs in total.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(timeoutMs))
            return QString();
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void ShellPeer::writeLine(const QString& line)
{
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(30000);
}

bool ShellPeer::finish(int timeoutMs)
{
    // This also covers a peer that never started.
    if (m_process.state() == QProcess::NotRunning)
        return true;
    // Closing its input lets a peer that reads until end of input exit by itself.
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(timeoutMs))
        return true;
    // The peer is killed only after the timeout runs out, and the short wait reaps it.
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}
