#include "ProgramOnScreen.h"

#include <algorithm>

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
        if (!m_window.isEmpty()) {
            closeStartGuide(m_session, pid(), m_window);
            return m_window;
        }
        // Another copy of the program runs on this machine (another test, another user's
        // session): the program asks whether to go on, and a user would say Yes.
        const QString question = m_session.findWindow(QStringLiteral("^Running$"), pid(), 0);
        if (!question.isEmpty()) {
            m_session.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
            m_session.xdotool({QStringLiteral("key"), QStringLiteral("alt+y")});
        }
    }
    return QString();
}

bool ProgramOnScreen::closeStartGuide(const ScreenSession& session, qint64 pid, const QString& editor)
{
    // The guide opens half a second after the editor, over it, and holds the input until the
    // user closes it. It is the box without a title, 566 x 450 at 100 dpi and larger in
    // proportion at a higher one; its Close button lies 100, 380 into it at 100 dpi.
    const QSize guideAt100(566, 450);
    // A loaded machine opens it late.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        for (const QString& window : session.windowsOf(pid)) {
            const QRect guide = session.windowRect(window);
            const double scale = double(guide.width()) / guideAt100.width();
            if (window == editor || scale < 1 || qAbs(guide.height() - guideAt100.height() * scale) > 2)
                continue;
            session.click(guide.topLeft() + QPoint(qRound(100 * scale), qRound(380 * scale)));
            return QTest::qWaitFor([&] { return !session.windowsOf(pid).contains(window); }, 30000);
        }
        QTest::qWait(200);
    }
    return false;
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

QRect ProgramOnScreen::timeShown(const QRect& play) const
{
    const QRect display = previewDisplay();
    if (play.isNull() || display.isNull())
        return QRect();
    // The control bar reaches 4 pixels below its buttons; the tab bar is 60 high. The time is
    // right-aligned to the window's edge: a rect ending with the display would see only its
    // hours, minutes and tens of seconds, which change every ten seconds.
    const int top = play.bottom() + 5;
    const QRect window = m_session.windowRect(m_window);
    return QRect(QPoint(display.center().x(), top), QPoint(std::max(display.right(), window.right()), top + 59));
}

bool ProgramOnScreen::openFirstRecentProject()
{
    const int windows = m_session.windowsOf(pid()).size();
    const auto menusShown = [&](int menus) {
        return QTest::qWaitFor([&] { return m_session.windowsOf(pid()).size() >= windows + menus; }, 30000);
    };
    const auto press = [&](const QStringList& keys) {
        m_session.xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys);
    };
    m_session.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    press({QStringLiteral("alt+f")});
    if (!menusShown(1))
        return false;
    // A menu opened from the keyboard shows its first entry chosen; Open Recent... is the third.
    press({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right")});
    if (!menusShown(2))
        return false;
    press({QStringLiteral("Return")});
    return true;
}

QRect ProgramOnScreen::previewDisplay() const
{
    QRect largest;
    for (const ScreenSession::Window& child : m_session.childWindows(m_window)) {
        const int area = child.rect.width() * child.rect.height();
        if (child.viewable && area > largest.width() * largest.height())
            largest = child.rect;
    }
    return largest;
}
