/*
 * Drives a host process over its standard input and output. The constructor starts it through the
 * session with its output kept for reading, then waits up to a minute for the line "ready". Each
 * question is one written line. Answers are read back line by line, and a count of unanswered
 * lines lets a late answer to an earlier, timed-out question be skipped. where turns an answer
 * into a screen rectangle, preferring the X server's window position, and settledWhere repeats
 * where until two reads agree.
 */
#include "ScreenHost.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "ScreenSession.h"

ScreenHost::ScreenHost(ScreenSession& session, const QString& hostProgram, const QStringList& arguments,
                       const QStringList& environment)
    : m_session(session)
    , m_process(session.start(hostProgram, arguments, environment, true))
{
    m_process->setReadChannel(QProcess::StandardOutput);
    // readLine gives a null string on timeout, which never equals "ready", so a host that stays
    // silent or ends leaves m_ready false.
    m_ready = readLine(60000) == QLatin1String("ready");
}

qint64 ScreenHost::pid() const
{
    return m_process->processId();
}

QString ScreenHost::ask(const QString& line, int timeoutMs)
{
    m_process->write((line + QLatin1Char('\n')).toUtf8());
    ++m_unanswered;
    QElapsedTimer clock;
    clock.start();
    // The host answers every line, in order: the late answer to a question that timed out
    // comes first and is passed over.
    while (true) {
        // Only the time left of timeoutMs is given to each read, so skipping stale answers does
        // not stretch the whole wait; qMax keeps it from going below zero.
        const QString answer = readLine(int(qMax<qint64>(0, timeoutMs - clock.elapsed())));
        // The count is not lowered here, so the next ask skips this answer when it arrives: with
        // one timed-out question, the next ask raises the count to 2, reads and drops the old
        // answer (count 1), and returns the following one.
        if (answer.isNull())
            return QString();
        if (--m_unanswered == 0)
            return answer;
    }
}

QRect ScreenHost::where(const QString& name)
{
    const QStringList words = ask(QStringLiteral("where ") + name).split(QLatin1Char(' '));
    const int n = words.size();
    // The last eight words are read from the end: x, y, width, height, a word that must be "1", a
    // window id and an x and y offset; anything else there, or fewer than nine words, gives a null
    // rectangle.
    if (n < 9 || words.at(n - 4) != QLatin1String("1"))
        return QRect();
    const QRect known(words.at(n - 8).toInt(), words.at(n - 7).toInt(), words.at(n - 6).toInt(),
                      words.at(n - 5).toInt());
    // The X server knows where the window manager put the window; Qt may learn it later.
    const QRect window = m_session.windowRect(words.at(n - 3));
    if (window.isNull())
        return known;
    // With the window at (100, 50) and an offset of (10, 20), the widget is placed at (110, 70)
    // with the size the host reported.
    return QRect(window.topLeft() + QPoint(words.at(n - 2).toInt(), words.at(n - 1).toInt()), known.size());
}

QRect ScreenHost::settledWhere(const QString& name, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QRect last = where(name);
    while (clock.elapsed() < timeoutMs) {
        QTest::qWait(300);
        const QRect now = where(name);
        // Two equal, non-null reads 300 ms apart count as settled; on timeout the last read is
        // returned, which may be null or still moving.
        if (now == last && !now.isNull())
            return now;
        last = now;
    }
    return last;
}

QString ScreenHost::readLine(int timeoutMs)
{
    // A single wait may bring only part of a line, so waiting repeats until a whole line is
    // buffered.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(timeoutMs))
            return QString();
    }
    return QString::fromUtf8(m_process->readLine()).trimmed();
}
