/*
 * Runs a private X display and the programs on it. The constructor starts the display server and,
 * for the Composited desktop, openbox and then xcompmgr, keeping the first failure in m_error.
 * Long-lived programs go through start and stay owned in m_processes until the destructor ends
 * them. One-shot tools go through run with the same environment. Window queries call xdotool and
 * xwininfo and parse their text output; findWindow polls until its timeout.
 */
#include "ScreenSession.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include "TiedProcess.h"

namespace {

// A loaded machine may take long to start a program.
constexpr int kStartTimeoutMs = 30000;

// One line of `xwininfo -tree`: id, "name" (or "(has no name)"), then WxH+x+y  +absX+absY.
const QRegularExpression kTreeLine(
    QString::fromLatin1(R"re(^\s*(0x[0-9a-f]+) (?:"((?:[^"\\]|\\.)*)"|\(has no name\)).*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+([+-]-?\d+)([+-]-?\d+)\s*$)re"));

// Every '+' is removed, so "+-5" becomes "-5" (-5) and "+12" becomes "12".
int signedNumber(const QString& text)
{
    // xwininfo writes "+-5" for -5.
    QString t = text;
    t.remove(QLatin1Char('+'));
    return t.toInt();
}

} // namespace

ScreenSession::ScreenSession(Desktop desktop, QSize size)
    : m_server(size)
    , m_error(m_server.error())
{
    // The desktop starts only when the server reported no error; a desktop failure then sets
    // m_error, so isReady turns false.
    if (isReady() && desktop == Desktop::Composited)
        startDesktop();
}

ScreenSession::~ScreenSession()
{
    // Reverse order ends later programs first, such as the compositor before the window manager.
    // Each gets a terminate and 3 s to end, then a kill and 3 s more.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

QString ScreenSession::desktopName(Desktop desktop)
{
    return desktop == Desktop::Plain ? QStringLiteral("Plain") : QStringLiteral("Composited");
}

bool ScreenSession::startDesktop()
{
    QProcess* wm = start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QElapsedTimer clock;
    clock.start();
    // A running openbox names itself on the root window.
    while (!run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"))) {
        if (wm->state() == QProcess::NotRunning || clock.elapsed() > kStartTimeoutMs) {
            m_error = QStringLiteral("openbox did not start");
            return false;
        }
        QTest::qWait(50);
    }
    // xcompmgr starts only after the window manager answered the check above.
    QProcess* compositor = start(QStringLiteral("xcompmgr"), {});
    // xcompmgr says nothing when it runs; one that cannot composite ends at once.
    QTest::qWait(300);
    if (compositor->state() == QProcess::NotRunning) {
        m_error = QStringLiteral("xcompmgr did not start: ") + QString::fromLocal8Bit(compositor->readAllStandardError());
        return false;
    }
    return true;
}

QProcessEnvironment ScreenSession::environment(const QStringList& extra) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display());
    // Without XAUTHORITY, children do not take the test process's authority file for this display.
    environment.remove(QStringLiteral("XAUTHORITY"));
    for (const QString& assignment : extra)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    return environment;
}

QProcess* ScreenSession::start(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment,
                               bool readOutput)
{
    auto process = std::make_unique<TiedProcess>();
    process->setProcessEnvironment(environment(extraEnvironment));
    // With readOutput, standard output stays in the process for the caller and only errors are
    // forwarded; otherwise both channels are forwarded.
    process->setProcessChannelMode(readOutput ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    process->start(program, arguments);
    // The result of waitForStarted is not checked: a program that did not start is still kept and
    // returned, and its state shows it.
    process->waitForStarted(kStartTimeoutMs);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QList<qint64> ScreenSession::processIds() const
{
    // The server's id comes first; a process that has ended reports 0.
    QList<qint64> ids{m_server.processId()};
    for (const auto& process : m_processes)
        ids << process->processId();
    return ids;
}

QString ScreenSession::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    TiedProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // A tool that overruns is killed; whatever output it wrote before that is still returned.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString ScreenSession::xdotool(const QStringList& arguments) const
{
    return run(QStringLiteral("xdotool"), arguments);
}

QString ScreenSession::findWindow(const QString& pattern, qint64 pid, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
        // xdotool joins several conditions with "or" unless told otherwise.
        if (pid > 0)
            arguments << QStringLiteral("--all") << QStringLiteral("--pid") << QString::number(pid);
        // Only the first id is kept. Empty output means no match yet, so the search repeats every
        // 100 ms; do-while makes at least one search even with a zero timeout.
        const QString id = xdotool(arguments << QStringLiteral("--name") << pattern).section(QLatin1Char('\n'), 0, 0);
        if (!id.isEmpty())
            return id;
        QTest::qWait(100);
    } while (clock.elapsed() < timeoutMs);
    return QString();
}

QRect ScreenSession::windowRect(const QString& id) const
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    // Each label is escaped and matched with the integer after its colon; a missing label gives 0,
    // so a failed xwininfo yields QRect(0, 0, 0, 0), which isNull.
    auto number = [&info](const QString& label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
                 number(QStringLiteral("Width")), number(QStringLiteral("Height")));
}

void ScreenSession::click(QPoint screenPoint) const
{
    // --sync waits for the pointer to reach the point before the click is sent.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screenPoint.x()),
             QString::number(screenPoint.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QStringList ScreenSession::windowsOf(qint64 pid) const
{
    // By class: every window of a Qt program has one, while some have no name. xdotool takes
    // a window that meets any one condition unless told --all: the window manager's own would
    // count as the program's.
    return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"),
                    QString::number(pid), QStringLiteral("--class"), QStringLiteral(".*")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<ScreenSession::Window> ScreenSession::childWindows(const QString& id) const
{
    QList<Window> result;
    const QStringList lines =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), id}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = kTreeLine.match(line);
        // Lines that do not match, such as the tree's headings, are skipped. An unnamed window
        // keeps an empty name, and the rectangle uses the absolute position.
        if (!m.hasMatch())
            continue;
        Window window;
        window.id = m.captured(1);
        window.name = m.captured(2);
        window.rect = QRect(signedNumber(m.captured(5)), signedNumber(m.captured(6)), m.captured(3).toInt(),
                            m.captured(4).toInt());
        result << window;
    }
    // A second xwininfo per window reads map state and depth, which the tree listing does not
    // give; a depth it cannot find stays 0.
    for (Window& window : result) {
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window.id});
        window.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
        const QRegularExpressionMatch depth = QRegularExpression(QStringLiteral("Depth:\\s*(\\d+)")).match(info);
        window.depth = depth.hasMatch() ? depth.captured(1).toInt() : 0;
    }
    return result;
}
