#pragma once

#include <QString>

// Times of ASS scripts: "H:MM:SS.CC", hours without a leading zero, hundredths of a second.

/// The time of day reached by adding `ms` to midnight (wraps at 24 hours).
QString msToAssTime(int ms);
/// Milliseconds since midnight of an ASS time, or -1 when the text is not one.
int assTimeToMs(const QString& text);
