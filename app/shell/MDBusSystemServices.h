#pragma once

#include "shell/MSystemServices.h"

// File manager through org.freedesktop.FileManager1 on the session bus; power-off through
// systemd-logind on the system bus.
class MDBusSystemServices : public MSystemServices
{
public:
    bool showInFileManager(const QString& absolutePath, bool isFolder) override;
    bool powerOff() override;
};
