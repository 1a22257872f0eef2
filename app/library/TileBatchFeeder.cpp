#include "library/TileBatchFeeder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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
    QList<QPointer<MListView>> held;
    while (!s_feeders.isEmpty()) {
        s_nextFeeder = nextFeeder();
        TileBatchFeeder* feeder = s_feeders.at(s_nextFeeder);
        if (!held.contains(feeder->m_view)) {
            feeder->m_view->beginBulkAdd();
            held.append(feeder->m_view);
        }
        if (feeder->addNext()) {
            ++s_nextFeeder;
        } else {
            // Finished feeders leave the round before their signal runs code that may start
            // or end others, and the view's tiles are out before it says it is filled.
            s_feeders.removeAt(s_nextFeeder);
            feeder->m_view->endBulkAdd();
            feeder->finish();
        }
        if (spent.elapsed() >= kTurnBudgetMs)
            break;
    }
    for (const QPointer<MListView>& view : held) {
        if (view)
            view->endBulkAdd();
    }
    if (s_feeders.isEmpty())
        turns()->stop();
}

int TileBatchFeeder::nextFeeder()
{
    const int count = s_feeders.size();
    const int first = s_nextFeeder < count ? s_nextFeeder : 0;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (s_feeders.at(index)->onScreen())
            return index;
    }
    return first;
}

bool TileBatchFeeder::onScreen() const
{
    // A list stacked behind its page's empty notice shows as soon as it has a tile, so the
    // page that holds it decides.
    const QWidget* holder = m_view->parentWidget();
    return holder ? holder->isVisible() : m_view->isVisible();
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
