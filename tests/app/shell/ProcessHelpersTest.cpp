/*
 * Tests the process helpers on Linux against real peer processes, checking liveness through kill
 * and /proc. The findOtherInstance tests start ShellPeer copies of a program under unique names
 * and wait for their line-based replies such as "ready" before searching. The
 * activateWindowByTitle tests start a built peer that opens a window with a unique title and
 * prints "activated normal" once raised. processRuns and waitUntilGone poll until a peer has
 * really disappeared, so a later search cannot still find it. The killProcessesByName and
 * startProcess tests use system programs, copied under fresh names where needed, so no unrelated
 * process can match.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QWidget>

#include "ShellPeer.h"
#include "shell/MActivationServer.h"
#include "shell/ProcessHelpers.h"

namespace {

// A process that ended but was not reaped yet (detached ones belong to whoever adopted
// them) is gone for our purposes.
bool processRuns(qint64 pid)
{
    // Signal 0 only checks that the pid exists and may be signalled, so a failure here counts as
    // not running whether the process is gone or not ours.
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter comes two characters after the command name's closing parenthesis, and the
    // name may itself hold ')', so the last one is used: in "123 (a) b) Z 1" nameEnd is 9 and
    // mid(11, 1) is "Z".
    const int nameEnd = line.lastIndexOf(')');
    // A line without ')' counts as running; otherwise only the zombie state "Z" counts as gone.
    return nameEnd < 0 || line.mid(nameEnd + 2, 1) != "Z";
}

// Waits until the process is gone (reaping it when it is our child).
bool waitUntilGone(qint64 pid, int timeoutMs = 30000)
{
    // Polls every 20 ms and gives false if the process still runs after timeoutMs, 30 seconds by
    // default.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!processRuns(pid))
            return true;
        QThread::msleep(20);
    }
    return false;
}

QString uniqueTitle()
{
    // Id128 gives 32 hex digits with no braces or dashes, so no other window on the display has
    // this title.
    return QStringLiteral("Peer window ") + QUuid::createUuid().toString(QUuid::Id128);
}

// A copy of a system program under a name that no other process has.
class UniqueSleep
{
public:
    // m_dir is declared before m_path, so the temporary folder already exists when m_path is built
    // from its path.
    UniqueSleep()
        : m_path(QDir(m_dir.path()).filePath(QStringLiteral("napper_") + QUuid::createUuid().toString(QUuid::Id128).left(8)))
    {
        QFile::copy(QStringLiteral("/bin/sleep"), m_path);
        // Owner read, write and execute bits let the copied program be started.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_path; }
    QString name() const { return QFileInfo(m_path).fileName(); }

private:
    // QTemporaryDir deletes the folder and the copied program when the object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST(FindOtherInstance, SeesAnotherProcessOfTheSameNameOnly)
{
    ShellPeer::UniqueProgram program;
    ASSERT_TRUE(program.isValid());
    const int ownPid = int(QCoreApplication::applicationPid());
    int pid = -1;
    // Nothing runs under the new name yet, and the expected pid of -1 shows the helper must leave
    // it untouched on no match.
    EXPECT_FALSE(findOtherInstance(program.fileName(), &pid, ownPid));
    EXPECT_EQ(pid, -1) << "unchanged when nothing matched";

    // The peer prints "ready" once it is running in "sleep" mode, so the search only starts after
    // the process exists.
    ShellPeer peer(program.path(), {QStringLiteral("sleep")});
    ASSERT_EQ(peer.readLine(), QStringLiteral("ready"));
    EXPECT_TRUE(findOtherInstance(program.fileName(), &pid, ownPid));
    EXPECT_EQ(pid, peer.pid());
    EXPECT_TRUE(findOtherInstance(program.fileName().toUpper(), &pid, ownPid)) << "letter case ignored";

    // Seen from the peer itself: only its own process matches.
    pid = -1;
    // The expected false result still comes with pid set to the peer's own pid, so a false return
    // does not mean pid kept its old value.
    EXPECT_FALSE(findOtherInstance(program.fileName(), &pid, int(peer.pid())));
    EXPECT_EQ(pid, peer.pid());

    // A copy under another name is another program.
    ShellPeer::UniqueProgram other;
    EXPECT_FALSE(findOtherInstance(other.fileName(), &pid, ownPid));

    // The pid is read before finish, and the test waits until that pid is gone and not merely
    // ended, so a zombie cannot still match the name.
    const qint64 peerPid = peer.pid();
    ASSERT_TRUE(peer.finish());
    ASSERT_TRUE(waitUntilGone(peerPid));
    EXPECT_FALSE(findOtherInstance(program.fileName(), &pid, ownPid));
}

TEST(FindOtherInstance, AForkThatRunsNoProgramYetIsNoOtherInstance)
{
    ShellPeer::UniqueProgram program;
    ASSERT_TRUE(program.isValid());
    // In "fork" mode the peer prints "ready " followed by its forked child's pid, and mid(6) skips
    // that prefix; the child runs no new program.
    ShellPeer peer(program.path(), {QStringLiteral("fork")});
    const QString ready = peer.readLine();
    ASSERT_TRUE(ready.startsWith(QStringLiteral("ready ")));
    const int child = ready.mid(6).toInt();
    ASSERT_GT(child, 0);

    int pid = -1;
    // Seen from the parent, the forked child has the same name yet must not count as another
    // instance.
    EXPECT_FALSE(findOtherInstance(program.fileName(), &pid, int(peer.pid())));
    // Anyone else sees both.
    EXPECT_TRUE(findOtherInstance(program.fileName(), &pid, int(QCoreApplication::applicationPid())));
    // Seen from the child's pid, the parent still counts.
    EXPECT_TRUE(findOtherInstance(program.fileName(), &pid, child));
    EXPECT_TRUE(peer.finish());
}

TEST(ActivateWindowByTitle, RestoresAndRaisesTheWindowOfAnotherProcess)
{
    const QString title = uniqueTitle();
    // The window starts maximized, and the expected "activated normal" shows activation must also
    // restore it.
    ShellPeer peer(ShellPeer::builtProgram(), {QStringLiteral("window"), title, QStringLiteral("maximized")});
    ASSERT_EQ(peer.readLine(), QStringLiteral("ready"));

    EXPECT_TRUE(activateWindowByTitle(title));
    EXPECT_EQ(peer.readLine(), QStringLiteral("activated normal"));

    // Unlike findOtherInstance, title matching here is exact and case-sensitive, and a trailing
    // blank also fails.
    EXPECT_FALSE(activateWindowByTitle(title.toUpper())) << "the whole title, exactly";
    EXPECT_FALSE(activateWindowByTitle(title + QStringLiteral(" ")));
    EXPECT_FALSE(activateWindowByTitle(uniqueTitle()));
    EXPECT_TRUE(peer.finish());
}

TEST(ActivateWindowByTitle, ABusyProcessAnswersAtOnceAndRaisesTheWindowOnceFree)
{
    // An export process sets up its render on the GUI thread: asked then, it must still say
    // that its window is there (or the editor starts a second export), and raise it later.
    const QString title = uniqueTitle();
    ShellPeer peer(ShellPeer::builtProgram(), {QStringLiteral("window"), title});
    ASSERT_EQ(peer.readLine(), QStringLiteral("ready"));
    // The peer replies "blocking" once its GUI thread is busy, so the activation below is asked
    // while it cannot handle events.
    peer.writeLine(QStringLiteral("block 8"));
    ASSERT_EQ(peer.readLine(), QStringLiteral("blocking"));

    // The call must return true at once; the peer's "activated normal" line only comes after its
    // block ends.
    EXPECT_TRUE(activateWindowByTitle(title));
    EXPECT_FALSE(activateWindowByTitle(uniqueTitle()));
    EXPECT_EQ(peer.readLine(), QStringLiteral("activated normal"));
    EXPECT_TRUE(peer.finish());
}

TEST(ActivateWindowByTitle, FindsAWindowOfThisProcess)
{
    const QString title = uniqueTitle();
    // A window of this test process itself, found without going to another process.
    QWidget window;
    window.setWindowTitle(title);
    window.show();
    EXPECT_TRUE(activateWindowByTitle(title));
    window.hide();
    EXPECT_FALSE(activateWindowByTitle(title)) << "only shown windows count";
}

TEST(ActivateWindowByTitle, ASocketLeftByACrashedProcessIsSkippedAndRemoved)
{
    // Nothing listens here: the process of that id has gone.
    QProcess finished;
    // /bin/true exits at once, leaving a pid that most likely no process uses, whose socket path
    // nobody listens on.
    finished.start(QStringLiteral("/bin/true"), QStringList());
    ASSERT_TRUE(finished.waitForStarted(30000));
    const qint64 gonePid = finished.processId();
    ASSERT_TRUE(finished.waitForFinished(30000));
    const QString stale = MActivationServer::socketPath(gonePid);
    // A plain file stands where an activation socket for that pid would be.
    ASSERT_TRUE(QFile(stale).open(QIODevice::WriteOnly));

    EXPECT_FALSE(activateWindowByTitle(uniqueTitle()));
    // The pid may already belong to a new process, so removal is only checked while no process has
    // it.
    if (!processRuns(gonePid)) {
        EXPECT_FALSE(QFileInfo::exists(stale));
    }
    // The file is removed either way so that later runs start without it.
    QFile::remove(stale);
}

TEST(KillProcessesByName, EndsOnlyWhatThisProcessStarted)
{
    UniqueSleep sleeper;
    // With the last argument false the call does not wait, and this process owns the started copy;
    // startDetached then starts a second copy it does not own.
    startProcess(sleeper.path(), {QStringLiteral("30")}, false);
    qint64 foreignPid = 0;
    ASSERT_TRUE(QProcess::startDetached(sleeper.path(), {QStringLiteral("30")}, QString(), &foreignPid));

    int ownedPid = 0;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        int pid = 0;
        // Find ours: the one that is not the foreign one.
        if (findOtherInstance(sleeper.name(), &pid, int(foreignPid)) && pid != foreignPid) {
            ownedPid = pid;
            break;
        }
        QThread::msleep(20);
    }
    ASSERT_NE(ownedPid, 0);

    // The detached copy was not started through startProcess, so terminating it by id is expected
    // to fail.
    EXPECT_FALSE(terminateProcessById(int(foreignPid)));
    // The upper-cased name must still match, and only the owned copy may end.
    EXPECT_TRUE(killProcessesByName(sleeper.name().toUpper()));
    EXPECT_TRUE(waitUntilGone(ownedPid));
    EXPECT_TRUE(processRuns(foreignPid));
    ::kill(pid_t(foreignPid), SIGKILL);
    waitUntilGone(foreignPid);

    // A name that matches no process still counts as success.
    EXPECT_TRUE(killProcessesByName(QStringLiteral("no-such-program-") + QUuid::createUuid().toString(QUuid::Id128)));
}

TEST(StartProcess, WaitingReturnsWhenTheProgramEndsOrCannotStart)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("touched"));
    // With waiting on, the marker file must exist as soon as the call returns.
    startProcess(QStringLiteral("/usr/bin/touch"), {marker}, true);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the program ran to its end before the call returned";

    // The call must return even though the program does not exist.
    startProcess(dir.filePath(QStringLiteral("missing-program")), {}, true);
    SUCCEED() << "a program that cannot start does not hang the caller";

    // Arguments are passed as they are, never through a shell.
    const QString odd = dir.filePath(QStringLiteral("a b; rm -rf c"));
    startProcess(QStringLiteral("/usr/bin/touch"), {odd}, true);
    EXPECT_TRUE(QFileInfo::exists(odd));
}
