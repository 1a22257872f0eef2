/*
 * Makes a home folder inside the temporary root and points HOME and the three XDG folders beneath
 * it; if the root could not be made, no variable is changed.
 */
#include "BenchHome.h"

#include <QDir>
#include <QFile>

namespace {

void useFolder(const char* variable, const QString& path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

BenchHome::BenchHome()
{
    if (!m_root.isValid())
        return;
    const QString home = m_root.path() + QStringLiteral("/home");
    useFolder("HOME", home);
    useFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    useFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    useFolder("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
}
