#pragma once

#include <QString>
#include <QThread>

#include "library/TileTransfer.h"

class MListViewItem;

/// One download of a missing catalogue file (a caption template's video or a catalogue
/// track) for a library tile, run as one blocking transfer in its own thread.
///
/// Address and target are taken from the tile's record when the thread is made (GUI thread).
/// Only https addresses are fetched, and the target must lie inside its catalogue folder. The
/// transfer writes a temporary file beside the target, which replaces the target only when the
/// transfer succeeded and the file probes as expected (a caption video longer than 100 ms, a
/// track with sound); otherwise the temporary file goes and the previous file stays.
///
/// Progress reaches the tile through queued invocations in the GUI thread. The thread has no
/// parent: its owner deletes it after `finished` was handled.
class MDownloadThread : public QThread
{
    Q_OBJECT
public:
    explicit MDownloadThread(MListViewItem* item);
    ~MDownloadThread() override;

    /// Ends a running transfer as failed (any thread); the thread then finishes soon.
    void cancel();
    QString address() const { return m_address; }
    QString target() const { return m_target; }
    /// The temporary file of the transfer (beside the target).
    QString partialFile() const;

signals:
    void progress(int present);
    /// Named like QThread's own signal on purpose: owners connect this one by its signature.
    void finished(bool success, QString zipFile, MListViewItem* item);

protected:
    void run() override;

private:
    enum class Kind { None, Caption, Music };

    bool acceptsDownload(QString& reason) const;
    bool isUsable(const QString& file) const;

    MListViewItem* m_item;
    Kind m_kind = Kind::None;
    bool m_hasRecord = false;
    QString m_address;
    QString m_target;
    QString m_folder;
    TileTransfer m_transfer;
};
