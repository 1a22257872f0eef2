#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QProcess;
class ScreenSession;

// The built program on a ScreenSession, driven as a user drives it: its windows found by
// name, its buttons found by their pictures on the screen and clicked.
class ProgramOnScreen
{
public:
    // `environment` holds NAME=value lines added to the program's environment.
    ProgramOnScreen(ScreenSession& session, const QString& program, const QStringList& arguments = {},
                    const QStringList& environment = {});

    qint64 pid() const;
    // The editor window once it is shown (its start guide closed), waiting up to timeoutMs;
    // empty if it never came.
    QString waitForEditor(int timeoutMs);
    // Where the preview's Play button is shown, waiting up to timeoutMs; null if nowhere.
    QRect findPlayButton(int timeoutMs);
    // Where the editor shows the play time, given where its Play button is: large, at the
    // right end of the tab bar under the preview's control bar, from the preview's middle to the
    // window's right edge.
    QRect timeShown(const QRect& play) const;
    // Opens the newest project of the editor's Open Recent list with the keyboard, as a user
    // may: FILE, Open Recent..., its first entry; each step once the menu before it is shown.
    // False if a menu never came.
    bool openFirstRecentProject();
    // Where the editor's preview display is shown: its one native child window (the GL
    // display), the largest if there are more; null if none is viewable.
    QRect previewDisplay() const;

    // Closes the start guide that the editor window `editor` of process `pid` opens over
    // itself, waiting up to 30 s for it and for it to go; false if it never came.
    static bool closeStartGuide(const ScreenSession& session, qint64 pid, const QString& editor);

private:

    ScreenSession& m_session;
    QProcess* m_process;
    QString m_window;
};
