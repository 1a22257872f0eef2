/*
 * Converts between milliseconds and ASS script times in both directions, with QTime doing the
 * arithmetic, so both directions stay within a single day.
 */
#include "AssTime.h"

#include <QRegularExpression>
#include <QTime>

QString msToAssTime(int ms)
{
    // Values of a day or more, and negative ones, wrap through QTime. 1234 ms gives 0:00:01.23,
    // because the last millisecond digit is cut off rather than rounded.
    const QTime time = QTime(0, 0).addMSecs(ms);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.msec() / 10, 2, 10, QLatin1Char('0'));
}

int assTimeToMs(const QString& text)
{
    // QTime has no format for hundredths, so the fields are taken apart by hand.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})\\.(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return -1;
    // Hundredths become milliseconds, so 1:02:03.45 gives 3723450. An hour of 24 or more makes the
    // QTime invalid, which yields -1 below.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt() * 10);
    if (!time.isValid())
        return -1;
    return time.msecsSinceStartOfDay();
}
