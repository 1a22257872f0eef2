#pragma once

#include <QKeySequence>
#include <QList>

/// The keys of Undo or Redo: the platform's standard ones, and for Redo both Ctrl+Y and
/// Ctrl+Shift+Z whatever the platform's scheme lists (users of either habit expect theirs).
/// The first entry is the one a menu shows.
QList<QKeySequence> historyKeys(QKeySequence::StandardKey key);
