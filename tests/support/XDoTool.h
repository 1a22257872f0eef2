#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QProcess;

// Drives the windows of another process (the export process) on the test display with xdotool,
// as a user would: by window name, pointer clicks and typed keys.
namespace XDoTool {

// Runs xdotool with `arguments`; its standard output, trimmed.
QString run(const QStringList& arguments);

// The first visible window whose name matches `pattern` (of process `pid` when it is above 0:
// tests share one display, so the name alone could find another test's window), waiting up to
// `timeoutMs`; empty if none.
QString findWindow(const QString& pattern, int timeoutMs, qint64 pid = 0);

void click(const QString& window, QPoint point);

// The visible windows of process `pid`, popups and menus included.
QStringList visibleWindowsOf(qint64 pid);

// Clicks `point` in `window` and waits up to `timeoutMs` for process `pid` to show a window it
// did not show before (the list of a combo box, a menu): that window, or empty if none came.
QString clickForPopup(const QString& window, QPoint point, qint64 pid, int timeoutMs);

// Waits up to `timeoutMs` for visible `window` of process `pid` to be hidden; false if it stays.
bool waitUntilHidden(const QString& window, qint64 pid, int timeoutMs);

// Opens the list at `point` in `window` (a combo box) with one click, types `keys` once it
// shows and waits for it to close: keys typed before a list opens reach the window instead.
// False if it never opened or stayed open.
bool chooseFromList(const QString& window, QPoint point, const QStringList& keys, qint64 pid);

// Clicks `point` in `window` once and waits for process `pid` to show a window whose name
// matches `pattern`: that window, or empty if none came.
QString clickForWindow(const QString& window, QPoint point, const QString& pattern, qint64 pid);

// Gives `window` the input focus and types `keys` into it.
void typeInto(const QString& window, const QStringList& keys);

// Focuses `window` and types `keys` until `program` has finished, trying again every few
// seconds within `timeoutMs`: another test's window may take the focus between the two steps.
bool typeUntilFinished(const QString& window, const QStringList& keys, QProcess& program, int timeoutMs);

} // namespace XDoTool
