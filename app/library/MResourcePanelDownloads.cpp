// Downloads of missing caption videos and catalogue music: the download menus, one thread per
// tile, and what the tile shows when a download ends.

#include "library/MResourcePanel.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QMenu>

#include "library/MDownloadThread.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MCaption.h"
#include "project/MMusic.h"
#include "project/MTimelineUtils.h"
#include "project/MusicCatalogue.h"

// Downloads missing caption videos and catalogue music for single tiles on request. A popup
// records its tile as the list's popupItem and sets the shared actions for it. downloadCaption and
// downloadMusic skip tiles that are null, disabled or already busy, then startDownload creates one
// MDownloadThread per tile, stores it in m_downloads and disables the tile. The thread's finished
// signal reaches the matching finished slot, which takes the thread out of the map, waits for it
// and schedules its deletion before it updates the record and the tile. cancelDownloads stops
// every running thread, and no finish handler runs for them.
void MResourcePanel::popupCaptionMenu(MListViewItem* item)
{
    if (!m_captionDownloadMenu)
        return;
    m_captionDownloadMenu->hide();
    m_captionList->popupItem = item;
    enableSharedActions(item);
    m_captionDownloadMenu->popup(QCursor::pos());
}

void MResourcePanel::popupMusicMenu(MListViewItem* item)
{
    // Any earlier popup is hidden first, so the menu reopens at the cursor for the newly clicked
    // tile.
    m_musicDownloadMenu->hide();
    m_musicList->popupItem = item;
    enableSharedActions(item);
    m_musicDownloadMenu->popup(QCursor::pos());
}

void MResourcePanel::downloadCaption(MListViewItem* item)
{
    // startDownload disables a tile for as long as its download runs, so either test on its own
    // keeps a second thread off the same tile.
    if (!item || !item->isItemEnabled() || m_downloads.contains(item))
        return;
    // The previous video stays until a usable replacement has arrived (the thread swaps it).
    startDownload(item, true);
}

void MResourcePanel::downloadMusic(MListViewItem* item)
{
    if (!item || !item->isItemEnabled() || m_downloads.contains(item))
        return;
    const auto* music = item->itemData ? qobject_cast<MMusic*>(item->itemData->tag) : nullptr;
    // A track whose file is already on disk needs no download.
    if (music && music->fileExists)
        return;
    startDownload(item, false);
}

void MResourcePanel::startDownload(MListViewItem* tile, bool caption)
{
    auto* thread = new MDownloadThread(tile);
    if (caption)
        connect(thread, SIGNAL(finished(bool,QString,MListViewItem*)), this,
                SLOT(downloadCaptionFinished(bool,QString,MListViewItem*)));
    else
        connect(thread, SIGNAL(finished(bool,QString,MListViewItem*)), this,
                SLOT(downloadMusicFinished(bool,QString,MListViewItem*)));
    if (tile->isSelected())
        tile->setSelected(false, true);
    // The tile enters the map before the thread starts, so a finish that arrives early still finds
    // its thread.
    m_downloads.insert(tile, thread);
    thread->start(QThread::InheritPriority);
    tile->setItemEnabled(false);
}

void MResourcePanel::forgetDownload(MListViewItem* tile)
{
    MDownloadThread* thread = m_downloads.take(tile);
    if (!thread)
        return;
    // The finished signal can arrive before run() has returned, so the thread is waited for before
    // it is queued for deletion.
    thread->wait();
    thread->deleteLater();
}

void MResourcePanel::cancelDownloads()
{
    // The map is copied and cleared before stopping, and each thread is disconnected, so no finish
    // slot runs for a cancelled download.
    const QList<MDownloadThread*> threads = m_downloads.values();
    m_downloads.clear();
    for (MDownloadThread* thread : threads) {
        thread->disconnect(this);
        thread->cancel();
        thread->wait();
        delete thread;
    }
}

void MResourcePanel::downloadCaptionFinished(bool success, QString zipFile, MListViewItem* item)
{
    // A null item finds no thread in the map, so this call does nothing for it.
    forgetDownload(item);
    if (!item)
        return;
    item->setItemEnabled(true);
    MItemData* record = item->itemData;
    auto* caption = record ? qobject_cast<MCaption*>(record->tag) : nullptr;
    if (!success || !caption) {
        // The thread leaves no partial file behind, and the file the user had stays.
        item->showTipText(tr("Download Failed."));
        return;
    }
    // The probed length in seconds becomes milliseconds: 2.5 s gives 2500. A result of 0.05 s
    // gives 50, which fails the 100 ms test, so the tile stays not downloaded, disabled and
    // unselected.
    const qint64 length = qint64(MTimelineUtils::getMediaDuration(zipFile) * 1000);
    caption->duration = length;
    caption->isReady = length > 100;
    caption->hasDuration = length != 0;
    record->initDuration(length);
    item->setDownloaded(caption->isReady);
    item->setItemEnabled(record->downloaded);
    item->setSelected(record->downloaded, true);
}

void MResourcePanel::downloadMusicFinished(bool success, QString /*zipFile*/, MListViewItem* item)
{
    forgetDownload(item);
    if (!item)
        return;
    item->setItemEnabled(true);
    MItemData* record = item->itemData;
    auto* music = record ? qobject_cast<MMusic*>(record->tag) : nullptr;
    if (!success || !music) {
        item->showTipText(tr("Download Failed."));
        return;
    }
    item->setDownloaded(true);
    record->setFilePath(getMusicFilePath(music), true);
    // Clearing the flag lets createBackImage build the thumbnail again from the downloaded file.
    item->thumbnailRequested = false;
    item->createBackImage();
    item->setSelected(true, true);
}
