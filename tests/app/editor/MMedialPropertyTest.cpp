/*
 * Checks the media property page for pictures, videos, overlays and elements. It covers which rows
 * the page shows for each item kind and track, and what its sliders, rotation buttons, reset and
 * duration edit write. It also covers how motion presets are chosen and applied. The fixture
 * writes a catalogue of three presets to a temporary folder and waits for the page's tiles, since
 * only presets with a thumbnail get a tile. Items come from picture() and video() and are parented
 * to a fixture QObject, so they are freed with it. A clicked preset is held as pending in the
 * item, and is applied on Ok, on double click, or through the tile's Apply entry.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

#include "PropertyTestSupport.h"
#include "editor/MMedialProperty.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/CatalogueLists.h"
#include "project/MItemData.h"
#include "project/MMotion.h"
#include "shell/MDuartionEdit.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/QBalloonTip.h"

namespace {

// A motion catalogue of three presets, the second without its thumbnail picture, and a
// media page that has received its tiles.
class MediaPage : public ::testing::Test
{
protected:
    MediaPage()
    {
        // One image serves as every thumbnail; the file for PanLeft is never written, and no
        // animation file is written for any preset.
        QImage thumbnail(116, 65, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkCyan);
        for (const char* id : {"ZoomIn", "PanLeft", "ZoomOut"}) {
            auto* motion = new MMotion;
            motion->name = QString::fromLatin1(id);
            motion->motionId = QString::fromLatin1(id);
            motion->thumbnailPath = m_dir.filePath(motion->name + QStringLiteral(".png"));
            motion->gifPath = m_dir.filePath(motion->name + QStringLiteral(".gif"));
            if (motion->name != QLatin1String("PanLeft"))
                EXPECT_TRUE(thumbnail.save(motion->thumbnailPath));
            motionList.append(motion);
        }
        // The page is made after the catalogue exists, and its tiles appear later, so the check
        // polls for up to 5000 ms.
        page = std::make_unique<MMedialProperty>(nullptr);
        page->resize(1100, 620);
        page->show();
        QTRY_COMPARE_WITH_TIMEOUT(page->motionList->getItems(false)->size(), 2, 5000);
    }

    ~MediaPage() override
    {
        // The page is freed before the catalogue, because the tiles reference catalogue records
        // through their tags.
        page.reset();
        clearMotionList();
    }

    MItemData* picture()
    {
        // Parented to m_items, so the fixture frees it; the picture lasts 4000 ms.
        auto* made = new MItemData(&m_items);
        made->itemtype = ItemTypeVideo;
        made->imageFiles << m_dir.filePath(QStringLiteral("photo.png"));
        made->initDuration(4000);
        return made;
    }

    MItemData* video()
    {
        auto* made = new MItemData(&m_items);
        made->itemtype = ItemTypeVideo;
        made->videoFile = m_dir.filePath(QStringLiteral("clip.mp4"));
        // A 90000 ms video whose end is set at 30000 ms.
        made->initDuration(90000);
        made->setEndTime(30000);
        return made;
    }

    // The index counts tiles, not presets: index 1 is ZoomOut, since PanLeft has no tile.
    MListViewItem* tile(int index) { return page->motionList->getItems(false)->at(index); }

    QTemporaryDir m_dir;
    QObject m_items;
    std::unique_ptr<MMedialProperty> page;
};

} // namespace

TEST_F(MediaPage, BuildsItsRowsAndTiles)
{
    EXPECT_FALSE(page->speedRow->isVisible());
    EXPECT_FALSE(page->reverseRow->isVisible());
    EXPECT_FALSE(page->volumeRow->isVisible());
    EXPECT_FALSE(page->cancelButton->isVisible());
    EXPECT_EQ(page->settingTab->size(), QSize(60, 35));
    EXPECT_EQ(page->rotate90AButton->size(), QSize(32, 32));
    EXPECT_TRUE(page->rotate90AButton->isFlat());
    EXPECT_TRUE(page->rotate90AButton->text().isEmpty());
    EXPECT_EQ(page->motionList->objectName(), QStringLiteral("ImageListView_Motion"));
    EXPECT_EQ(page->motionList->itemWidth, 116);
    EXPECT_EQ(page->motionList->itemHeight, 95);
    EXPECT_EQ(page->contrastBar->slider()->minimum(), -100);
    EXPECT_EQ(page->speedBar->slider()->minimum(), 1);

    // The preset without a thumbnail has no tile; the others carry their record.
    MListViewItem* first = tile(0);
    // Each tile carries a generated item whose tag is the preset record.
    EXPECT_EQ(first->itemData->itemtype, 8);
    EXPECT_EQ(first->itemData->objectName(), QStringLiteral("ThemeItem"));
    EXPECT_EQ(qobject_cast<MMotion*>(first->itemData->tag)->motionId, QStringLiteral("ZoomIn"));
    EXPECT_EQ(qobject_cast<MMotion*>(tile(1)->itemData->tag)->motionId, QStringLiteral("ZoomOut"));
    // The tile's context menu starts with the Apply entry.
    EXPECT_EQ(first->toolTip(), QStringLiteral("Double click to apply"));
    ASSERT_FALSE(first->contextMenu()->actions().isEmpty());
    EXPECT_EQ(first->contextMenu()->actions().first()->text(), QStringLiteral("Apply"));
}

TEST_F(MediaPage, RowsFollowTheItemKindAndTrack)
{
    // A picture on the main track.
    page->setImageData(picture(), TraceTypeMain, 0);
    EXPECT_TRUE(page->durationRow->isVisible());
    // A picture's duration is capped at 50 s.
    EXPECT_EQ(page->durationEdit->maximumTime(), QTime(0, 0, 50));
    EXPECT_FALSE(page->volumeRow->isVisible());
    for (QPushButton* button : {page->rotate90AButton, page->rotate90BButton, page->flipHButton, page->flipVButton})
        EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(page->tabBar->isVisible());
    EXPECT_TRUE(page->transparencyRow->isVisible());

    // A video on an overlay track: no quarter turns, volume shown, duration row as it was.
    MItemData* clip = video();
    // On an overlay media track the quarter turns are hidden, the flips stay, and volume is shown.
    // The duration maximum comes from the video's 90000 ms, which is 1:30.
    page->setImageData(clip, TraceTypeOverlayMedia, 0);
    EXPECT_FALSE(page->rotate90AButton->isVisible());
    EXPECT_FALSE(page->rotate90BButton->isVisible());
    EXPECT_TRUE(page->flipHButton->isVisible());
    EXPECT_TRUE(page->volumeRow->isVisible());
    EXPECT_TRUE(page->durationRow->isVisible());
    EXPECT_EQ(page->durationEdit->maximumTime(), QTime(0, 1, 30));
    page->setImageData(clip, TraceTypeMain, 0);
    // Once hidden on the main track, the duration row stays hidden when the video returns to the
    // overlay track.
    EXPECT_FALSE(page->durationRow->isVisible()) << "a video on the main track has no duration row";
    page->setImageData(clip, TraceTypeOverlayMedia, 0);
    EXPECT_FALSE(page->durationRow->isVisible());

    MItemData* overlay = picture();
    overlay->itemtype = ItemTypeOverlay;
    // Overlays get neither the tab bar nor the transparency row, while elements keep the tabs but
    // not transparency.
    page->setImageData(overlay, TraceTypeOverlay, 0);
    EXPECT_FALSE(page->tabBar->isVisible());
    EXPECT_FALSE(page->transparencyRow->isVisible());

    MItemData* element = picture();
    element->itemtype = ItemTypeElement;
    page->setImageData(element, TraceTypeElement, 1);
    EXPECT_TRUE(page->tabBar->isVisible());
    EXPECT_FALSE(page->transparencyRow->isVisible());
    EXPECT_EQ(page->tabStack->currentWidget(), page->motionPage) << "flag 1 opens the Motion tab";
    // The active tab is styled bold and white, and the other tab normal and grey.
    EXPECT_EQ(page->motionTab->styleSheet(), QStringLiteral(" font:bold; color:white;"));
    page->settingTab->click();
    EXPECT_EQ(page->tabStack->currentWidget(), page->settingWrapper);
    EXPECT_EQ(page->settingTab->styleSheet(), QStringLiteral("  font:bold; color:white;"));
    EXPECT_EQ(page->motionTab->styleSheet(), QStringLiteral(" font:normal; color:rgb(195,195,195);"));
}

TEST_F(MediaPage, LoadingWritesNothing)
{
    MItemData* item = picture();
    item->brightness = -40;
    item->transparence = 55.7;
    item->rotate = {999, -7}; // junk stays as it is
    QSignalSpy changed(item, &MItemData::valuedChanged);
    QSignalSpy changedUI(item, &MItemData::valuedChangedUI);
    QSignalSpy reported(page.get(), &MBaseProperty::propertyChangedSignal);
    page->setImageData(item, TraceTypeMain, 0);
    EXPECT_EQ(page->brightnessBar->slider()->value(), -40);
    // 55.7 shows as 55 and 4000 ms as 0:00:04, while the item keeps its fractional and junk values
    // because loading writes nothing.
    EXPECT_EQ(page->transparencyBar->slider()->value(), 55);
    EXPECT_EQ(page->durationEdit->time(), QTime(0, 0, 4));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(changedUI.count(), 0);
    EXPECT_EQ(reported.count(), 0);
    EXPECT_DOUBLE_EQ(item->transparence, 55.7);
    EXPECT_EQ(item->rotate, (QVector<int>{999, -7}));
}

TEST_F(MediaPage, ASliderStoresTheFieldsAndAnnouncesImageProperty)
{
    MItemData* item = picture();
    page->setImageData(item, TraceTypeMain, 0);
    QSignalSpy changed(item, &MItemData::valuedChanged);
    QSignalSpy reported(page.get(), &MBaseProperty::propertyChangedSignal);
    // A drag stores brightness, emits valuedChanged named imageProperty, and reports once to the
    // window.
    dragSliderTo(page->brightnessBar->slider(), 30);
    EXPECT_EQ(item->brightness, 30);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("imageProperty"));
    EXPECT_EQ(reported.count(), 1);
    EXPECT_EQ(page->brightnessBar->label()->text(), QStringLiteral("30"));
}

TEST_F(MediaPage, RotationsAppendAndResetRestores)
{
    MItemData* item = picture();
    item->speed = 3;
    item->contrast = 20;
    item->montionId = QStringLiteral("ZoomIn");
    page->setImageData(item, TraceTypeMain, 0);
    page->speedBar->slider()->setValue(40);
    QSignalSpy rotations(page.get(), &MMedialProperty::onRotateSignal);
    QSignalSpy changed(item, &MItemData::valuedChanged);
    QTest::mouseClick(page->rotate90AButton, Qt::LeftButton);
    QTest::mouseClick(page->rotate90BButton, Qt::LeftButton);
    QTest::mouseClick(page->flipHButton, Qt::LeftButton);
    QTest::mouseClick(page->flipVButton, Qt::LeftButton);
    // Each button appends its own code: -90 and 90 for the turns, -10 and -20 for the flips. Each
    // code is also sent through onRotateSignal and through valuedChanged named rotate.
    EXPECT_EQ(item->rotate, (QVector<int>{-90, 90, -10, -20}));
    ASSERT_EQ(rotations.count(), 4);
    EXPECT_EQ(rotations.at(2).at(0).toInt(), -10);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("rotate"));

    // Reset clears the turns and the preset, restores contrast, volume and transparency, and sends
    // rotation 0.
    QTest::mouseClick(page->resetButton, Qt::LeftButton);
    EXPECT_TRUE(item->rotate.isEmpty());
    EXPECT_TRUE(item->montionId.isEmpty());
    EXPECT_EQ(item->contrast, 0);
    EXPECT_EQ(item->volume, 100);
    EXPECT_DOUBLE_EQ(item->transparence, 100.0);
    EXPECT_EQ(rotations.last().at(0).toInt(), 0);
    // The speed bar holds tenths here, so 10 shows as 1.00x, and it is display only: the item
    // keeps the speed 3 it had before.
    EXPECT_EQ(page->speedBar->slider()->value(), 10);
    EXPECT_EQ(page->speedBar->label()->text(), QStringLiteral("1.00x"));
    EXPECT_EQ(item->speed, 3) << "the speed bar changes nothing in the item";
    EXPECT_EQ(item->getDuration(), 4000) << "the page never changes the item's times itself";
}

TEST_F(MediaPage, WithoutItemButtonsChangeNothingButStillSignal)
{
    QSignalSpy rotations(page.get(), &MMedialProperty::onRotateSignal);
    QSignalSpy applied(page.get(), &MMedialProperty::applyAllDur);
    QSignalSpy closed(page.get(), &MBaseProperty::closeSignal);
    // With no item shown, the buttons still emit their signals.
    page->flipVButton->click();
    page->resetButton->click();
    page->applyAllButton->click();
    page->okButton->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_GE(rotations.count(), 1);
}

TEST_F(MediaPage, APresetAppliesOnOkAndStaysPendingOnCancel)
{
    MItemData* item = picture();
    page->setImageData(item, TraceTypeMain, 1);
    // A click at a point inside tile 1 only makes ZoomOut pending.
    QTest::mouseClick(tile(1), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(item->pendingMotion, QStringLiteral("ZoomOut"));
    EXPECT_TRUE(item->montionId.isEmpty()) << "a click only chooses";

    // Cancel forgets the item but leaves its pending preset in place.
    page->cancelButton->click();
    EXPECT_EQ(page->getData(), nullptr);
    EXPECT_EQ(item->pendingMotion, QStringLiteral("ZoomOut"));
    EXPECT_TRUE(item->montionId.isEmpty());

    page->setImageData(item, TraceTypeMain, 1);
    QSignalSpy changed(item, &MItemData::valuedChanged);
    QSignalSpy changedUI(item, &MItemData::valuedChangedUI);
    QSignalSpy reported(page.get(), &MBaseProperty::propertyChangedSignal);
    QSignalSpy closed(page.get(), &MBaseProperty::closeSignal);
    // Ok turns the pending preset into the applied one, clears pending, and emits each change
    // signal once.
    QTest::mouseClick(page->okButton, Qt::LeftButton);
    EXPECT_EQ(item->montionId, QStringLiteral("ZoomOut"));
    EXPECT_TRUE(item->pendingMotion.isEmpty());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("motion"));
    ASSERT_EQ(changedUI.count(), 1);
    EXPECT_EQ(changedUI.at(0).at(0).toString(), QStringLiteral("motion"));
    EXPECT_EQ(reported.count(), 1);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MediaPage, DoubleClickAndTheApplyEntryApplyAtOnce)
{
    MItemData* item = picture();
    page->setImageData(item, TraceTypeMain, 1);
    // A double click applies the preset at once, and so does the Apply entry once popupItem names
    // the tile it acts on.
    QTest::mouseDClick(tile(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(item->montionId, QStringLiteral("ZoomIn"));

    page->motionList->popupItem = tile(1);
    tile(1)->contextMenu()->actions().first()->trigger();
    EXPECT_EQ(item->montionId, QStringLiteral("ZoomOut"));

    // Shown again, the applied preset's tile is selected.
    page->setImageData(item, TraceTypeMain, 1);
    EXPECT_TRUE(tile(1)->isSelected());
    EXPECT_FALSE(tile(0)->isSelected());
    EXPECT_TRUE(item->pendingMotion.isEmpty()) << "showing the applied preset chooses nothing";
}

TEST_F(MediaPage, ADurationEditAsksTheTimelineOnce)
{
    MItemData* item = picture();
    page->setImageData(item, TraceTypeMain, 0);
    QSignalSpy changedUI(item, &MItemData::valuedChangedUI);
    QSignalSpy changed(item, &MItemData::valuedChanged);
    // Setting 7.25 s asks the timeline through valuedChangedUI named duration, with old 4000 ms
    // and new 7250 ms, and leaves the item's duration alone.
    page->durationEdit->setTime(QTime(0, 0, 7, 250));
    ASSERT_EQ(changedUI.count(), 1);
    EXPECT_EQ(changedUI.at(0).at(0).toString(), QStringLiteral("duration"));
    EXPECT_EQ(item->oldDuration, 4000);
    EXPECT_EQ(item->newDuration, 7250);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(item->getDuration(), 4000);

    // Five minutes is clamped to the picture's 50 s, and this is the second UI request.
    page->durationEdit->setTime(QTime(0, 5, 0));
    EXPECT_EQ(page->durationEdit->time(), QTime(0, 0, 50)) << "a picture lasts at most 50 s";

    QSignalSpy applied(page.get(), &MMedialProperty::applyAllDur);
    // Apply to all sends the shown 50000 ms and false.
    QTest::mouseClick(page->applyAllButton, Qt::LeftButton);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.at(0).at(0).toLongLong(), 50000);
    EXPECT_FALSE(applied.at(0).at(1).toBool());

    // durationChanged sets the shown time, so 12000 ms shows as 0:00:12, without asking the
    // timeline again.
    page->durationChanged(12000);
    EXPECT_EQ(page->durationEdit->time(), QTime(0, 0, 12));
    EXPECT_EQ(changedUI.count(), 2) << "durationChanged only shows";
}

TEST_F(MediaPage, ALongVideoAfterAPictureShowsItsWholeDuration)
{
    page->setImageData(picture(), TraceTypeMain, 0);
    MItemData* clip = video();
    clip->setEndTime(75000);
    // The maximum is taken from the video before its time is set, so 75000 ms shows as 1:15.
    page->setImageData(clip, TraceTypeOverlayMedia, 0);
    EXPECT_EQ(page->durationEdit->time(), QTime(0, 1, 15)) << "not clipped to the picture's 50 s";
}

TEST_F(MediaPage, APresetWithoutAnimationHidesTheTip)
{
    MItemData* item = picture();
    page->setImageData(item, TraceTypeMain, 1);
    // A tip is shown first so that the click can be seen to hide it.
    vorlin::QBalloonTip::showTip(1, QStringLiteral("Tip"), QStringLiteral("shown"), QPoint(100, 100), 0, true);
    ASSERT_NE(vorlin::QBalloonTip::current(), nullptr);
    // ZoomIn's animation file was never written; choosing it hides the current tip and still makes
    // the preset pending.
    QTest::mouseClick(tile(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(vorlin::QBalloonTip::current(), nullptr);
    EXPECT_EQ(item->pendingMotion, QStringLiteral("ZoomIn"));
}
