#pragma once

#include <QByteArray>

// Qt's ini reader looks for the "]" of a section line through the whole rest of the file, so
// every line that opens a section and never closes it costs a scan of everything after it: a
// file of such lines takes time growing with the square of its size (seconds for a few hundred
// kilobytes). Settings and catalogue files are checked with this before Qt reads them.

/// Whether a line of `bytes` starts (after blanks) with "[" and holds no "]".
bool hasUnclosedSection(const QByteArray& bytes);
