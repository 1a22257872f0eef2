/*
 * Loads the transition, filter and motion catalogues from their ini files into the global lists,
 * and looks motions up by id. Each loader opens its file through openCatalogue and visits only
 * groups whose Enable key is true. It builds one heap record per group, drops any record whose
 * thumbnail path leaves the effect's folder, and appends the rest. Transitions and filters also
 * feed their category counts, and motions are sorted by Order afterwards. findMotion searches the
 * sorted motionList.
 */
#include "project/EffectCatalogues.h"

#include <QDebug>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include "project/CatalogueLists.h"
#include "project/CatalogueReading.h"
#include "project/MFilter.h"
#include "project/MMotion.h"
#include "project/MTransition.h"
#include "shell/AppFolders.h"
#include "shell/SharedUtils.h"

namespace {

// Calls `read` inside every enabled group; a false result drops the group.
template <typename Read>
void forEachEnabledGroup(QSettings& settings, Read read)
{
    // The group is entered before Enable is read and left after the callback, so `read` sees the
    // keys by their bare names, and a callback that returns early still reaches endGroup.
    for (const QString& group : settings.childGroups()) {
        settings.beginGroup(group);
        // A missing Enable key reads as false, so such a group is skipped.
        if (readBool(settings, QStringLiteral("Enable")))
            read(group);
        settings.endGroup();
    }
}

} // namespace

void loadTransitionList(const QString& path)
{
    const QString file = catalogueFilePath(path, QStringLiteral("transition.ini"));
    qInfo() << "Load Transition:" << file;
    const QString folder = transitionDir();
    std::unique_ptr<QSettings> settings = openCatalogue(file);
    if (!settings)
        return;
    forEachEnabledGroup(*settings, [&](const QString& group) {
        auto* transition = new MTransition;
        // Every transition shares the same two demo pictures.
        transition->demoA = folder + QStringLiteral("demoA.jpg");
        transition->demoB = folder + QStringLiteral("demoB.jpg");
        transition->name = readText(*settings, QStringLiteral("Name"));
        transition->description = readText(*settings, QStringLiteral("Description"));
        transition->category = readText(*settings, QStringLiteral("Category"));
        transition->thumImage = readText(*settings, QStringLiteral("ThumImage"));
        transition->transId = readText(*settings, QStringLiteral("TransID"));
        // The thumbnail lies under a subfolder named after the category. For example,
        // Category=Wipe with ThumImage=a.png checks folder/Wipe/a.png.
        const QString thumbnail = transition->category + QLatin1Char('/') + transition->thumImage;
        if (!staysInside(folder, thumbnail)) {
            logOutsideFolder(file, group, thumbnail);
            // A rejected record is deleted before it is counted, so the counts cover only listed
            // transitions.
            delete transition;
            return;
        }
        countCategory(transitionCategoryCount, transition->category);
        transitionList.append(transition);
    });
}

void loadFilterList(const QString& path)
{
    const QString file = catalogueFilePath(path, QStringLiteral("filter.ini"));
    qInfo() << "Load Filter:" << file;
    const QString folder = filterDir();
    std::unique_ptr<QSettings> settings = openCatalogue(file);
    if (!settings)
        return;
    forEachEnabledGroup(*settings, [&](const QString& group) {
        auto* filter = new MFilter;
        // Every filter shares one demo video.
        filter->demoVideo = folder + QStringLiteral("Demo.mp4");
        filter->name = readText(*settings, QStringLiteral("Name"));
        filter->description = readText(*settings, QStringLiteral("Description"));
        filter->category = readText(*settings, QStringLiteral("Category"));
        filter->thumImage = readText(*settings, QStringLiteral("ThumImage"));
        filter->filterId = readText(*settings, QStringLiteral("FilterID"));
        // Order is stored, but filterList is not sorted here.
        filter->order = readInt(*settings, QStringLiteral("Order"));
        const QString thumbnail = filter->category + QLatin1Char('/') + filter->thumImage;
        if (!staysInside(folder, thumbnail)) {
            logOutsideFolder(file, group, thumbnail);
            delete filter;
            return;
        }
        countCategory(filterCategoryCount, filter->category);
        filterList.append(filter);
    });
}

void loadMotionList(const QString& path)
{
    const QString file = catalogueFilePath(path, QStringLiteral("motion.ini"));
    qInfo() << "Load Motion:" << file;
    const QString folder = motionDir();
    std::unique_ptr<QSettings> settings = openCatalogue(file);
    if (!settings)
        return;
    forEachEnabledGroup(*settings, [&](const QString& group) {
        // The path is checked before any record exists, so a rejected group allocates nothing.
        const QString thumbnail = QStringLiteral("thumbnail/") + readText(*settings, QStringLiteral("ThumImage"));
        if (!staysInside(folder, thumbnail)) {
            logOutsideFolder(file, group, thumbnail);
            return;
        }
        auto* motion = new MMotion;
        motion->name = readText(*settings, QStringLiteral("Name"));
        // Motions have no Description key, so the name stands in for it.
        motion->description = motion->name;
        motion->thumbnailPath = folder + thumbnail;
        motion->motionId = readText(*settings, QStringLiteral("MotionID"));
        motion->order = readInt(*settings, QStringLiteral("Order"));
        // baseName cuts at the first dot, so thumbnail/spin.v2.png looks for mov/spin.mov and
        // gif/spin.gif.
        const QString base = QFileInfo(motion->thumbnailPath).baseName();
        motion->movPath = folder + QStringLiteral("mov/") + base + QStringLiteral(".mov");
        motion->gifPath = folder + QStringLiteral("gif/") + base + QStringLiteral(".gif");
        motionList.append(motion);
    });
    // A missing Order reads as 0. Among equal Order values, stable_sort keeps group order.
    std::stable_sort(motionList.begin(), motionList.end(),
                     [](const MMotion* a, const MMotion* b) { return a->order < b->order; });
}

// A linear search with isSameText. When ids repeat, the first match in sorted order wins, and an
// unknown id gives null.
MMotion* findMotion(const QString& motionId)
{
    const auto found = std::find_if(motionList.cbegin(), motionList.cend(),
                                    [&](const MMotion* motion) { return isSameText(motion->motionId, motionId); });
    return found == motionList.cend() ? nullptr : *found;
}
