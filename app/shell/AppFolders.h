#pragma once

#include <QString>

// The program's data and working folders. Every getter returns a path ending in "/" and
// creates the folder (with its parents) when it is missing; creation failures are not
// reported here (the folder is simply missing when used).

/// <app data>/<name>/, or the app data folder itself + "/" for an empty name.
QString appDataDir(const QString& name);
/// <documents>/<application name>/<name>/, or <documents>/<application name>/ for an empty name.
QString documentsDir(const QString& name);
/// documentsDir's path without creating anything.
QString documentsPath(const QString& name);

QString templatesDir();  // app data "templates"
QString transitionDir(); // app data "transition"
QString filterDir();     // app data "filter"
QString motionDir();     // app data "motion"
QString musicDir();      // app data "music_ex"
QString sampleDir();     // app data "sample"
QString captionDir();    // app data "caption"
QString snapshotDir();   // the configured output folder + "/snapshot/"
QString projectDir();    // documents "project"
QString cacheDir();      // documents "cache"

// Working folders are emptied at start and exit. Only folders the program created itself
// are ever emptied: creating one leaves a marker file in it, and a folder without the marker
// (one the user chose and already had) is never touched.

/// Creates the folder when missing and marks it as a working folder of the program.
/// True when the folder exists afterwards.
bool ensureWorkFolder(const QString& path);
/// True when the program created the folder as a working folder.
bool isWorkFolder(const QString& path);
/// Empties a marked working folder (files and links below it; folders and the marker stay).
/// False, touching nothing, for an unmarked folder; false when something could not be removed.
bool clearWorkFolder(const QString& path);
/// The marker's file name.
QString workFolderMarkerName();
