#pragma once

#include <QString>

// A clip whose reader could not be opened (a missing, empty, cut-off or foreign file): whatever
// the timeline composes lacks that clip's pictures and sound.
struct ReaderFailure {
    QString file; // the reader's file; empty for a reader without one
    QString message;
};
