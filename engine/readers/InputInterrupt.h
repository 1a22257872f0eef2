#pragma once

#include <QElapsedTimer>

#include <atomic>

struct AVIOInterruptCB;

/// The interrupt callback of one input: FFmpeg asks it while opening, probing and reading, and
/// gives up with AVERROR_EXIT once it answers yes. It answers yes after stop() (a reader being
/// closed, an export being cancelled) and, while a time limit is armed, once the limit passed.
/// The object must outlive the input it was given to.
///
/// Threads: stop, reset, arm and disarm may be called from any thread while FFmpeg asks.
class InputInterrupt
{
public:
    /// How long an open on the GUI thread may take before it gives up rather than freeze the
    /// window: a local regular file opens and probes far sooner.
    static constexpr int kGuiThreadOpenLimitMs = 30000;

    InputInterrupt();

    InputInterrupt(const InputInterrupt&) = delete;
    InputInterrupt& operator=(const InputInterrupt&) = delete;

    /// The callback to hand to FFmpeg (its opaque pointer is this object).
    AVIOInterruptCB callback();

    /// Every later question is answered yes until reset.
    void stop();
    /// Clears a stop and the time limit.
    void reset();
    /// Answers yes once `milliseconds` have passed from now, until disarmed.
    void arm(int milliseconds);
    void disarm();
    /// arm(`milliseconds`) when called on the GUI thread, which must never wait without a
    /// limit, or on a thread inside a GuiWaitsScope; other threads are left without one.
    void armOnGuiThread(int milliseconds);

    /// Marks the current thread, while it lives, as working for a GUI thread that waits for
    /// it: its opens take the GUI thread's time limit.
    class GuiWaitsScope
    {
    public:
        GuiWaitsScope();
        ~GuiWaitsScope();
        GuiWaitsScope(const GuiWaitsScope&) = delete;
        GuiWaitsScope& operator=(const GuiWaitsScope&) = delete;

    private:
        bool m_outer;
    };

    bool interrupted() const;

private:
    static int ask(void* opaque);

    QElapsedTimer m_clock;
    std::atomic<bool> m_stopped{false};
    std::atomic<qint64> m_deadline{-1}; // ms on m_clock; -1 without a limit
};
