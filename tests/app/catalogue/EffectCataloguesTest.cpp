/*
 * Loads the transition, filter, motion, overlay and element catalogues one at a time from
 * hand-written ini files. It checks which groups become records, their order, their derived paths
 * and the category counts. Each test writes files under their default names and loads with an
 * empty path, so what is read is the fixture's fresh app data folder.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "project/EffectCatalogues.h"
#include "project/MElement.h"
#include "project/MFilter.h"
#include "project/MMotion.h"
#include "project/MOverlay.h"
#include "project/MTransition.h"
#include "project/OverlayCatalogues.h"
#include "shell/AppFolders.h"

namespace {

using EffectCataloguesTest = CatalogueFixture;

// Groups named after their Enable value; the names are the records' Name values too.
QByteArray enableTable()
{
    // Seven groups, three of them enabled; both thumbnail key spellings are written so the same
    // table serves every catalogue, whichever spelling it reads.
    QByteArray text;
    const QList<QPair<QByteArray, QByteArray>> rows{{"on1", "Enable=1"},      {"onTrue", "Enable=true"},
                                                    {"onYes", "Enable=yes"},  {"off0", "Enable=0"},
                                                    {"offFalse", "Enable=false"}, {"offEmpty", "Enable="},
                                                    {"offMissing", ""}};
    // The offMissing row adds only an empty line, so that group has no Enable key at all.
    for (const auto& row : rows)
        text += "[" + row.first + "]\n" + row.second + "\nName=" + row.first + "\nCategory=Cat\nThumImage=t.png\n"
                "Thumimage=t.png\n";
    return text;
}

template <typename Record>
QStringList namesOf(const QList<Record*>& list)
{
    QStringList names;
    for (const Record* record : list)
        names << record->name;
    return names;
}

TEST_F(EffectCataloguesTest, OnlyGroupsWhoseEnableReadsTrueAreLoadedAndCounted)
{
    for (const char* file : {"transition.ini", "filter.ini", "motion.ini", "overlay.ini", "element.ini"})
        writeFile(file, enableTable());

    loadTransitionList(QString());
    loadFilterList(QString());
    loadMotionList(QString());
    loadOverlayList(QString());
    loadElementList(QString());

    const QStringList enabled{"on1", "onTrue", "onYes"};
    EXPECT_EQ(namesOf(transitionList), enabled);
    EXPECT_EQ(namesOf(filterList), enabled);
    EXPECT_EQ(namesOf(motionList), enabled);
    EXPECT_EQ(namesOf(overlayList), enabled);
    EXPECT_EQ(namesOf(elementList), enabled);
    // Only enabled groups are counted, so Cat reaches 3 rather than 7.
    EXPECT_EQ(transitionCategoryCount, (QMap<QString, int>{{"Cat", 3}}));
    EXPECT_EQ(filterCategoryCount, (QMap<QString, int>{{"Cat", 3}}));
}

TEST_F(EffectCataloguesTest, TransitionsAndFiltersKeepGroupOrderAndTheirFields)
{
    writeFile("transition.ini", R"ini(
[b]
Enable=1
Name=Second
Description=Slides
Category=Slide
ThumImage=slide.png
TransID=T2
[a]
Enable=1
Name=First
Category=
TransID=T1
)ini");
    writeFile("filter.ini", R"ini(
[1]
Enable=1
Name=Three
Category=Colour
ThumImage=three.png
FilterID=F3
Order=3
[2]
Enable=1
Name=One
Category=Colour
FilterID=F1
Order=1
[3]
Enable=1
Name=Two
Category=Old
FilterID=F2
Order=2
)ini");

    loadTransitionList(QString());
    loadFilterList(QString());

    // Groups come out in order of their names, [a] before [b], not in the order they are written.
    EXPECT_EQ(namesOf(transitionList), QStringList({"First", "Second"}));
    const MTransition* slide = transitionList[1];
    EXPECT_EQ(slide->description, "Slides");
    EXPECT_EQ(slide->thumImage, "slide.png");
    EXPECT_EQ(slide->transId, "T2");
    // The demo pictures are fixed names in the transition folder, not values read from the group.
    EXPECT_EQ(slide->demoA, transitionDir() + "demoA.jpg");
    EXPECT_EQ(slide->demoB, transitionDir() + "demoB.jpg");
    // The [a] group's empty Category is loaded but not counted, leaving only Slide.
    EXPECT_EQ(transitionCategoryCount, (QMap<QString, int>{{"Slide", 1}}));

    // Filters are not sorted by their Order key: Order 3, 1, 2 stays in group order.
    EXPECT_EQ(namesOf(filterList), QStringList({"Three", "One", "Two"}));
    EXPECT_EQ(filterList[0]->order, 3);
    EXPECT_EQ(filterList[0]->filterId, "F3");
    EXPECT_EQ(filterList[0]->demoVideo, filterDir() + "Demo.mp4");
    EXPECT_EQ(filterCategoryCount, (QMap<QString, int>{{"Colour", 2}, {"Old", 1}}));
}

TEST_F(EffectCataloguesTest, MotionsSortByOrderAndTakeTheirPathsFromTheThumbnailBaseName)
{
    writeFile("motion.ini", R"ini(
[1]
Enable=1
Name=Three
ThumImage=zoom.in.png
MotionID=ZoomIn
Order=3
[2]
Enable=1
Name=One
ThumImage=one.png
MotionID=PanLeft
Order=1
[3]
Enable=1
Name=Two
ThumImage=two.png
MotionID=PanRight
Order=2
)ini");

    loadMotionList(QString());

    // Unlike filters, motions are sorted by Order, giving One, Two, Three from Orders 1, 2, 3.
    EXPECT_EQ(namesOf(motionList), QStringList({"One", "Two", "Three"}));
    const MMotion* zoom = motionList[2];
    EXPECT_EQ(zoom->description, "Three");
    EXPECT_EQ(zoom->thumbnailPath, motionDir() + "thumbnail/zoom.in.png");
    // The mov and gif names keep only the thumbnail's base name up to its first dot, so
    // "zoom.in.png" gives "zoom.mov" and "zoom.gif".
    EXPECT_EQ(zoom->movPath, motionDir() + "mov/zoom.mov");
    EXPECT_EQ(zoom->gifPath, motionDir() + "gif/zoom.gif");

    // findMotion matches MotionID ignoring case and surrounding spaces; an unknown or empty id
    // gives nullptr.
    EXPECT_EQ(findMotion("  zoomIN "), zoom);
    EXPECT_EQ(findMotion("panleft"), motionList[0]);
    EXPECT_EQ(findMotion("Spin"), nullptr);
    EXPECT_EQ(findMotion(QString()), nullptr);
}

TEST_F(EffectCataloguesTest, PictureNamesThatLeadOutOfTheirFolderDropTheGroup)
{
    writeFile("transition.ini", R"ini(
[a]
Enable=1
Name=UpCategory
Category=../..
ThumImage=x.png
[b]
Enable=1
Name=UpThumb
Category=Slide
ThumImage=../../../x.png
[c]
Enable=1
Name=Fine
Category=Slide/Sub
ThumImage=x.png
)ini");
    writeFile("filter.ini", "[a]\nEnable=1\nName=UpFilter\nCategory=..\nThumImage=x.png\n");
    writeFile("motion.ini", "[a]\nEnable=1\nName=UpMotion\nThumImage=../../x.png\n"
                            "[b]\nEnable=1\nName=Fine\nThumImage=../x.png\n");
    LogCapture log;

    loadTransitionList(QString());
    loadFilterList(QString());
    loadMotionList(QString());

    EXPECT_EQ(namesOf(transitionList), QStringList({"Fine"}));
    // Only Fine survives. "Slide/Sub" is a nested folder and stays inside. A "../.." category or a
    // thumbnail climbing three levels drops the whole group, and a dropped group is not counted.
    EXPECT_EQ(transitionCategoryCount, (QMap<QString, int>{{"Slide/Sub", 1}}));
    EXPECT_TRUE(filterList.isEmpty());
    EXPECT_TRUE(filterCategoryCount.isEmpty());
    // "thumbnail/../x.png" is still inside the motion folder.
    EXPECT_EQ(namesOf(motionList), QStringList({"Fine"}));
    EXPECT_TRUE(log.contains("Catalogue entry skipped, path outside its folder:"));
}

} // namespace
