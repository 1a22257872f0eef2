#pragma once

#include <QString>

// The desktop and power services the program asks the system for. The program uses the
// D-Bus implementation; tests install a fake so that nothing opens a file manager or turns
// the machine off.
class MSystemServices
{
public:
    virtual ~MSystemServices() = default;

    /// Asks the desktop's file manager to show a folder, or a file selected in its folder.
    /// False when no file manager answered.
    virtual bool showInFileManager(const QString& absolutePath, bool isFolder) = 0;
    /// Powers the computer off without asking the user. False when the request was refused.
    virtual bool powerOff() = 0;

    /// The services in use: the D-Bus ones unless a test installed others.
    static MSystemServices& instance();
    /// Installs `services` (not owned; nullptr restores the D-Bus ones).
    static void setInstance(MSystemServices* services);
};
