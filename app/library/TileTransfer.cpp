/*
 * Runs one blocking MNetwork download for a tile on the worker thread, and relays the transfer's
 * start, end and progress to the tile as queued calls, skipped once the tile is gone. run()
 * publishes its MNetwork under m_mutex so that cancel(), from any thread, can queue a cancel into
 * it. m_cancelled stays set, so a cancel before download() skips the transfer (result stays -1)
 * and a cancel during it turns the outcome into failure.
 */
#include "library/TileTransfer.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "library/MListViewItem.h"
#include "online/MNetwork.h"

TileTransfer::TileTransfer(MListViewItem* tile)
    : m_tile(tile)
{
}

bool TileTransfer::run(const QString& address, const QString& file)
{
    auto* network = new MNetwork(address, file);
    // These run in the GUI thread, where this object lives.
    connect(network, &MNetwork::start, this, [this]() { invokeOnTile("showProgressBar", true); });
    connect(network, &MNetwork::quit, this, [this]() { invokeOnTile("showProgressBar", false); });
    connect(network, &MNetwork::onProgress, this, [this](int percent) {
        if (m_tile)
            QMetaObject::invokeMethod(m_tile.data(), "setProgressVal", Qt::QueuedConnection, Q_ARG(int, percent));
    });
    int result = -1;
    // DirectConnection sets result in the worker thread while download() is still blocking, so the
    // reference to this local stays valid.
    connect(network, &MNetwork::onFinished, network, [&result](int code, const QString&) { result = code; },
            Qt::DirectConnection);
    bool cancelled;
    {
        QMutexLocker lock(&m_mutex);
        m_network = network;
        cancelled = m_cancelled;
    }
    if (!cancelled)
        network->download();
    {
        QMutexLocker lock(&m_mutex);
        m_network = nullptr;
        cancelled = m_cancelled;
    }
    delete network;
    return result == 0 && !cancelled;
}

void TileTransfer::cancel()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    // The transfer runs its own event loop in the worker thread, which picks the call up.
    if (m_network)
        QMetaObject::invokeMethod(m_network.data(), "cancel", Qt::QueuedConnection);
}

void TileTransfer::invokeOnTile(const char* method, bool value)
{
    if (m_tile)
        QMetaObject::invokeMethod(m_tile.data(), method, Qt::QueuedConnection, Q_ARG(bool, value));
}
