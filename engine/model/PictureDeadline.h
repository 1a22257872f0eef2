#pragma once

#include <QDeadlineTimer>
#include <QtGlobal>

#include <functional>

// When the picture a player composes must be ready, counted on the player's own clock. A player
// paced by another time source than the steady clock (one held still or moved on in steps)
// must see its deadlines pass by that source too: counted in real time, a picture would be
// given up as late while its frame is not even due yet. Forever unless set.
class PictureDeadline
{
public:
    // Monotonic nanoseconds.
    using Clock = std::function<qint64()>;

    PictureDeadline() = default;
    // `deadline` on the steady clock.
    explicit PictureDeadline(QDeadlineTimer deadline);
    // When `clock` reaches `nanos`.
    PictureDeadline(qint64 nanos, Clock clock);

    bool isForever() const;
    bool hasExpired() const;

private:
    QDeadlineTimer m_steady{QDeadlineTimer::Forever}; // counts while m_clock is empty
    qint64 m_nanos = 0;
    Clock m_clock;
};
