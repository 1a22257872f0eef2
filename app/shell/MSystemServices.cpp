/*
 * Hands out the services a test installed, or else one D-Bus instance that is built on the first
 * call to instance().
 */
#include "shell/MSystemServices.h"

#include "shell/MDBusSystemServices.h"

namespace {

MSystemServices* installedServices = nullptr;

} // namespace

MSystemServices& MSystemServices::instance()
{
    static MDBusSystemServices dbusServices;
    return installedServices ? *installedServices : dbusServices;
}

void MSystemServices::setInstance(MSystemServices* services)
{
    installedServices = services;
}
