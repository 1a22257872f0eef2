#include "XDoTool.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace XDoTool {

QString run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString findWindow(const QString& pattern, int timeoutMs, qint64 pid)
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
    // xdotool joins several conditions with "or" unless told otherwise.
    if (pid > 0)
        arguments << QStringLiteral("--all") << QStringLiteral("--pid") << QString::number(pid);
    arguments << QStringLiteral("--name") << pattern;
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        const QString id = run(arguments).section(QLatin1Char('\n'), 0, 0);
        if (!id.isEmpty())
            return id;
        QTest::qWait(100);
    }
    return QString();
}

void click(const QString& window, QPoint point)
{
    run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
         QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QStringList visibleWindowsOf(qint64 pid)
{
    return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString clickForPopup(const QString& window, QPoint point, qint64 pid, int timeoutMs)
{
    const QStringList before = visibleWindowsOf(pid);
    click(window, point);
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        for (const QString& id : visibleWindowsOf(pid)) {
            if (!before.contains(id))
                return id;
        }
        QTest::qWait(100);
    }
    return QString();
}

bool waitUntilHidden(const QString& window, qint64 pid, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (!visibleWindowsOf(pid).contains(window))
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool chooseFromList(const QString& window, QPoint point, const QStringList& keys, qint64 pid)
{
    // One click, as a user gives it: the program takes it even while the window still fills.
    const QString list = clickForPopup(window, point, pid, 60000);
    if (list.isEmpty())
        return false;
    run(QStringList{QStringLiteral("key")} + keys);
    return waitUntilHidden(list, pid, 10000);
}

QString clickForWindow(const QString& window, QPoint point, const QString& pattern, qint64 pid)
{
    click(window, point);
    return findWindow(pattern, 60000, pid);
}

void typeInto(const QString& window, const QStringList& keys)
{
    // Typed through XTEST at the focused window, never with "key --window": xdotool presses
    // through XTEST when the window has the focus, but sends the release as an event once a box
    // closed by the press has gone, so the key stays held on the display for every later test.
    run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    run(QStringList{QStringLiteral("key")} + keys);
}

bool typeUntilFinished(const QString& window, const QStringList& keys, QProcess& program, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Once the window is gone the keys would reach whatever window has the focus.
        if (!run({QStringLiteral("getwindowname"), window}).isEmpty())
            typeInto(window, keys);
        if (program.waitForFinished(3000))
            return true;
    }
    return program.state() == QProcess::NotRunning;
}

} // namespace XDoTool
