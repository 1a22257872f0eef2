/*
 * Runs one download for a library tile on its own thread. The constructor reads the tile's record
 * once and picks a caption or music address, target and owning folder. run() then checks the
 * address and target, fetches into a hidden temporary file beside the target through the
 * TileTransfer member, and probes it. Only after that does it move the file into place. Every exit
 * from run() emits finished once, and only the success path carries the target path. The
 * destructor cancels the transfer and waits, so run() has returned before any member is destroyed.
 */
#include "library/MDownloadThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "library/MListViewItem.h"
#include "project/MCaption.h"
#include "project/MMusic.h"
#include "project/MTimelineUtils.h"
#include "project/MediaInfo.h"
#include "project/MusicCatalogue.h"
#include "shell/AppFolders.h"

namespace {

// Captions this short or shorter are not usable templates.
constexpr float kShortestCaptionSeconds = 0.1f;

// True only for a path strictly below the folder after both are cleaned. With folder "/a/b", the
// path "/a/b/x" passes, "/a/b/../c" cleans to "/a/c" and fails, and "/a/bc" fails on the added
// slash. "/a/b" itself fails the size check. An empty folder refuses every path.
bool liesInside(const QString& folder, const QString& path)
{
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(path);
    return !folder.isEmpty() && cleaned.startsWith(root) && cleaned.size() > root.size();
}

} // namespace

MDownloadThread::MDownloadThread(MListViewItem* item)
    : m_item(item)
    , m_transfer(item)
{
    MItemData* record = item ? item->itemData : nullptr;
    m_hasRecord = record != nullptr;
    if (!record)
        return;
    // A tag that is neither a caption nor a track leaves m_kind at None, and run() then ends as
    // failed.
    if (auto* caption = qobject_cast<MCaption*>(record->tag)) {
        m_kind = Kind::Caption;
        m_address = caption->downloadUrl.trimmed();
        m_target = caption->getFolderPath();
        m_folder = caption->rootDir;
    } else if (auto* music = qobject_cast<MMusic*>(record->tag)) {
        m_kind = Kind::Music;
        m_address = getMusicDownloadUrl(music);
        m_target = getMusicFilePath(music);
        m_folder = musicDir();
    }
}

MDownloadThread::~MDownloadThread()
{
    // Cancelling first makes the blocking transfer return, so wait() does not sit out a whole
    // download.
    cancel();
    wait();
}

QString MDownloadThread::partialFile() const
{
    const QFileInfo info(m_target);
    // For the target "/dir/song.mp3" this gives "/dir/.song.mp3.part". It sits in the same folder,
    // so the later rename stays within one directory.
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

void MDownloadThread::cancel()
{
    m_transfer.cancel();
}

// Only https from the catalogue's own folder: the addresses come from files anyone can edit,
// and a download must never write outside the folder the catalogue owns.
bool MDownloadThread::acceptsDownload(QString& reason) const
{
    // Strict parsing rejects an address with invalid characters instead of quietly repairing it.
    const QUrl url(m_address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        reason = QStringLiteral("not an https address: ") + m_address;
        return false;
    }
    if (!liesInside(m_folder, m_target)) {
        reason = QStringLiteral("target outside its catalogue folder: ") + m_target;
        return false;
    }
    return true;
}

bool MDownloadThread::isUsable(const QString& file) const
{
    // A caption video must last longer than 0.1 s. A track only needs a valid probe with an audio
    // stream.
    if (m_kind == Kind::Caption)
        return MTimelineUtils::getMediaDuration(file) > kShortestCaptionSeconds;
    MediaInfo info;
    MTimelineUtils::getMediaInfo(file, info);
    return info.valid && info.hasAudio;
}

void MDownloadThread::run()
{
    if (!m_hasRecord) {
        qInfo().noquote() << "imageData is null";
        emit finished(false, QString(), m_item);
        return;
    }
    if (m_kind == Kind::None) {
        emit finished(false, QString(), m_item);
        return;
    }
    QString reason;
    if (!acceptsDownload(reason)) {
        qInfo().noquote() << "Download refused:" << reason;
        emit finished(false, QString(), m_item);
        return;
    }
    qInfo().noquote() << "Start download:" << m_address << m_target;

    const QString partial = partialFile();
    // A category's first track may arrive before its folder exists.
    QDir().mkpath(QFileInfo(m_target).path());
    // Blocks until the transfer ends. A cancel() makes it return false.
    bool success = m_transfer.run(m_address, partial);
    if (success && !isUsable(partial)) {
        qInfo().noquote() << "Downloaded file is not usable:" << m_address;
        success = false;
    }
    if (success) {
        // Replace only now, so a failed transfer never costs the user the file they had.
        QFile::remove(m_target);
        success = QFile::rename(partial, m_target);
    }
    if (!success) {
        // Also reached when the rename failed, so no temporary file is left behind on any failure.
        QFile::remove(partial);
        qInfo().noquote() << "MNetwork Downloaded Failed:" << m_target;
        emit finished(false, QString(), m_item);
        return;
    }
    qInfo().noquote() << "MNetwork Downloaded Success:" << m_target;
    emit finished(true, m_target, m_item);
}
