/*
 * Tests the overlay and element catalogue loaders and their picture-path getters. The INI keys use
 * the spellings Downlodurl, Thumimage and ID. Overlay picture paths depend on the global
 * g_config.defaultAspect. The fixture saves that value in SetUp and restores it in TearDown, so a
 * test that changes the aspect does not affect later tests.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "project/MElement.h"
#include "project/MOverlay.h"
#include "project/OverlayCatalogues.h"
#include "shell/MConfig.h"

namespace {

class OverlayCataloguesTest : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Saved after the base SetUp and restored before the base TearDown, mirroring the setup
        // order.
        m_aspect = g_config.defaultAspect;
    }
    void TearDown() override
    {
        g_config.defaultAspect = m_aspect;
        CatalogueFixture::TearDown();
    }

private:
    int m_aspect = 169;
};

// Group z is written before a, so Star coming first shows the sort uses Order, not group order.
// The log line reports the loaded count.
TEST_F(OverlayCataloguesTest, OverlaysReadTheirKeysAndSortByOrder)
{
    writeFile("overlay.ini", R"ini(
[z]
Enable=1
Name=Heart
Folder=hearts
Downlodurl=https://example.invalid/heart.zip
Thumimage=heart.PNG
ID=o2
Order=2
[a]
Enable=1
Name=Star
Thumimage=star
ID=o1
Order=1
)ini");
    LogCapture log;

    loadOverlayList(QString());

    ASSERT_EQ(overlayList.size(), 2);
    EXPECT_EQ(overlayList[0]->name, "Star");
    const MOverlay* heart = overlayList[1];
    EXPECT_EQ(heart->folder, "hearts");
    EXPECT_EQ(heart->downlodurl, "https://example.invalid/heart.zip");
    EXPECT_EQ(heart->id, "o2");
    EXPECT_EQ(heart->order, 2);
    EXPECT_TRUE(log.contains("Load Overlay Finished,Count: 2"));
}

// ".PNG" is stripped without regard to case, and "_<aspect>.png" is appended under the overlay
// folder. The stored thumimage is not changed, so a repeated call gives the same path.
TEST_F(OverlayCataloguesTest, OverlayPicturesFollowTheConfiguredAspect)
{
    MOverlay overlay;
    overlay.thumimage = "heart.PNG";
    g_config.defaultAspect = 169;

    EXPECT_EQ(getOverlayImagePath(&overlay), appData() + "/overlay/heart_169.png");
    EXPECT_EQ(overlay.thumimage, "heart.PNG");
    EXPECT_EQ(getOverlayImagePath(&overlay), appData() + "/overlay/heart_169.png");

    g_config.defaultAspect = 43;
    EXPECT_EQ(getOverlayImagePath(&overlay), appData() + "/overlay/heart_43.png");
}

// Elements use Thumimage whole with no aspect suffix, and sort by Order (4 before 9).
TEST_F(OverlayCataloguesTest, ElementsKeepTheirPictureNameWhole)
{
    writeFile("element.ini", R"ini(
[b]
Enable=1
Name=Star
ID=e1
Folder=stars
Downlodurl=https://example.invalid/star.zip
Thumimage=star.png
Order=4
[a]
Enable=1
Name=Moon
Thumimage=moon.png
Order=9
)ini");

    loadElementList(QString());

    ASSERT_EQ(elementList.size(), 2);
    const MElement* star = elementList[0];
    EXPECT_EQ(star->name, "Star");
    EXPECT_EQ(star->id, "e1");
    EXPECT_EQ(star->folder, "stars");
    EXPECT_EQ(star->downlodurl, "https://example.invalid/star.zip");
    EXPECT_EQ(getElementImagePath(star), appData() + "/element/star.png");
}

// Worked example: removing ".png" from "a/..png./../x" leaves "a/../../x", which leads out of the
// folder after the strip. A single bad group is dropped while the others load.
TEST_F(OverlayCataloguesTest, PictureNamesThatLeadOutOfTheirFolderDropTheGroup)
{
    writeFile("overlay.ini", "[a]\nEnable=1\nName=Up\nThumimage=../../x\n"
                             "[b]\nEnable=1\nName=UpAfterStrip\nThumimage=a/..png./../x\n"
                             "[c]\nEnable=1\nName=Fine\nThumimage=sub/x.png\n");
    writeFile("element.ini", "[a]\nEnable=1\nName=Up\nThumimage=../config_new.ini\n"
                             "[b]\nEnable=1\nName=Fine\nThumimage=x.png\n");

    loadOverlayList(QString());
    loadElementList(QString());

    ASSERT_EQ(overlayList.size(), 1);
    EXPECT_EQ(overlayList[0]->name, "Fine");
    ASSERT_EQ(elementList.size(), 1);
    EXPECT_EQ(elementList[0]->name, "Fine");
}

// Names whose ".png" removal makes a new ".png" or ".." part: the picture path a getter gives,
// call after call, is the one the loader checked, inside the overlay folder.
TEST_F(OverlayCataloguesTest, GettersNameThePictureTheLoaderChecked)
{
    // One removal of ".png" from "..pngpng" leaves ".png", which a second removal would change
    // again. The checks therefore require every call to agree and to stay inside the folder.
    writeFile("overlay.ini", "[a]\nEnable=1\nName=Twice\nThumimage=..pngpng/../config_new\n"
                             "[b]\nEnable=1\nName=Nested\nThumimage=sub/.p.pngng/../../x\n"
                             "[c]\nEnable=1\nName=Fine\nThumimage=sub/x.png\n");
    g_config.defaultAspect = 169;

    loadOverlayList(QString());

    const QString folder = appData() + "/overlay/";
    ASSERT_FALSE(overlayList.isEmpty());
    for (const MOverlay* overlay : qAsConst(overlayList)) {
        const QString first = getOverlayImagePath(overlay);
        EXPECT_EQ(getOverlayImagePath(overlay), first) << overlay->name.toStdString();
        EXPECT_TRUE(QDir::cleanPath(first).startsWith(folder)) << first.toStdString();
    }
    // The last overlay is Fine: "sub/x.png" becomes "sub/x_169.png" at aspect 169.
    EXPECT_EQ(getOverlayImagePath(overlayList.last()), folder + "sub/x_169.png");
}

} // namespace
