/*
 * Tests the sample scan of sample/colors and sample/video under app data. Pictures in colors come
 * first, then videos, each sorted by name without regard to case. Other files, files in nested
 * folders and pictures in the video folder are left out. Per-category counts follow the list, and
 * without the folders both are empty.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "project/MSample.h"
#include "project/SampleCatalogue.h"

namespace {

using SampleCatalogueTest = CatalogueFixture;

// c.BMP shows extensions match without regard to case. The folder named folder.jpg and the
// inner.png inside it are not listed, and neither are notes.txt or cover.jpg under video.
TEST_F(SampleCatalogueTest, ColourPicturesComeBeforeVideosEachInNameOrderIgnoringCase)
{
    for (const char* name : {"sample/colors/b.png", "sample/colors/A.jpg", "sample/colors/c.BMP",
                             "sample/colors/notes.txt", "sample/video/z.mp4", "sample/video/Y.mkv",
                             "sample/video/cover.jpg", "sample/colors/folder.jpg/inner.png"})
        writeFile(name, "x");

    loadSampleList();

    QStringList paths;
    QStringList categories;
    for (const MSample* sample : qAsConst(sampleList)) {
        paths << sample->path;
        categories << sample->category;
    }
    const QString root = appData() + "/sample/";
    EXPECT_EQ(paths, QStringList({root + "colors/A.jpg", root + "colors/b.png", root + "colors/c.BMP",
                                  root + "video/Y.mkv", root + "video/z.mp4"}));
    EXPECT_EQ(categories, QStringList({"Sample Color", "Sample Color", "Sample Color", "Sample Video", "Sample Video"}));
    EXPECT_EQ(sampleCategoryCount, (QMap<QString, int>{{"Sample Color", 3}, {"Sample Video", 2}}));
}

TEST_F(SampleCatalogueTest, NoSampleFoldersGiveNoSamples)
{
    loadSampleList();
    EXPECT_TRUE(sampleList.isEmpty());
    EXPECT_TRUE(sampleCategoryCount.isEmpty());
}

} // namespace
