#pragma once

#include <QString>

// The content the build generated (laid out as the app data folder) and the test's own app data
// folder. Loaders may rewrite their catalogues, so tests load copies, never the build's files.
namespace BuiltContent {

/// The path of a file or folder of the built content.
QString path(const QString& relative);
/// This test process's app data folder.
QString appData();
/// Copies a file or a whole folder of the built content to the same place in the app data
/// folder. False when nothing was copied or a copy failed.
bool copyIntoAppData(const QString& relative);

} // namespace BuiltContent
