/*
 * Keeps one installed tracer pointer; destroying that tracer clears it, destroying another does
 * not.
 */
#include "shell/MFrameTracer.h"

namespace {
MFrameTracer* g_tracer = nullptr;
}

MFrameTracer::~MFrameTracer()
{
    if (g_tracer == this)
        g_tracer = nullptr;
}

MFrameTracer* MFrameTracer::installed()
{
    return g_tracer;
}

void MFrameTracer::install(MFrameTracer* tracer)
{
    g_tracer = tracer;
}
