#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class QRunnable;
class QThreadPool;

/// The process-wide pool of the clip widgets' thumbnail and waveform jobs (at most 2 threads).
/// Created on first use; it lives until the program ends.
QThreadPool* itemJobPool();

/// Process-wide: a clip widget's job key → the cancel flag its jobs check. An entry exists
/// while its widget lives. Thread-safe.
class ItemJobCancelFlags
{
public:
    static void insert(const QString& key, const std::shared_ptr<std::atomic_bool>& flag);
    /// The flag of the key; null when the widget is gone.
    static std::shared_ptr<std::atomic_bool> find(const QString& key);
    static void remove(const QString& key);
    static bool contains(const QString& key);

private:
    static QMutex s_mutex;
    static QMap<QString, std::shared_ptr<std::atomic_bool>> s_flags;
};

/// What the background jobs of one clip widget share with it: the cancel flag and the jobs
/// themselves. Jobs run on itemJobPool(); a job never touches the widget, it hands its results
/// to the GUI thread. The widget's destructor calls cancelAndWait(), which takes only its own
/// queued jobs off the pool and waits for its own running ones, so no job outlives the widget
/// while it can still deliver.
class ItemJobState : public std::enable_shared_from_this<ItemJobState>
{
public:
    /// Registers the cancel flag under `key` in ItemJobCancelFlags.
    static std::shared_ptr<ItemJobState> create(const QString& key);
    ~ItemJobState();

    /// Queues `body` on itemJobPool(). The body runs once, unless cancelAndWait() comes first.
    void start(std::function<void(ItemJobState& state)> body);
    bool isCancelled() const { return m_cancelled->load(); }
    /// Clears the flag (a waveform job does so when it starts reading).
    void resetCancel() { m_cancelled->store(false); }
    /// Sets the flag, drops this widget's queued jobs, waits for its running ones and removes
    /// the flag from ItemJobCancelFlags. GUI thread.
    void cancelAndWait();
    /// Jobs queued or running.
    int pendingJobs() const;

private:
    class Job;
    explicit ItemJobState(const QString& key);
    void jobStarted(Job* job, bool& run);
    void jobFinished();

    const QString m_key;
    const std::shared_ptr<std::atomic_bool> m_cancelled;
    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    QList<Job*> m_queued; // --- guarded by m_mutex
    int m_running = 0;    // --- guarded by m_mutex
};
