#pragma once

#include <QString>

// The export data files the editor hands to the export process: "exp_" + a time stamp +
// ".data" in the video temporary folder. Such a file is the export process's alone, which
// removes it when it ends, however it ends; a data file named on the command line from
// anywhere else is the user's and stays.
namespace ExportDataFiles {

/// A new path for a hand-over file.
QString newPath();
/// Whether `path` is a hand-over file of the editor (by folder and name; it may be gone).
bool isHandedOver(const QString& path);
/// Removes `path` when it is a hand-over file; true when nothing of it is left.
bool removeHandedOver(const QString& path);

} // namespace ExportDataFiles
