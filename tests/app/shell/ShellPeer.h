#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A second process of the program (tools/shellpeer) driven over its standard streams.
// It inherits this test's private HOME and XDG folders, so both share the settings file,
// the day logs and the per-user socket folder.
class ShellPeer
{
public:
    /// A copy of the peer program under a name no other process has, so that test
    /// processes running at the same time never count as its instances.
    class UniqueProgram
    {
    public:
        UniqueProgram();
        bool isValid() const { return !m_path.isEmpty(); }
        QString path() const { return m_path; }
        QString fileName() const;

    private:
        QTemporaryDir m_folder;
        QString m_path;
    };

    ShellPeer(const QString& program, const QStringList& arguments);
    ~ShellPeer();

    ShellPeer(const ShellPeer&) = delete;
    ShellPeer& operator=(const ShellPeer&) = delete;

    /// The peer program as built.
    static QString builtProgram();

    bool started() const;
    qint64 pid() const;
    /// The next line the peer prints, or a null string after `timeoutMs`.
    QString readLine(int timeoutMs = 30000);
    void writeLine(const QString& line);
    /// Closes the peer's input and waits for it to end; false when it had to be killed.
    bool finish(int timeoutMs = 30000);

private:
    QProcess m_process;
    bool m_started = false;
};
