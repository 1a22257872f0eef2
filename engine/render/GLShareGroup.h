#pragma once

class QGLWidget;

// The context that roots the process's one context share group. Every GLHiddenWidget shares
// with it, so programs, textures and framebuffers built in any engine context are valid in all
// of them, and the group outlives any single hidden widget (the program table is
// process-wide).
class GLShareGroup
{
public:
    // The root widget, made on the first call (GUI thread) with the default format as a
    // compatibility context; never shown and kept until the process ends.
    static QGLWidget* root();
};
