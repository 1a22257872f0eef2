#pragma once

class QWidget;

// Gives a GL widget, built without a parent, to `parent` (none: it stays a top-level).
//
// A GL widget needs a native window, and Qt makes every ancestor of a native widget native
// too (and the siblings of each). Those windows take the translucent format of a panel that
// asks for a transparent background: a 32-bit window that the window's 24-bit backing store
// can never be copied into (BadMatch), so the bars and panels around a preview stay unpainted.
// Marked before it is adopted, the GL widget's own window is the only native one: it is
// placed in the nearest native ancestor, and everything around it stays an ordinary widget.
void adoptNativeGLWindow(QWidget* glWidget, QWidget* parent);
