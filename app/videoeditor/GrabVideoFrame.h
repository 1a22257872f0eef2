#pragma once

#include <QString>

#include <atomic>

/// Writes the frame of `videoFile` at `timeMs` (a negative time reads as 1000 ms) into a new
/// PNG in the frame-extract folder through the tools program (g_config.toolsPath), scaled to
/// width × height when both are positive, else at the video's own size, and returns the
/// PNG's path, whether or not the tool managed to write it. Blocks the calling thread until
/// the tool ends, at most grabWaitLimitMs(); a tool still running then is killed. Any thread;
/// touches no widget. An empty text only when something threw.
QString grabVideoFrame(const QString& videoFile, qint64 timeMs, int width, int height);

/// The same, also ending the tool early once `*cancelled` turns true (checked every few
/// milliseconds while the tool runs), so a job whose result nobody wants any more stops at
/// once. A null `cancelled` never cancels.
QString grabVideoFrame(const QString& videoFile, qint64 timeMs, int width, int height,
                       const std::atomic_bool* cancelled);

/// The longest wait for one run of the tool: 30000 ms unless a test shortened it.
int grabWaitLimitMs();
/// Tests shorten the wait; 0 or less restores 30000 ms.
void setGrabWaitLimitForTest(int ms);
