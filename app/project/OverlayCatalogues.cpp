/*
 * Loads the overlay and element catalogues into overlayList and elementList, and builds the path
 * of each record's picture. One template opens the INI file and keeps only groups with Enable set.
 * It fills each record through a per-kind lambda, drops records whose picture name would leave the
 * catalogue's folder, and stable-sorts by order. The getters build paths from the same folder and
 * the same picture-name functions the loader checked.
 */
#include "project/OverlayCatalogues.h"

#include <QDebug>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

#include "project/CatalogueLists.h"
#include "project/CatalogueReading.h"
#include "project/MElement.h"
#include "project/MOverlay.h"
#include "shell/MConfig.h"

namespace {

QString appDataPath(const char* folder)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
           + QLatin1String(folder);
}

QString withoutPng(QString name)
{
    // Removes every ".png" anywhere in the name, in any letter case: "Star.PNG" gives "Star", and
    // "a.png.png" gives "a".
    return name.remove(QStringLiteral(".png"), Qt::CaseInsensitive);
}

// The picture names below are what the loader checks against the folder and what the getters
// build their paths from: one function per kind, so no getter can name a file the check did not
// see.
QString overlayPictureName(const MOverlay& overlay)
{
    // The thumimage without ".png", an underscore, the configured defaultAspect, then ".png". The
    // checked name therefore depends on g_config at the moment of the call.
    return QStringLiteral("%1_%2.png").arg(withoutPng(overlay.thumimage)).arg(g_config.defaultAspect);
}

QString elementPictureName(const MElement& element)
{
    return element.thumimage;
}

template <typename Record>
void sortByOrder(QList<Record*>& list)
{
    // Stable, so equal orders keep the file's group order. The list may also hold records added
    // before this load, and they are sorted along with the new ones.
    std::stable_sort(list.begin(), list.end(), [](const Record* a, const Record* b) { return a->order < b->order; });
}

// Reads the groups of an overlay or element file; `readKeys` fills a record inside its group
// and `pictureName` gives the picture's name inside `folder`.
template <typename Record, typename ReadKeys, typename PictureName>
void loadPictureCatalogue(const QString& file, const QString& folder, QList<Record*>& list, ReadKeys readKeys,
                          PictureName pictureName)
{
    std::unique_ptr<QSettings> settings = openCatalogue(file);
    if (!settings)
        return;
    for (const QString& group : settings->childGroups()) {
        settings->beginGroup(group);
        const bool enabled = readBool(*settings, QStringLiteral("Enable"));
        // A record is allocated only for enabled groups. endGroup runs before any continue, so the
        // settings object is always back at the top level for the next group.
        auto* record = enabled ? new Record : nullptr;
        if (record)
            readKeys(*settings, *record);
        settings->endGroup();
        if (!record)
            continue;
        const QString picture = pictureName(*record);
        // Only the picture name is checked, relative to the catalogue folder; a rejected group is
        // logged and freed.
        if (!staysInside(folder, picture)) {
            logOutsideFolder(file, group, picture);
            delete record;
            continue;
        }
        list.append(record);
    }
    sortByOrder(list);
}

} // namespace

void loadOverlayList(const QString& path)
{
    const QString file = catalogueFilePath(path, QStringLiteral("overlay.ini"));
    qInfo() << "Load Overlay:" << file;
    loadPictureCatalogue(
        file, appDataPath("overlay"), overlayList,
        [](const QSettings& settings, MOverlay& overlay) {
            overlay.name = readText(settings, QStringLiteral("Name"));
            overlay.folder = readText(settings, QStringLiteral("Folder"));
            overlay.downlodurl = readText(settings, QStringLiteral("Downlodurl"));
            overlay.thumimage = readText(settings, QStringLiteral("Thumimage"));
            overlay.id = readText(settings, QStringLiteral("ID"));
            overlay.order = readInt(settings, QStringLiteral("Order"));
        },
        overlayPictureName);
    // Only the overlay loader logs its resulting count.
    qInfo() << "Load Overlay Finished,Count:" << overlayList.size();
}

void loadElementList(const QString& path)
{
    const QString file = catalogueFilePath(path, QStringLiteral("element.ini"));
    qInfo() << "Load Element:" << file;
    loadPictureCatalogue(
        file, appDataPath("element"), elementList,
        [](const QSettings& settings, MElement& element) {
            element.name = readText(settings, QStringLiteral("Name"));
            element.id = readText(settings, QStringLiteral("ID"));
            element.folder = readText(settings, QStringLiteral("Folder"));
            element.downlodurl = readText(settings, QStringLiteral("Downlodurl"));
            element.thumimage = readText(settings, QStringLiteral("Thumimage"));
            element.order = readInt(settings, QStringLiteral("Order"));
        },
        elementPictureName);
}

QString getOverlayImagePath(const MOverlay* overlay)
{
    return appDataPath("overlay") + QLatin1Char('/') + overlayPictureName(*overlay);
}

QString getElementImagePath(const MElement* element)
{
    return appDataPath("element") + QLatin1Char('/') + elementPictureName(*element);
}
