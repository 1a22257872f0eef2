#pragma once

#include <QString>

/// Why `path` must not be opened as a file the program reads whole (a project, a subtitle
/// script), as a clause for the user; empty for a regular file, a link to one, or a path
/// that does not exist (its open reports that). A FIFO would hold the reading thread in
/// open() for good and a device such as /dev/zero never ends, so only regular files pass.
QString nonRegularFileReason(const QString& path);
