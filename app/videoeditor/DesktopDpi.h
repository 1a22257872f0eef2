#pragma once

/// The desktop's logical horizontal dots per inch, which picks the font size of the trim
/// pages' buttons. Tests pin it to see both sizes on one display.
class DesktopDpi
{
public:
    /// The pinned value when one is set, else the desktop's.
    static int logicalDpiX();
    /// Pins the value; 0 or less goes back to the desktop's.
    static void setForTest(int dpi);
};
