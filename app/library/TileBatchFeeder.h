#pragma once

#include <QList>
#include <QObject>

class MItemData;
class MListView;
class QTimer;

/// Adds ready records to a list view in list order, a few per turn of the event loop, so a
/// page of a thousand entries fills within a second while the window keeps answering. All
/// feeders of the program share one turn: each adds a record in turn until the turn's time
/// budget is spent (at least one record per turn), so pages filling at the same time do not
/// add their budgets up. Views on screen are served before hidden ones: the library fills all
/// its pages at once, and the page the user looks at would otherwise wait for the six others.
///
/// The feeder is a child of its view and goes with it. It owns the records until it hands
/// them to the view; records it never handed over are freed with it.
class TileBatchFeeder : public QObject
{
    Q_OBJECT
public:
    TileBatchFeeder(MListView* view, const QList<MItemData*>& records);
    ~TileBatchFeeder() override;

    /// The time one turn may spend adding tiles, for every feeder together.
    static constexpr int kTurnBudgetMs = 12;

signals:
    /// The last record was added; the feeder deletes itself afterwards.
    void finished();

private:
    static QTimer* turns();
    static void runTurn();
    /// Adds the next record; false once none is left.
    bool addNext();
    /// The view is on screen, or would be but for a stacked empty-page notice beside it.
    bool onScreen() const;
    /// The index in s_feeders of the feeder to serve next.
    static int nextFeeder();
    void finish();

    // --- GUI thread only
    MListView* const m_view;
    QList<MItemData*> m_records;
    int m_next = 0;

    /// The feeders with records left, served in turn.
    static QList<TileBatchFeeder*> s_feeders;
    /// The feeder the next turn starts with.
    static int s_nextFeeder;
};
