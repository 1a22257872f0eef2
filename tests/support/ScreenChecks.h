#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class ScreenSession;

// What a user sees, judged in shots of the root window.
namespace ScreenChecks {

// A loaded machine may take seconds to show a change: a judgement of the screen waits this
// long for what it looks for.
constexpr int kShowTimeoutMs = 30000;

// Whether every pixel of `rect` (clipped to the shot) has one colour.
bool isUniform(const QImage& shot, const QRect& rect);
// How many pixels of `rect` differ between two shots.
int changedPixels(const QImage& before, const QImage& after, const QRect& rect);
// Where `picture`, drawn over `background` as a widget shows an icon, appears in the shot
// (every channel within `tolerance`); a null rectangle if nowhere.
QRect find(const QImage& shot, const QImage& picture, const QColor& background, int tolerance = 6);
// A bar that a user should see painted (a tool bar, a footer), and where it lies on the screen.
struct Bar {
    QString name;
    QRect rect;
};
// The bars that `shot` shows in one colour, or not at all (null, off the screen, no shot):
// bars the screen never painted, whose buttons and texts a user cannot see. One line each.
QStringList unpaintedBars(const QImage& shot, const QList<Bar>& bars);
// The same on the screen now, together with the native child windows of `pid`'s windows
// that are viewable, between 20 and 100 pixels high, and one colour: a bar or panel given a
// window of its own that the screen never shows.
QStringList unpaintedBars(const ScreenSession& session, qint64 pid, const QList<Bar>& bars = {});
// Waits until a window of `pid` (any process: 0) named like `pattern` is on the screen and
// painted (not one colour); its place goes to `where` as soon as it is seen.
bool waitForPaintedWindow(const ScreenSession& session, const QString& pattern, qint64 pid, int timeoutMs,
                          QRect* where);
// Saves `shot` as NAME.png into the folder VORLIN_SCREEN_SHOTS names, if it names one: what
// the screen showed when a check ran can then be looked at.
void keep(const QImage& shot, const QString& name);
// The top-level windows of `pid` that reach outside `screen`, one line each.
QStringList windowsOutside(const ScreenSession& session, qint64 pid, const QRect& screen);
// The same once `pid` shows a window and none reaches outside in two reads apart, waiting up
// to timeoutMs: a window is placed and fitted to the screen a moment after it is shown, a long
// moment on a loaded machine. A line for no window at all.
QStringList windowsOutsideOnceShown(const ScreenSession& session, qint64 pid, const QRect& screen, int timeoutMs);

} // namespace ScreenChecks
