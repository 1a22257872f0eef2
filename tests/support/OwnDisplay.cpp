/*
 * Keeps a process-wide set of suite names that askFor fills before main, matches a gtest filter
 * against it, and starts one DisplayServer whose raw pointer grab reads. grab gives a null image
 * until start succeeds, and the caller keeps the returned server, which must outlive every grab.
 */
#include "OwnDisplay.h"

#include <QStringList>

#include <set>

#include "DisplayServer.h"

namespace OwnDisplay {

namespace {

std::set<std::string>& suites()
{
    // A function-local static is built on first use, so askFor calls from other files'
    // namespace-scope initialisers find it regardless of initialisation order.
    static std::set<std::string> asked;
    return asked;
}

DisplayServer* s_server = nullptr;

} // namespace

bool askFor(const char* suite)
{
    suites().insert(suite);
    return true;
}

bool isAskedFor(const std::string& filter)
{
    if (suites().empty())
        return false;
    // A wildcard filter counts as asking, since at least one suite registered.
    if (filter.find_first_of("*?") != std::string::npos)
        return true;
    // ctest names one test: "Suite.Name", or "Prefix/Suite.Name/Parameter" for a parameterised one.
    const std::string suite = filter.substr(0, filter.find('.'));
    // "Prefix/TileOnScreen.Draws/1" gives "Prefix/TileOnScreen", then "TileOnScreen"; without a
    // '/', find gives npos and npos + 1 is 0, so the whole suite is kept.
    return suites().count(suite.substr(suite.find('/') + 1)) > 0;
}

std::unique_ptr<DisplayServer> start(QString* error)
{
    auto server = std::make_unique<DisplayServer>();
    if (!server->isReady()) {
        *error = server->error();
        return nullptr;
    }
    qputenv("DISPLAY", server->display().toLatin1());
    qunsetenv("XAUTHORITY");
    s_server = server.get();
    return server;
}

QImage grab(const QRect& region)
{
    return s_server ? s_server->grab(region) : QImage();
}

} // namespace OwnDisplay
