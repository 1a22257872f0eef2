#pragma once

#include <QString>
#include <QStringList>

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

/// Starts `program` with `arguments` (never through a shell). Without `wait` the program
/// runs detached and outlives this process; with `wait` this returns when it finished or
/// failed to start, handling events meanwhile.
void startProcess(const QString& program, const QStringList& arguments, bool wait);
