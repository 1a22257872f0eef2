#pragma once

#include <QList>
#include <QStringList>
#include <QThread>

#include <atomic>

class MItemData;

/// The thread that hands ready records to a list view at a steady pace (catalogue pages,
/// music, themes, output formats, motion presets), or announces the paths of a file list.
///
/// Record form: the task keeps its own copy of the list, so the caller may delete its list at
/// once. The records are the task's until it emits them with messageItem; records it never
/// emits (after a cancel) are freed by the task when it is destroyed.
class ImportTask : public QThread
{
    Q_OBJECT
public:
    ImportTask(QList<MItemData*>* items, QObject* owner);
    ImportTask(QStringList files, QObject* owner);
    ~ImportTask() override;

    /// Records per pause and the pause in ms (record form). The library fills pages of a
    /// thousand records within a second with the defaults; (1, 20) spaces every record.
    void setPacing(int recordsPerPause, int pauseMs);
    int finishedCount() const { return m_finished; }
    QObject* owner() const { return m_owner; }

signals:
    void message(QString imagefile);
    void progress(int total, int finshed, int present, QString title);
    void progress(int total, int finshed, int present);
    void messageItem(MItemData* item, bool isBatch);

public slots:
    void cancelImportTask();

protected:
    void run() override;

private:
    void runRecords();
    void runFiles();

    // --- Written before start, then read by the task thread only
    QList<MItemData*> m_items;
    QStringList m_files;
    QObject* m_owner;
    int m_recordsPerPause = 50;
    int m_pauseMs = 4;
    // --- Task thread while it runs; read by the destructor after it ended
    int m_finished = 0;
    int m_handedOver = 0;
    // --- Any thread
    std::atomic_bool m_cancelled{false};
};
