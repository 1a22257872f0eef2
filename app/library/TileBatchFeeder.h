#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class MItemData;
class MListView;

/// Adds ready records to a list view in list order, one batch per turn of the event loop, so a
/// page of a thousand entries fills within a second while the window keeps answering. A batch
/// ends when its time budget is spent (at least one record per turn).
///
/// The feeder is a child of its view and goes with it. It owns the records until it hands
/// them to the view; records it never handed over are freed with it.
class TileBatchFeeder : public QObject
{
    Q_OBJECT
public:
    TileBatchFeeder(MListView* view, const QList<MItemData*>& records);
    ~TileBatchFeeder() override;

    /// The time one turn may spend adding tiles.
    static constexpr int kTurnBudgetMs = 12;

signals:
    /// The last record was added; the feeder deletes itself afterwards.
    void finished();

private:
    void addBatch();

    // --- GUI thread only
    MListView* const m_view;
    QList<MItemData*> m_records;
    int m_next = 0;
    QTimer m_turns;
};
