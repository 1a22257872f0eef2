/*
 * The time source is fixed at construction: a set clock is compared with its target nanoseconds,
 * otherwise the steady timer decides. A deadline with a clock is therefore never forever, whatever
 * its target.
 */
#include "model/PictureDeadline.h"

#include <utility>

PictureDeadline::PictureDeadline(QDeadlineTimer deadline)
    : m_steady(deadline)
{
}

PictureDeadline::PictureDeadline(qint64 nanos, Clock clock)
    : m_steady(QDeadlineTimer::Forever)
    , m_nanos(nanos)
    , m_clock(std::move(clock))
{
}

bool PictureDeadline::isForever() const
{
    return !m_clock && m_steady.isForever();
}

bool PictureDeadline::hasExpired() const
{
    return m_clock ? m_clock() >= m_nanos : m_steady.hasExpired();
}
