#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

class ScreenSession;

// What a user sees, judged in shots of the root window.
namespace ScreenChecks {

// Whether every pixel of `rect` (clipped to the shot) has one colour.
bool isUniform(const QImage& shot, const QRect& rect);
// How many pixels of `rect` differ between two shots.
int changedPixels(const QImage& before, const QImage& after, const QRect& rect);
// Where `picture`, drawn over `background` as a widget shows an icon, appears in the shot
// (every channel within `tolerance`); a null rectangle if nowhere.
QRect find(const QImage& shot, const QImage& picture, const QColor& background, int tolerance = 6);
// The native child windows of `pid`'s windows that are viewable, between 20 and 100 pixels
// high, and one colour: bars and panels that the screen never shows. One line each.
QStringList unpaintedBars(const ScreenSession& session, qint64 pid);
// Waits until a window of `pid` (any process: 0) named like `pattern` is on the screen and
// painted (not one colour); its place goes to `where` as soon as it is seen.
bool waitForPaintedWindow(const ScreenSession& session, const QString& pattern, qint64 pid, int timeoutMs,
                          QRect* where);
// Saves `shot` as NAME.png into the folder VORLIN_SCREEN_SHOTS names, if it names one: what
// the screen showed when a check ran can then be looked at.
void keep(const QImage& shot, const QString& name);
// The top-level windows of `pid` that reach outside `screen`, one line each.
QStringList windowsOutside(const ScreenSession& session, qint64 pid, const QRect& screen);

} // namespace ScreenChecks
