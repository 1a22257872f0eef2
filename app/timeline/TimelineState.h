#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QVector>

class MTimelineItem;
class MTimelineTrace;
class MTimelineView;

/// What one undo step must give back exactly: the view's tracks in their order, each track's
/// clips and transitions, and the times of every record on them. Widgets are held by guarded
/// pointers; the commands keep the widgets they take off a track alive (hidden), so a state
/// can be applied again as long as the undo stack refers to it. GUI thread only.
class TimelineState
{
public:
    /// The view's tracks, clips and record times as they are now.
    static TimelineState capture(const MTimelineView* view);

    /// Puts the view back into this state: tracks and clips that are not part of it are
    /// hidden, those that are are shown, and every track is laid out again from its records
    /// (the main track's clips follow each other from 0, whatever times a command left).
    void apply(MTimelineView* view) const;

private:
    struct Track
    {
        QPointer<MTimelineTrace> trace;
        QList<QPointer<MTimelineItem>> items;
        QList<QPair<int, QPointer<MTimelineItem>>> transitions; // boundary key, widget
    };

    struct Times
    {
        QPointer<MTimelineItem> item;
        qint64 position;
        qint64 start;
        qint64 end;
        qint64 maxDuration;
    };

    QList<Track> m_tracks;
    QVector<Times> m_times;
};
