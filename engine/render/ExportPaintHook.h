#pragma once

// Implemented by the export thread that attaches itself to a GLDisplayWidget: told on the GUI
// thread after each paint, when the widget has read the picture back and released the frame.
class ExportPaintHook
{
public:
    virtual ~ExportPaintHook() = default;
    virtual void GLPainted() = 0;
};
