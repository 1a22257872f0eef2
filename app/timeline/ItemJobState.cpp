#include "timeline/ItemJobState.h"

#include <QRunnable>
#include <QThreadPool>

QThreadPool* itemJobPool()
{
    // Never destroyed: a pool destroyed at exit would wait for jobs of widgets already gone.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(2);
        return created;
    }();
    return pool;
}

QMutex ItemJobCancelFlags::s_mutex;
QMap<QString, std::shared_ptr<std::atomic_bool>> ItemJobCancelFlags::s_flags;

void ItemJobCancelFlags::insert(const QString& key, const std::shared_ptr<std::atomic_bool>& flag)
{
    QMutexLocker lock(&s_mutex);
    s_flags.insert(key, flag);
}

std::shared_ptr<std::atomic_bool> ItemJobCancelFlags::find(const QString& key)
{
    QMutexLocker lock(&s_mutex);
    return s_flags.value(key);
}

void ItemJobCancelFlags::remove(const QString& key)
{
    QMutexLocker lock(&s_mutex);
    s_flags.remove(key);
}

bool ItemJobCancelFlags::contains(const QString& key)
{
    QMutexLocker lock(&s_mutex);
    return s_flags.contains(key);
}

class ItemJobState::Job : public QRunnable
{
public:
    Job(std::shared_ptr<ItemJobState> state, std::function<void(ItemJobState&)> body)
        : m_state(std::move(state))
        , m_body(std::move(body))
    {
        setAutoDelete(true);
    }

    void run() override
    {
        bool go = false;
        m_state->jobStarted(this, go);
        if (!go)
            return;
        m_body(*m_state);
        m_state->jobFinished();
    }

private:
    // Keeps the shared state alive for a job that starts after its widget is gone.
    std::shared_ptr<ItemJobState> m_state;
    std::function<void(ItemJobState&)> m_body;
};

std::shared_ptr<ItemJobState> ItemJobState::create(const QString& key)
{
    std::shared_ptr<ItemJobState> state(new ItemJobState(key));
    ItemJobCancelFlags::insert(key, state->m_cancelled);
    return state;
}

ItemJobState::ItemJobState(const QString& key)
    : m_key(key)
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

ItemJobState::~ItemJobState() = default;

void ItemJobState::start(std::function<void(ItemJobState&)> body)
{
    auto* job = new Job(shared_from_this(), std::move(body));
    QMutexLocker lock(&m_mutex);
    m_queued.append(job);
    itemJobPool()->start(job);
}

void ItemJobState::jobStarted(Job* job, bool& run)
{
    QMutexLocker lock(&m_mutex);
    m_queued.removeOne(job);
    run = !m_cancelled->load();
    if (run)
        ++m_running;
}

void ItemJobState::jobFinished()
{
    QMutexLocker lock(&m_mutex);
    if (--m_running == 0)
        m_idle.wakeAll();
}

void ItemJobState::cancelAndWait()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled->store(true);
    // A job the pool has already handed to a thread cannot be taken back; it waits for this
    // lock, sees the flag and ends without running its body.
    for (Job* job : qAsConst(m_queued)) {
        if (itemJobPool()->tryTake(job))
            delete job;
    }
    m_queued.clear();
    while (m_running > 0)
        m_idle.wait(&m_mutex);
    lock.unlock();
    ItemJobCancelFlags::remove(m_key);
}

int ItemJobState::pendingJobs() const
{
    QMutexLocker lock(&m_mutex);
    return m_queued.size() + m_running;
}
