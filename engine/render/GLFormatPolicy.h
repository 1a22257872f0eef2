#pragma once

#include <QGLFormat>

// The engine's programs are written in the GLSL dialect before 1.30 (attribute, varying,
// texture2D, gl_FragColor), which a 3.2+ core profile context cannot compile. Every context
// the engine makes is therefore a compatibility context, whatever format the caller asked for.
class GLFormatPolicy
{
public:
    // `requested` with a core profile (or a 3.2+ version without a profile, which GLX makes a
    // core profile) replaced by a compatibility context; logged with `caller` (when not null)
    // whenever it changes.
    static QGLFormat compatible(QGLFormat requested, const char* caller);
};
