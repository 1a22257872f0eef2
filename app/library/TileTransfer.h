#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class MListViewItem;
class MNetwork;

/// One blocking transfer of an address into a file for a library tile, run on a worker thread.
/// The tile's progress bar shows and follows it through queued calls in the GUI thread, only
/// while the tile lives. Made in the GUI thread (where its progress reaches the tile from);
/// cancel() may come from any thread.
class TileTransfer : public QObject
{
    Q_OBJECT
public:
    explicit TileTransfer(MListViewItem* tile);

    /// Fetches `address` into `file`; true when the transfer completed and was not cancelled.
    bool run(const QString& address, const QString& file);
    /// Ends a running transfer as failed, and any later run before it starts.
    void cancel();

private:
    void invokeOnTile(const char* method, bool value);

    QPointer<MListViewItem> m_tile; // read in the GUI thread only
    QMutex m_mutex;
    QPointer<MNetwork> m_network; // guarded by m_mutex
    bool m_cancelled = false; // guarded by m_mutex
};
