#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <string>

class DisplayServer;

// Tests run side by side on one shared display, where another test's window may lie over a
// window being read. A test that reads what the screen shows of its own widgets therefore
// runs on a display of its own, started by the test main before the QApplication connects.
// Each test runs in its own process, so the display serves one test.
namespace OwnDisplay {

// Asks for a display of its own for every test of `suite` (the fixture's name). Called at
// namespace scope of the tests' file, before main:
//     const bool kTileOnScreenOnOwnDisplay = OwnDisplay::askFor("TileOnScreen");
bool askFor(const char* suite);
// Whether a test that the gtest filter `filter` selects asked for a display of its own; a
// filter with wildcards (a whole program run by hand) counts as asking when any test did.
bool isAskedFor(const std::string& filter);
// Starts the process's own display and points DISPLAY at it; null with `error` on failure.
std::unique_ptr<DisplayServer> start(QString* error);
// What the process's own display shows now, or `region` of it; null without one.
QImage grab(const QRect& region = QRect());

} // namespace OwnDisplay
