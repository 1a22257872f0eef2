#pragma once

class QWidget;

// A GL widget needs a native window, and Qt makes every ancestor of a native widget native
// too (and the siblings of each). Those windows take the translucent format of a panel that
// asks for a transparent background: a 32-bit window that the window's 24-bit backing store
// can never be copied into (BadMatch), so the bars and panels around a preview stay unpainted.
// So the GL widget's own window is the only native one: it lives in the window of its nearest
// native ancestor, and everything around it stays an ordinary widget.

// Gives a GL widget, built without a parent, to `parent` (none: it stays a top-level).
void adoptNativeGLWindow(QWidget* glWidget, QWidget* parent);

// Called as the GL widget is shown: an ancestor that moved to another parent before any of
// them had a window of its own left the GL widget's window a top-level one (Qt found no
// window to move it into); it goes back into its nearest native ancestor's window, in place.
void keepInNativeParent(QWidget* glWidget);
