#pragma once

#include <QStringList>

class Timeline;

// The engine state a timeline holds, as sorted text lines a test compares with a table:
//   "clip <key> <reader class> <reader key> file=<file name> pos=<s> layer=<n> start=<s> end=<s>"
//   "reader <key> <class> file=<file name> flags=<swscale flags> scale=<0|1> audioOnly=<0|1>"
//   "effect <owner key or timeline> <id> guid=<guid> code=<n> pos=<s> dur=<s> place=<n>"
// Clips are listed once per entry in the clip list; registered objects outside it appear as
// "unlisted <key>". Seconds are written with up to six significant digits.
QStringList engineState(Timeline& timeline);

// Only the lines that start with `prefix`.
QStringList linesStartingWith(const QStringList& lines, const QString& prefix);
