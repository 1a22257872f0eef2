#include "ProgramOnScreen.h"

#include <QColor>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

// The control bar's background, under its buttons' pictures.
const QColor kControlBarColour(25, 30, 34);

} // namespace

ProgramOnScreen::ProgramOnScreen(ScreenSession& session, const QString& program, const QStringList& arguments,
                                 const QStringList& environment)
    : m_session(session)
    , m_process(session.start(program, arguments, environment))
{
}

qint64 ProgramOnScreen::pid() const
{
    return m_process->processId();
}

QString ProgramOnScreen::waitForEditor(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        m_window = m_session.findWindow(QStringLiteral("FULL FUNCTION"), pid(), 200);
        if (!m_window.isEmpty())
            return m_window;
        // Another copy of the program runs on this machine (another test, another user's
        // session): the program asks whether to go on, and a user would say Yes.
        const QString question = m_session.findWindow(QStringLiteral("^Running$"), pid(), 0);
        if (!question.isEmpty()) {
            m_session.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), question});
            m_session.xdotool({QStringLiteral("key"), QStringLiteral("alt+y")});
        }
    }
    return QString();
}

void ProgramOnScreen::typeLine(const QString& text)
{
    m_session.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), text});
    m_session.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

bool ProgramOnScreen::importMedia(const QString& folder, const QStringList& names)
{
    m_session.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    m_session.xdotool({QStringLiteral("key"), QStringLiteral("alt+f"), QStringLiteral("i"), QStringLiteral("i"),
                       QStringLiteral("Return")});
    const QString dialog = m_session.findWindow(QStringLiteral("Import"), pid(), 10000);
    if (dialog.isEmpty())
        return false;
    m_session.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog});
    typeLine(folder);
    QTest::qWait(300);
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    typeLine(quoted.join(QLatin1Char(' ')));
    return true;
}

QRect ProgramOnScreen::findPlayButton(int timeoutMs)
{
    const QImage picture(QStringLiteral(":/Skin/Player/play_0.png"));
    if (picture.isNull())
        return QRect();
    QElapsedTimer clock;
    clock.start();
    do {
        const QRect found = ScreenChecks::find(m_session.grab(), picture, kControlBarColour);
        if (!found.isNull())
            return found;
        QTest::qWait(200);
    } while (clock.elapsed() < timeoutMs);
    return QRect();
}
