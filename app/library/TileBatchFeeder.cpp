#include "library/TileBatchFeeder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "library/MListView.h"
#include "project/MItemData.h"

QList<TileBatchFeeder*> TileBatchFeeder::s_feeders;
int TileBatchFeeder::s_nextFeeder = 0;

TileBatchFeeder::TileBatchFeeder(MListView* view, const QList<MItemData*>& records)
    : QObject(view)
    , m_view(view)
    , m_records(records)
{
    s_feeders.append(this);
    turns()->start();
}

TileBatchFeeder::~TileBatchFeeder()
{
    s_feeders.removeOne(this);
    for (int i = m_next; i < m_records.size(); ++i)
        delete m_records.at(i);
}

QTimer* TileBatchFeeder::turns()
{
    // Owned by the application object, so it goes with it.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        // A zero interval fires once per turn of the event loop, after the events already waiting.
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, &TileBatchFeeder::runTurn);
    }
    return timer;
}

void TileBatchFeeder::runTurn()
{
    QElapsedTimer spent;
    spent.start();
    while (!s_feeders.isEmpty()) {
        if (s_nextFeeder >= s_feeders.size())
            s_nextFeeder = 0;
        TileBatchFeeder* feeder = s_feeders.at(s_nextFeeder);
        if (feeder->addNext()) {
            ++s_nextFeeder;
        } else {
            // Finished feeders leave the round before their signal runs code that may start
            // or end others.
            s_feeders.removeAt(s_nextFeeder);
            feeder->finish();
        }
        if (spent.elapsed() >= kTurnBudgetMs)
            break;
    }
    if (s_feeders.isEmpty())
        turns()->stop();
}

bool TileBatchFeeder::addNext()
{
    if (m_next < m_records.size())
        m_view->addItem(m_records.at(m_next++), true);
    return m_next < m_records.size();
}

void TileBatchFeeder::finish()
{
    emit finished();
    deleteLater();
}
