#include "library/TileBatchFeeder.h"

#include "library/MListView.h"
#include "project/MItemData.h"

TileBatchFeeder::TileBatchFeeder(MListView* view, const QList<MItemData*>& records)
    : QObject(view)
    , m_view(view)
    , m_records(records)
{
    // A zero interval fires once per turn of the event loop, after the events already waiting.
    m_turns.setInterval(0);
    connect(&m_turns, &QTimer::timeout, this, &TileBatchFeeder::addBatch);
    m_turns.start();
}

TileBatchFeeder::~TileBatchFeeder()
{
    for (int i = m_next; i < m_records.size(); ++i)
        delete m_records.at(i);
}

void TileBatchFeeder::addBatch()
{
    QElapsedTimer spent;
    spent.start();
    while (m_next < m_records.size()) {
        MItemData* record = m_records.at(m_next++);
        m_view->addItem(record, true);
        if (spent.elapsed() >= kTurnBudgetMs && m_next < m_records.size())
            return;
    }
    m_turns.stop();
    emit finished();
    deleteLater();
}
