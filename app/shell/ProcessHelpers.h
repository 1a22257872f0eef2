#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Other processes of the program and the programs it starts. GUI thread.

/// True when another process of this user runs an executable of the file name
/// `executableName` (letter case ignored; only the name counts, not the folder). A child of
/// `ownPid` that still runs the same executable (a fork on its way to start another program)
/// does not count. `pid`
/// receives the id of that process, or of the last matching one (possibly `ownPid`) when
/// none other runs; it is unchanged when none matched.
bool findOtherInstance(const QString& executableName, int* pid, int ownPid);

/// Asks every process of the program (this one included) to restore and raise a shown
/// top-level window whose title is exactly `title`. True when one did.
bool activateWindowByTitle(const QString& title);

/// Ends the processes of that executable name (letter case ignored) that this process
/// started through startProcess; others are never touched. False when the process table
/// could not be read.
bool killProcessesByName(const QString& executableName);

/// Ends one process that this process started through startProcess. True when it was
/// ours, still running, and was signalled.
bool terminateProcessById(int pid);

/// Records a process that this process started itself (with its own QProcess), so that
/// killProcessesByName and terminateProcessById may end it. Any thread.
void registerStartedProcess(qint64 pid);
/// Forgets a process recorded by registerStartedProcess once it has ended and was reaped.
void forgetStartedProcess(qint64 pid);

/// Starts `program` with `arguments` (never through a shell). Without `wait` the program
/// runs detached and outlives this process; with `wait` this returns when it finished or
/// failed to start, handling events meanwhile. False when the program could not be started.
bool startProcess(const QString& program, const QStringList& arguments, bool wait);

/// Starts a program in startProcess's place and answers whether it started.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments, bool wait)>;
/// Tests catch process starts with `starter` (an empty function starts real programs again).
void setProcessStarterForTest(ProcessStarter starter);
