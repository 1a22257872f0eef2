#pragma once

#include <QString>

/// Unpacks a zip from outside the program entry by entry into `targetFolder` (created here,
/// with its parents). Absolute names, ".." parts, drive letters, links and names that would
/// land outside the folder are refused; a damaged entry (CRC) fails. On any refusal or error
/// the target folder is removed again and false is returned; each refusal is logged after
/// `logPrefix` ("Extract project:").
bool extractZipSafely(const QString& zipPath, const QString& targetFolder, const QString& logPrefix);
