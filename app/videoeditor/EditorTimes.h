#pragma once

#include <QTime>

// The tool pages' time boxes show a record's milliseconds as a time of day counted from 00:00.
namespace EditorTimes {

inline QTime timeOfMs(qint64 ms)
{
    return QTime(0, 0).addMSecs(int(ms));
}

inline qint64 msOfTime(const QTime& time)
{
    return QTime(0, 0).msecsTo(time);
}

} // namespace EditorTimes
