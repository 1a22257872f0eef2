/*
 * Reads the caption template catalogue into the global captionList, settles each record's
 * readiness, duration, track and order, sorts the list, and can write the file back.
 * loadCaptionList reads each group's keys, drops groups whose paths leave the caption folder, then
 * counts the category and derives the main-track flag. It then settles the video, possibly probing
 * it, and takes an order number from the shared counter. saveCaptionList rewrites the whole file
 * from captionList in its current order. loadCaptionTextItems separately fills one caption's text
 * items from another ini file.
 */
#include "project/CaptionCatalogue.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>

#include "project/CatalogueLists.h"
#include "project/CatalogueReading.h"
#include "project/MCaption.h"
#include "project/MCationTextItem.h"
#include "project/MTimelineUtils.h"
#include "shell/SharedUtils.h"

namespace {

const QString kCaptionFile = QStringLiteral("caption_new.ini");

// Shared by every template whose video is missing, so they sort after the numbered ones while
// catalogueOrderCounter stays below 300.
constexpr int kMissingVideoOrder = 300;
// Given to NoVideo templates, which count as ready without any file.
constexpr qint64 kNoVideoDuration = 5000;
// Durations up to this were never measured: the video is probed.
constexpr qint64 kUnknownDuration = 10;
// A probe must give more than this to count as a duration worth storing.
constexpr qint64 kShortestDuration = 100;

// Only these three categories put a template on the main track. loadCaptionList overwrites the
// stored InMainTrack value from this test.
bool isMainTrackCategory(const QString& category)
{
    return isSameText(category, QStringLiteral("Opener")) || isSameText(category, QStringLiteral("End"))
           || isSameText(category, QStringLiteral("Credit"));
}

// The texts that become paths below the caption folder; an empty result means all stay inside.
QString firstOutsidePath(const MCaption& caption)
{
    // Each name is joined to Folder. An empty name therefore checks only Folder itself.
    for (const QString& name : {caption.video, caption.thumImag, caption.assFile}) {
        const QString relative = caption.folder + QLatin1Char('/') + name;
        if (!staysInside(caption.rootDir, relative))
            return relative;
    }
    return QString();
}

// Missing keys read as empty or 0. loadCaptionList later replaces the InMainTrack and Order values
// read here.
void readCaptionKeys(const QSettings& settings, MCaption& caption)
{
    caption.id = readText(settings, QStringLiteral("ID"));
    caption.name = readText(settings, QStringLiteral("Name"));
    caption.description = readText(settings, QStringLiteral("Description"));
    caption.category = readText(settings, QStringLiteral("Category"));
    caption.folder = readText(settings, QStringLiteral("Folder"));
    caption.thumImag = readText(settings, QStringLiteral("ThumImag"));
    caption.video = readText(settings, QStringLiteral("Video"));
    caption.assFile = readText(settings, QStringLiteral("AssFile"));
    caption.downloadUrl = readText(settings, QStringLiteral("DownloadUrl"));
    caption.duration = readInt64(settings, QStringLiteral("Duration"));
    caption.order = readInt(settings, QStringLiteral("Order"));
    caption.inMainTrack = readInt(settings, QStringLiteral("InMainTrack"));
    caption.noVideo = readInt(settings, QStringLiteral("NoVideo"));
}

// Readiness and duration; true when a probe found a duration that should be stored.
bool settleVideo(MCaption& caption)
{
    // A positive NoVideo gets a fixed 5000 ms, checks no file, and never asks for a rewrite.
    if (caption.noVideo > 0) {
        caption.isReady = true;
        caption.duration = kNoVideoDuration;
        return false;
    }
    const QString video = caption.getFolderPath();
    // A folder is no video, though a missing Video key makes the path name one.
    caption.isReady = QFileInfo(video).isFile();
    if (!caption.isReady) {
        caption.duration = 0;
        return false;
    }
    // A stored duration above 10 ms is trusted. For example, Duration=8000 skips the probe.
    if (caption.duration > kUnknownDuration)
        return false;
    // The probe result is scaled by 1000 and truncated. 2.5 becomes 2500, which is above 100 and
    // causes a rewrite. 0.05 becomes 50, which stays in memory only.
    caption.duration = static_cast<qint64>(MTimelineUtils::getMediaDuration(video) * 1000.0f);
    return caption.duration > kShortestDuration;
}

} // namespace

// Each group becomes a heap MCaption, and captionList holds it once appended. A group that is
// dropped is deleted at once.
void loadCaptionList(const QString& path)
{
    const QString file = catalogueFilePath(path, kCaptionFile);
    qInfo() << "Load Caption:" << file;
    // rootDir is the folder beside the catalogue file that firstOutsidePath checks every path
    // against.
    const QString root = QFileInfo(file).dir().path() + QStringLiteral("/mcatpion/");

    std::unique_ptr<QSettings> settings = openCatalogue(file);
    // A refused file leaves captionList and the category counts untouched.
    if (!settings)
        return;
    bool rewrite = false;
    for (const QString& group : settings->childGroups()) {
        auto* caption = new MCaption;
        caption->groupName = group;
        caption->rootDir = root;
        settings->beginGroup(group);
        readCaptionKeys(*settings, *caption);
        settings->endGroup();

        const QString outside = firstOutsidePath(*caption);
        if (!outside.isEmpty()) {
            logOutsideFolder(file, group, outside);
            delete caption;
            continue;
        }
        countCategory(captionCategoryCount, caption->category);
        // The category decides the flag: 1 for the main-track categories, -1 for all others,
        // whatever the file held.
        caption->inMainTrack = isMainTrackCategory(caption->category) ? 1 : -1;
        if (settleVideo(*caption))
            rewrite = true;
        // Ready templates take the next shared number in load order, so after 40 music tracks the
        // first ready caption gets 40.
        caption->order = caption->isReady ? catalogueOrderCounter++ : kMissingVideoOrder;
        // NoVideo templates (5000 ms) count as having a duration, while a missing video (0) does
        // not.
        caption->hasDuration = caption->duration > kShortestDuration;
        captionList.append(caption);
    }

    // Ties in order fall back to QString's code-point comparison of names. stable_sort keeps file
    // order where both order and name are equal.
    std::stable_sort(captionList.begin(), captionList.end(), [](const MCaption* a, const MCaption* b) {
        if (a->order != b->order)
            return a->order < b->order;
        return a->name < b->name;
    });
    // The save comes after the sort, so the file is written in list order and also stores the
    // recomputed order and InMainTrack values.
    if (rewrite)
        saveCaptionList();
}

void saveCaptionList()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);

    // The target is always the app data file, even when loadCaptionList read from another path.
    QSettings settings(catalogueFilePath(QString(), kCaptionFile), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    // Groups no longer in captionList disappear from the file.
    settings.clear();
    // Keys take the form /group/Name, so each record goes back into the group it was read from.
    const QString key = QStringLiteral("/%1/%2");
    for (const MCaption* caption : qAsConst(captionList)) {
        const QString& group = caption->groupName;
        settings.setValue(key.arg(group, QStringLiteral("ID")), caption->id);
        settings.setValue(key.arg(group, QStringLiteral("Name")), caption->name);
        settings.setValue(key.arg(group, QStringLiteral("Description")), caption->description);
        settings.setValue(key.arg(group, QStringLiteral("Category")), caption->category);
        settings.setValue(key.arg(group, QStringLiteral("Folder")), caption->folder);
        settings.setValue(key.arg(group, QStringLiteral("ThumImag")), caption->thumImag);
        settings.setValue(key.arg(group, QStringLiteral("Video")), caption->video);
        settings.setValue(key.arg(group, QStringLiteral("AssFile")), caption->assFile);
        settings.setValue(key.arg(group, QStringLiteral("DownloadUrl")), caption->downloadUrl);
        settings.setValue(key.arg(group, QStringLiteral("Duration")), caption->duration);
        settings.setValue(key.arg(group, QStringLiteral("Order")), caption->order);
        settings.setValue(key.arg(group, QStringLiteral("InMainTrack")), caption->inMainTrack);
        settings.setValue(key.arg(group, QStringLiteral("NoVideo")), caption->noVideo);
    }
    settings.sync();
    // A failure is only logged, and the caller learns nothing of it.
    if (settings.status() != QSettings::NoError)
        qInfo() << "Save Caption failed:" << settings.fileName();
}

// Items are appended without removing earlier ones, so a second call for the same caption adds
// duplicates.
void loadCaptionTextItems(MCaption* caption, const QString& path)
{
    if (path.isEmpty()) {
        qInfo() << "TextItem config file does not exsited:" << path;
        return;
    }
    qInfo() << "Load TextItem:" << path;
    std::unique_ptr<QSettings> settings = openCatalogue(path);
    if (!settings)
        return;
    for (const QString& group : settings->childGroups()) {
        auto* item = new MCationTextItem;
        settings->beginGroup(group);
        item->x = readInt(*settings, QStringLiteral("X"));
        item->y = readInt(*settings, QStringLiteral("Y"));
        item->font = readText(*settings, QStringLiteral("Font"));
        item->fontSize = readInt(*settings, QStringLiteral("FontSize"));
        item->fontWeight = readInt(*settings, QStringLiteral("FontWeight"));
        item->fontItalic = readBool(*settings, QStringLiteral("FontItalic"));
        // An empty or unknown colour text leaves the colour invalid.
        item->fontColor.setNamedColor(readText(*settings, QStringLiteral("FontColor")));
        item->text = readText(*settings, QStringLiteral("Text"));
        settings->endGroup();
        caption->textItems.append(item);
    }
}
