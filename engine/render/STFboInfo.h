#pragma once

#include <cstdint>

class QGLFramebufferObject;

// One entry of the framebuffer pool of a GLHiddenWidget.
struct STFboInfo {
    STFboInfo();
    // An entry whose framebuffer is made when it is first handed out (makeFramebuffer).
    explicit STFboInfo(int index);
    // An entry without a framebuffer; the last two arguments are not used.
    STFboInfo(int index, uint32_t aux1, uint32_t aux2, int, int);
    // The framebuffer's GL objects are freed at once when a context of the group is current,
    // otherwise at the next time one is made current.
    ~STFboInfo();

    STFboInfo(const STFboInfo&) = delete;
    STFboInfo& operator=(const STFboInfo&) = delete;

    // Gives the entry its framebuffer of width x height unless it has one; needs a current
    // context of the group. A new framebuffer's contents are undefined, so the entry is marked
    // for a clear. False when no valid framebuffer could be made (the entry keeps none).
    bool makeFramebuffer(int width, int height);

    int index = -1; // pool index (carries the pool generation, see GLHiddenWidget)
    bool used = false; // handed out and not yet given back
    int refs = 0; // frames that show this entry's picture; given back when the last lets go
    bool clean = true; // holds nothing that must be cleared before reuse
    uint32_t aux1 = 0;
    uint32_t aux2 = 0;
    QGLFramebufferObject* fbo = nullptr; // owned; null until first handed out
};
