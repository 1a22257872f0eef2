#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QProcess;
class ScreenSession;

// The built program on a ScreenSession, driven as a user drives it: its windows found by
// name, its menus by keys, its real file dialogs by typing, its buttons found by their pictures
// on the screen.
class ProgramOnScreen
{
public:
    // `environment` holds NAME=value lines added to the program's environment.
    ProgramOnScreen(ScreenSession& session, const QString& program, const QStringList& arguments = {},
                    const QStringList& environment = {});

    qint64 pid() const;
    // The editor window once it is shown, waiting up to timeoutMs; empty if it never came.
    QString waitForEditor(int timeoutMs);
    // FILE > Import Media > Import Image&Video, choosing `names` (of files in `folder`) in the
    // open dialog. False when the dialog did not come.
    bool importMedia(const QString& folder, const QStringList& names);
    // Where the preview's Play button is shown, waiting up to timeoutMs; null if nowhere.
    QRect findPlayButton(int timeoutMs);
    // Types `text` into the focused window, then Return.
    void typeLine(const QString& text);

private:
    ScreenSession& m_session;
    QProcess* m_process;
    QString m_window;
};
