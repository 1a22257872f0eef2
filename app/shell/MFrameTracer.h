#pragma once

#include <QString>

class MBaseFrame;

/// What the top-level windows report about their use: the start page hit on a window's
/// first show, the exit page hit on each close, the new-user event 30 s after a first show,
/// and the usage events of MBaseFrame::traceAction. The usage-trace code installs one
/// implementation at start-up; until then (and in tests) nothing is sent.
///
/// All calls come from the GUI thread. An implementation that works on another thread
/// must not keep the frame pointer beyond the frame's life.
class MFrameTracer
{
public:
    virtual ~MFrameTracer();

    /// First show of `frame`; the implementation sets the frame's start time.
    virtual void frameStarted(MBaseFrame* frame) = 0;
    /// Every close event that reaches MBaseFrame::closeEvent.
    virtual void frameExited(MBaseFrame* frame) = 0;
    /// 30 s after a window's first show; the window may be gone by then.
    virtual void newUserDue() = 0;
    /// MBaseFrame::traceAction(appName).
    virtual void actionTraced(const QString& appName) = 0;

    /// The installed tracer, or null.
    static MFrameTracer* installed();
    /// Not owned; null uninstalls. Install before the first window shows.
    static void install(MFrameTracer* tracer);
};
