#pragma once

#include "shell/MFrameTracer.h"

/// The usage traces of the program's windows, sent as analytics hits through MUATracker:
/// the "/start/" page hit of a window's first show (from a pool task), the "/exit/" page
/// hit with the seconds of use on a close (on the GUI thread, at most one hit timeout
/// long), the "NewUser" event once per installation, and the three usage events of
/// MBaseFrame::traceAction (from a pool task). Start-up installs the one instance with
/// MFrameTracer::install(MUsageTracer::instance()).
class MUsageTracer : public MFrameTracer
{
public:
    static MUsageTracer* instance();

    void frameStarted(MBaseFrame* frame) override;
    void frameExited(MBaseFrame* frame) override;
    void newUserDue() override;
    void actionTraced(const QString& appName) override;
};
