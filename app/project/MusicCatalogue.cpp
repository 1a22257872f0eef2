/*
 * Loads the music catalogue into musicList and musicCategoryCount, writes it back, and builds a
 * track's file path, thumbnail path and download address. Loading reads each group into a new
 * MMusic and drops groups whose track or thumbnail path would leave the music folder. It then
 * rewrites the display order and stable-sorts the list. Saving writes every key the loader reads,
 * with the order as read (fileOrder), so the renumbering never reaches the file. The path getters
 * join musicDir(), category and name the same way the loader's folder check does.
 */
#include "project/MusicCatalogue.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QUrl>

#include <algorithm>

#include "project/CatalogueLists.h"
#include "project/CatalogueReading.h"
#include "project/MMusic.h"
#include "shell/AppFolders.h"
#include "shell/SharedConstants.h"

namespace {

const QString kMusicFile = QStringLiteral("music_ex.ini");

// Orders up to this are the file's own; larger ones ask for a number in load order.
constexpr int kLargestKeptOrder = 99;
// Added to catalogueOrderCounter: with the counter at 0 and 1, two large-order tracks become 10
// and 11.
constexpr int kFirstNumber = 10;
// Above every kept order (99 at most), so missing tracks sort after present ones with a kept
// order.
constexpr int kMissingFileOrder = 200;

QString thumbnailName(const MMusic& music)
{
    if (!music.thumImage.isEmpty())
        return music.thumImage;
    // baseName cuts at the first dot: "rain.mp3" gives "rain.jpg", and "a.b.mp3" gives "a.jpg".
    return QFileInfo(music.file).baseName() + QStringLiteral(".jpg");
}

// The texts that become paths below the music folder; an empty result means all stay inside.
QString firstOutsidePath(const QString& folder, const MMusic& music)
{
    // Both names are checked joined to the category, the way getMusicFilePath and
    // getMusicThumbnailPath join them. The first joined path that leaves the folder is returned
    // for the log.
    for (const QString& name : {music.file, music.thumImage}) {
        const QString relative = music.category + QLatin1Char('/') + name;
        if (!staysInside(folder, relative))
            return relative;
    }
    return QString();
}

void readMusicKeys(const QSettings& settings, MMusic& music)
{
    music.id = readText(settings, QStringLiteral("Id"));
    music.name = readText(settings, QStringLiteral("Name"));
    music.category = readText(settings, QStringLiteral("Category"));
    music.thumImage = readText(settings, QStringLiteral("ThumImage"));
    music.downloadUrl = readText(settings, QStringLiteral("DownloadUrl"));
    music.duration = readInt64(settings, QStringLiteral("Duration"));
    music.file = readText(settings, QStringLiteral("File"));
    music.fixed = readBool(settings, QStringLiteral("Fixed"));
    music.order = readInt(settings, QStringLiteral("Order"));
    // fileOrder keeps the value from the file, because loadMusicList may overwrite order and
    // saveMusicList writes fileOrder back.
    music.fileOrder = music.order;
}

} // namespace

void loadMusicList(const QString& path)
{
    const QString file = catalogueFilePath(path, kMusicFile);
    qInfo() << "Load Music:" << file;
    const QString folder = musicDir();
    std::unique_ptr<QSettings> settings = openCatalogue(file);
    // When openCatalogue gives nothing, the lists are left exactly as they were.
    if (!settings)
        return;
    for (const QString& group : settings->childGroups()) {
        auto* music = new MMusic;
        music->groupName = group;
        settings->beginGroup(group);
        readMusicKeys(*settings, *music);
        settings->endGroup();

        const QString outside = firstOutsidePath(folder, *music);
        if (!outside.isEmpty()) {
            logOutsideFolder(file, group, outside);
            // A rejected group is freed before anything counts it, so category counts cover kept
            // tracks only.
            delete music;
            continue;
        }
        countCategory(musicCategoryCount, music->category);
        // A folder is no track, though a missing File key makes the path name one.
        music->fileExists = QFileInfo(getMusicFilePath(music)).isFile();
        if (!music->fileExists)
            music->order = kMissingFileOrder;
        else if (music->order > kLargestKeptOrder)
            music->order = kFirstNumber + catalogueOrderCounter++;
        musicList.append(music);
    }
    // The sort covers the whole musicList, including entries appended before this call. Being
    // stable, it keeps group order among tracks with equal order and name.
    std::stable_sort(musicList.begin(), musicList.end(), [](const MMusic* a, const MMusic* b) {
        if (a->order != b->order)
            return a->order < b->order;
        return a->name < b->name;
    });
}

void saveMusicList(const QString& path)
{
    // Function-static, so every call shares one mutex and concurrent saves run one after another.
    static QMutex mutex;
    QMutexLocker locker(&mutex);

    QSettings settings(catalogueFilePath(path, kMusicFile), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    // Clearing first drops groups of tracks that are no longer in musicList.
    settings.clear();
    for (const MMusic* music : qAsConst(musicList)) {
        const QString group = QLatin1Char('/') + music->groupName;
        settings.setValue(group + QStringLiteral("/Id"), music->id);
        settings.setValue(group + QStringLiteral("/Name"), music->name);
        settings.setValue(group + QStringLiteral("/Category"), music->category);
        settings.setValue(group + QStringLiteral("/ThumImage"), music->thumImage);
        settings.setValue(group + QStringLiteral("/DownloadUrl"), music->downloadUrl);
        settings.setValue(group + QStringLiteral("/Duration"), music->duration);
        settings.setValue(group + QStringLiteral("/File"), music->file);
        settings.setValue(group + QStringLiteral("/Fixed"), music->fixed);
        settings.setValue(group + QStringLiteral("/Order"), music->fileOrder);
    }
    // sync() writes the file before the function returns. A failure is only logged, and the caller
    // is not told.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qInfo() << "Save Music failed:" << settings.fileName();
}

QString getMusicFilePath(const MMusic* music)
{
    return musicDir() + music->category + QLatin1Char('/') + music->file;
}

QString getMusicDownloadUrl(const MMusic* music)
{
    // Only the file name is appended, without the category. toPercentEncoding also encodes "/" and
    // spaces, so "a b.mp3" becomes "a%20b.mp3".
    return musicBaseUrl + QString::fromLatin1(QUrl::toPercentEncoding(music->file));
}

QString getMusicThumbnailPath(const MMusic* music)
{
    const QString path = musicDir() + music->category + QLatin1Char('/') + thumbnailName(*music);
    // Empty when the thumbnail is not a regular file, so callers can tell a missing thumbnail from
    // a present one.
    return QFileInfo(path).isFile() ? path : QString();
}
