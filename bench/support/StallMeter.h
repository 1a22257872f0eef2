#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Records the largest gap between two turns of a 1 ms timer while it lives: the longest time
// the GUI thread was busy elsewhere during what a benchmark measures.
class StallMeter
{
public:
    StallMeter()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(1);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
