/*
 * Checks the version and profile of a requested format to decide whether it would give a core
 * context, and if so rewrites it as a compatibility 2.0 request, logging the change when a caller
 * name is given.
 */
#include "render/GLFormatPolicy.h"

#include <QDebug>

QGLFormat GLFormatPolicy::compatible(QGLFormat requested, const char* caller)
{
    // For example, 3.2 with no profile counts as modern and is treated as core below, while 3.1
    // with no profile is returned unchanged.
    const bool modernVersion = requested.majorVersion() > 3
                               || (requested.majorVersion() == 3 && requested.minorVersion() >= 2);
    const bool core = requested.profile() == QGLFormat::CoreProfile
                      || (modernVersion && requested.profile() == QGLFormat::NoProfile);
    if (!core)
        return requested;
    if (caller)
        qInfo() << caller << "core profile requested, using a compatibility context instead. requested version:"
                << requested.majorVersion() << "." << requested.minorVersion();
    // A 2.0 request gives the driver's newest compatibility version.
    requested.setProfile(QGLFormat::CompatibilityProfile);
    requested.setVersion(2, 0);
    return requested;
}
