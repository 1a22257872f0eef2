// The shipped transition, filter and motion catalogues, loaded through the program's loaders
// from a copy of the built content placed as this test's app data folder: every entry names an
// effect of the engine's catalogue of the right kind, every engine effect is offered, and every
// thumbnail and preview the records point to is there and readable.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <memory>

#include "BuiltContent.h"

#include "project/CatalogueLists.h"
#include "project/EffectCatalogues.h"
#include "project/MFilter.h"
#include "project/MMotion.h"
#include "project/MTransition.h"
#include "readers/FFmpegReader.h"
#include "shell/AppFolders.h"
#include "render/OvGlobalContext.h"

namespace {

using BuiltContent::appData;
using BuiltContent::copyIntoAppData;

// Collects the keys of engine catalogue entries whose type matches, for set comparison with what a
// loader offers.
QSet<QString> engineIds(int type)
{
    QSet<QString> ids;
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        if (it->type == type)
            ids.insert(it.key());
    return ids;
}

int engineType(const QString& id)
{
    // QMap::value returns a default-constructed entry for an unknown id, so the type check fails
    // unless that default happens to match.
    return OvGlobalContext::instance()->m_mapeffectsinfo.value(id).type;
}

// A readable picture of a thumbnail's size, or the reason it is not.
std::string pictureProblem(const QString& path)
{
    // Returns an empty string when the picture reads and is at least 120×60, so callers compare
    // against std::string().
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        return (path + QStringLiteral(": ") + reader.errorString()).toStdString();
    if (picture.width() < 120 || picture.height() < 60)
        return (path + QStringLiteral(": too small for a library tile")).toStdString();
    return {};
}

// Opens a video the way the library's preview does and fetches its first picture.
void expectVideo(const QString& path, double minSeconds, double maxSeconds)
{
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(QFileInfo(path).isFile());
    // Duration is read in seconds from the header, before Open is called.
    FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::KeepAspectRatio);
    EXPECT_TRUE(reader.info.has_video);
    EXPECT_GE(reader.info.duration, minSeconds);
    EXPECT_LE(reader.info.duration, maxSeconds);
    EXPECT_GT(reader.info.width, 0);
    reader.Open();
    std::shared_ptr<Frame> frame;
    // A loaded machine may let one request run out of time.
    for (int attempt = 0; attempt < 5 && !frame; ++attempt)
        frame = reader.GetFrame(1);
    EXPECT_TRUE(frame);
    reader.Close(true);
}

// Each category is one run of consecutive entries, so the library lists them together.
template <typename Record>
void expectCategoriesTogether(const QList<Record*>& records)
{
    // seen holds categories in order of first appearance. For example, A, A, B, A fails at the
    // last A, because the previous category is B and A was already seen.
    QStringList seen;
    for (const Record* record : records) {
        EXPECT_FALSE(record->category.isEmpty()) << record->name.toStdString();
        if (seen.isEmpty() || seen.last() != record->category) {
            EXPECT_FALSE(seen.contains(record->category)) << "category split: " << record->category.toStdString();
            seen.append(record->category);
        }
    }
}

class EffectContentTest : public ::testing::Test
{
protected:
    // The copies and loads run once, and all tests share the loaded global lists. A failed ASSERT
    // here stops setup before loading.
    static void SetUpTestSuite()
    {
        // Checks one known file first, so a missing build gives a clear message instead of a
        // failed copy.
        ASSERT_TRUE(QFileInfo(BuiltContent::path(QStringLiteral("transition.ini"))).isFile())
            << "no built content in " VORLIN_CONTENT_DIR;
        for (const QString& part :
             {QStringLiteral("transition.ini"), QStringLiteral("filter.ini"), QStringLiteral("motion.ini"),
              QStringLiteral("transition"), QStringLiteral("filter"), QStringLiteral("motion")})
            ASSERT_TRUE(copyIntoAppData(part)) << part.toStdString();
        loadTransitionList(QString());
        loadFilterList(QString());
        loadMotionList(QString());
    }
};

// Each listed id must be an engine transition, and the set must equal all engine transitions, so
// nothing is extra or missing. Names must be unique, and category counts must sum to the list
// size.
TEST_F(EffectContentTest, EveryEngineTransitionIsOfferedWithAThumbnailAndTheDemoPictures)
{
    QSet<QString> ids;
    QSet<QString> names;
    for (const MTransition* transition : transitionList) {
        SCOPED_TRACE(transition->transId.toStdString());
        EXPECT_EQ(engineType(transition->transId), STEffectsInfo::Transition);
        ids.insert(transition->transId);
        names.insert(transition->name);
        EXPECT_FALSE(transition->description.isEmpty());
        // Thumbnails sit at transitionDir() + category + "/" + thumImage.
        EXPECT_EQ(pictureProblem(QStringLiteral("%1%2/%3").arg(
                      transitionDir(), transition->category, transition->thumImage)),
                  std::string());
    }
    EXPECT_EQ(ids, engineIds(STEffectsInfo::Transition));
    EXPECT_EQ(names.size(), transitionList.size());
    int counted = 0;
    for (int count : transitionCategoryCount)
        counted += count;
    EXPECT_EQ(counted, transitionList.size());
    expectCategoriesTogether(transitionList);

    ASSERT_FALSE(transitionList.isEmpty());
    const QImage demoA(transitionList.first()->demoA);
    const QImage demoB(transitionList.first()->demoB);
    ASSERT_FALSE(demoA.isNull());
    ASSERT_FALSE(demoB.isNull());
    EXPECT_EQ(demoA.size(), demoB.size());
    // QImage inequality compares pixels, so the two demo pictures must differ in content.
    EXPECT_NE(demoA, demoB);
}

TEST_F(EffectContentTest, EveryEngineFilterIsOfferedWithAThumbnailAndTheDemoVideoPlays)
{
    QSet<QString> ids;
    QSet<QString> names;
    for (const MFilter* filter : filterList) {
        SCOPED_TRACE(filter->filterId.toStdString());
        EXPECT_EQ(engineType(filter->filterId), STEffectsInfo::Filter);
        ids.insert(filter->filterId);
        names.insert(filter->name);
        EXPECT_FALSE(filter->description.isEmpty());
        EXPECT_EQ(pictureProblem(QStringLiteral("%1%2/%3").arg(filterDir(), filter->category, filter->thumImage)),
                  std::string());
    }
    // The video editor's own presets are filters of the engine that the library does not offer.
    QSet<QString> offered = engineIds(STEffectsInfo::Filter);
    // remove returning true proves each editor-only id is an engine filter. The remaining engine
    // filters must then match the offered ones exactly.
    for (const QString& id : OvGlobalContext::editorOnlyFilterIds()) {
        EXPECT_TRUE(offered.remove(id)) << id.toStdString();
        EXPECT_FALSE(ids.contains(id)) << id.toStdString();
    }
    EXPECT_EQ(ids, offered);
    EXPECT_EQ(names.size(), filterList.size());
    int counted = 0;
    for (int count : filterCategoryCount)
        counted += count;
    EXPECT_EQ(counted, filterList.size());
    expectCategoriesTogether(filterList);

    ASSERT_FALSE(filterList.isEmpty());
    expectVideo(filterList.first()->demoVideo, 2.0, 10.0);
}

TEST_F(EffectContentTest, EveryEngineMotionIsOfferedInOrderWithThumbnailAndBothPreviews)
{
    QSet<QString> ids;
    int previousOrder = -1;
    for (const MMotion* motion : motionList) {
        SCOPED_TRACE(motion->motionId.toStdString());
        EXPECT_EQ(engineType(motion->motionId), STEffectsInfo::Motion);
        ids.insert(motion->motionId);
        // Orders must strictly increase along the list.
        EXPECT_GT(motion->order, previousOrder) << "orders must be distinct, or the list order is left to chance";
        previousOrder = motion->order;
        // The lookup must return the same record object as the list, not a copy.
        EXPECT_EQ(findMotion(motion->motionId), motion);
        EXPECT_EQ(pictureProblem(motion->thumbnailPath), std::string());
        expectVideo(motion->movPath, 1.0, 5.0);
        expectVideo(motion->gifPath, 1.0, 5.0);
    }
    EXPECT_EQ(ids, engineIds(STEffectsInfo::Motion));
}

} // namespace
