// The render tests' GL context helper, compiled into this test program too.
#include "../render/RenderContext.cpp"
