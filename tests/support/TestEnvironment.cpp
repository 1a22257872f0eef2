/*
 * Gives the test process a private folder tree and display defaults. The constructor makes a
 * unique temporary root, aborting if it cannot, and points HOME and the XDG folders inside it.
 * Display and driver variables are set only when not already set. s_instance lets the static
 * home() find the root while the object lives.
 */
#include "TestEnvironment.h"

#include <cstdlib>

#include <QDir>
#include <QFile>

TestEnvironment* TestEnvironment::s_instance = nullptr;

namespace {

void setFolder(const char* variable, const QString& path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

void setDefault(const char* variable, const char* value)
{
    if (!qEnvironmentVariableIsSet(variable))
        qputenv(variable, value);
}

} // namespace

TestEnvironment::TestEnvironment()
    : m_root(QDir::tempPath() + QStringLiteral("/vorlin-test-XXXXXX"))
{
    // Without a private root every folder below would land elsewhere, so the process stops at
    // once.
    if (!m_root.isValid())
        std::abort();
    s_instance = this;

    const QString root = m_root.path();
    setFolder("HOME", root + QStringLiteral("/home"));
    setFolder("XDG_CONFIG_HOME", root + QStringLiteral("/home/.config"));
    setFolder("XDG_DATA_HOME", root + QStringLiteral("/home/.local/share"));
    setFolder("XDG_CACHE_HOME", root + QStringLiteral("/home/.cache"));
    setFolder("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    // The runtime folder is made readable, writable and enterable by its owner only.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // With no DISPLAY set, Qt uses the offscreen platform instead of xcb.
    setDefault("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    setDefault("LIBGL_ALWAYS_SOFTWARE", "1");
    setDefault("QT_FONT_DPI", "100");
    setDefault("SDL_AUDIODRIVER", "dummy");
}

TestEnvironment::~TestEnvironment()
{
    s_instance = nullptr;
}

QString TestEnvironment::home()
{
    // Empty when no TestEnvironment exists.
    return s_instance ? s_instance->m_root.path() + QStringLiteral("/home") : QString();
}
