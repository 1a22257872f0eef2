/*
 * Runs either a record list or a file list on its own thread, emitting each item with a progress
 * signal and pausing between items. The count of records handed over decides which records the
 * destructor frees. The cancel flag is checked after each item, and pending events except user
 * input are processed between items.
 */
#include "library/ImportTask.h"

#include <QCoreApplication>
#include <QDir>

#include "project/MItemData.h"

ImportTask::ImportTask(QList<MItemData*>* items, QObject* owner)
    : QThread(nullptr)
    , m_owner(owner)
{
    // A null list leaves both lists empty, so the task does nothing when run.
    if (items)
        m_items = *items;
}

ImportTask::ImportTask(QStringList files, QObject* owner)
    : QThread(nullptr)
    , m_files(files)
    , m_owner(owner)
{
}

ImportTask::~ImportTask()
{
    // Set before waiting so a running loop stops after its current item instead of finishing the
    // list.
    m_cancelled = true;
    wait();
    // Only records never emitted are deleted; those before m_handedOver belong to their receiver.
    for (int i = m_handedOver; i < m_items.size(); ++i)
        delete m_items.at(i);
}

void ImportTask::setPacing(int recordsPerPause, int pauseMs)
{
    // Clamped so the modulo in runRecords never divides by zero and the pause is never negative.
    m_recordsPerPause = qMax(1, recordsPerPause);
    m_pauseMs = qMax(0, pauseMs);
}

void ImportTask::cancelImportTask()
{
    m_cancelled = true;
}

void ImportTask::run()
{
    // A non-empty record list takes precedence; otherwise the file list is announced.
    if (!m_items.isEmpty())
        runRecords();
    else
        runFiles();
}

void ImportTask::runRecords()
{
    const int total = m_items.size();
    for (int i = 0; i < m_items.size(); ++i) {
        MItemData* record = m_items.at(i);
        // Taken while the record is still the task's alone: the receiver may change it as
        // soon as it has been handed over.
        const QString title = record ? QDir::toNativeSeparators(record->getThumbnailPath(0)) : QString();
        // Counted before the emit, so the record is the receiver's from the moment it is sent,
        // even if destruction follows at once.
        m_handedOver = i + 1;
        emit messageItem(record, true);
        // The percentage counts the items finished before this one: of 4 records, the first
        // reports 0 and the last 75.
        emit progress(total, m_finished, int(float(m_finished) / float(total) * 100.0f), title);
        ++m_finished;
        // With the defaults, a 4 ms pause after every 50 records.
        if (m_finished % m_recordsPerPause == 0 && m_pauseMs > 0)
            msleep(ulong(m_pauseMs));
        if (m_cancelled)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void ImportTask::runFiles()
{
    if (m_files.isEmpty())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int total = m_files.size();
    for (const QString& path : qAsConst(m_files)) {
        emit message(path);
        emit progress(total, m_finished, int(float(m_finished) / float(total) * 100.0f),
                      QDir::toNativeSeparators(path));
        ++m_finished;
        msleep(30);
        if (m_cancelled)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
