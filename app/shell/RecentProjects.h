#pragma once

#include <QString>
#include <QStringList>

// The recent-projects list in "history.log" of the app data folder: one path per line,
// newest first, in the system's 8-bit encoding. GUI thread only.

/// The first 5 non-empty lines, each path once, in file order (newest first).
QStringList loadRecentProjects();
/// Puts `path` first and rewrites the file (at most 6 lines). False when it could not be written.
bool addRecentProject(const QString& path);
