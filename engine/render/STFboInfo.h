#pragma once

#include <cstdint>

class QGLFramebufferObject;

// One entry of the framebuffer pool of a GLHiddenWidget.
struct STFboInfo {
    STFboInfo();
    // An entry with its own framebuffer of width x height; needs a current context.
    STFboInfo(int index, int width, int height);
    // An entry without a framebuffer; the last two arguments are not used.
    STFboInfo(int index, uint32_t aux1, uint32_t aux2, int, int);
    // The framebuffer's GL objects are freed at once when a context of the group is current,
    // otherwise at the next time one is made current.
    ~STFboInfo();

    STFboInfo(const STFboInfo&) = delete;
    STFboInfo& operator=(const STFboInfo&) = delete;

    int index = -1; // pool index (carries the pool generation, see GLHiddenWidget)
    bool used = false; // handed out and not yet given back
    int refs = 0; // frames that show this entry's picture; given back when the last lets go
    bool clean = true; // holds nothing that must be cleared before reuse
    uint32_t aux1 = 0;
    uint32_t aux2 = 0;
    QGLFramebufferObject* fbo = nullptr; // owned
};
