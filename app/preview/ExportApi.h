#pragma once

#include <QByteArray>
#include <QString>

// The entry points of the slideshow renderer. The renderer is not part of this program: these
// answer as a renderer that has nothing to report, and callers fall back to their defaults.

/// The duration of a preview source in seconds; always 0.
qint64 exportApiGetDuration(const QString& source);
/// The last preview error as UTF-8; always empty.
QByteArray exportApiLastError();
