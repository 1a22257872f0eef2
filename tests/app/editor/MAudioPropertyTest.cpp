/*
 * Drives an audio property page through its sliders and buttons, and checks what it shows and what
 * it writes into an item. The fixture shows a resized page and marks the item as audio. Each test
 * except the last calls setImageData first, because that both fills the sliders and makes the item
 * the target of slider writes. The speed and fade sliders count hundredths while the item stores
 * whole numbers; volume and pitch map one to one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "PropertyTestSupport.h"
#include "editor/MAudioProperty.h"
#include "project/MItemData.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"

namespace {

class AudioPage : public ::testing::Test
{
protected:
    AudioPage()
    {
        page.resize(1000, 500);
        page.show();
        item.itemtype = ItemTypeAudio;
    }

    MAudioProperty page{nullptr};
    MItemData item;
};

} // namespace

TEST_F(AudioPage, ShowsOnlyVolumeResetAndOk)
{
    // Only the volume bar, reset and Ok are shown, and with a default item the volume starts at
    // 100.
    page.setImageData(&item, TraceTypeAudio);
    EXPECT_TRUE(page.volumeBar->isVisible());
    for (MValueSliderBar* hidden : {page.speedBar, page.fadeInBar, page.fadeOutBar, page.pitchBar})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(page.resetButton->isVisible());
    EXPECT_TRUE(page.okButton->isVisible());
    EXPECT_FALSE(page.cancelButton->isVisible());
    EXPECT_EQ(page.volumeBar->slider()->value(), 100);
}

TEST_F(AudioPage, LoadsEveryFieldInItsUnits)
{
    item.volume = 35;
    item.speed = 2;
    item.fadeInTime = 3;
    item.fadeOutTime = 1;
    item.pitchValue = -5;
    // The spy is attached before loading, so any write made while filling the sliders would be
    // counted.
    QSignalSpy itemChanged(&item, &MItemData::valuedChanged);
    page.setImageData(&item, TraceTypeAudio);
    // Speed 2 and fade-in 3 become 200 and 300 because these bars hold hundredths; the fade label
    // shows seconds with two decimals.
    EXPECT_EQ(page.speedBar->slider()->value(), 200);
    EXPECT_EQ(page.volumeBar->slider()->value(), 35);
    EXPECT_EQ(page.fadeInBar->slider()->value(), 300);
    EXPECT_EQ(page.fadeOutBar->slider()->value(), 100);
    EXPECT_EQ(page.pitchBar->slider()->value(), -5);
    EXPECT_EQ(page.fadeInBar->label()->text(), QStringLiteral("3.00s"));
    EXPECT_EQ(itemChanged.count(), 0) << "loading writes nothing";
}

TEST_F(AudioPage, DraggingVolumeStoresAtOnceWithOneEmptyChange)
{
    page.setImageData(&item, TraceTypeAudio);
    QSignalSpy itemChanged(&item, &MItemData::valuedChanged);
    // A drag stores the value at once and reports one change whose name argument is empty.
    dragSliderTo(page.volumeBar->slider(), 40);
    EXPECT_EQ(item.volume, 40);
    ASSERT_EQ(itemChanged.count(), 1);
    EXPECT_EQ(itemChanged.at(0).at(0).toString(), QString());
    EXPECT_EQ(page.volumeBar->label()->text(), QStringLiteral("40"));
}

TEST_F(AudioPage, StoresTruncatedSpeedAndWholeSecondFades)
{
    page.setImageData(&item, TraceTypeAudio);
    // Going back to the item, values are cut rather than rounded: 150 stores speed 1, 250 stores 2
    // s and 499 stores 4 s.
    page.speedBar->slider()->setValue(150);
    EXPECT_EQ(item.speed, 1);
    page.fadeInBar->slider()->setValue(250);
    EXPECT_EQ(item.fadeInTime, 2);
    page.fadeOutBar->slider()->setValue(499);
    EXPECT_EQ(item.fadeOutTime, 4);
    page.pitchBar->slider()->setValue(-12);
    EXPECT_EQ(item.pitchValue, -12);
}

TEST_F(AudioPage, ResetStoresTheDefaultsWhateverTheyWere)
{
    item.volume = 10;
    item.speed = 3;
    item.fadeInTime = 4;
    item.fadeOutTime = 5;
    item.pitchValue = 7;
    page.setImageData(&item, TraceTypeAudio);
    QSignalSpy closed(&page, &MBaseProperty::closeSignal);
    // Reset writes volume 100, speed 1 and zero fades and pitch over whatever was loaded, and the
    // item stays shown.
    QTest::mouseClick(page.resetButton, Qt::LeftButton);
    EXPECT_EQ(item.volume, 100);
    EXPECT_EQ(item.speed, 1);
    EXPECT_EQ(item.fadeInTime, 0);
    EXPECT_EQ(item.fadeOutTime, 0);
    EXPECT_EQ(item.pitchValue, 0);
    EXPECT_EQ(closed.count(), 0) << "the page stays open";
    EXPECT_EQ(page.getData(), &item);
}

TEST_F(AudioPage, OkStoresClosesAndForgetsTheItem)
{
    page.setImageData(&item, TraceTypeAudio);
    QSignalSpy closed(&page, &MBaseProperty::closeSignal);
    QSignalSpy itemChanged(&item, &MItemData::valuedChanged);
    // Ok emits one item change and one close, then drops the item.
    QTest::mouseClick(page.okButton, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(itemChanged.count(), 1);
    EXPECT_EQ(page.getData(), nullptr);

    // The item stays connected, but with no item shown a change reloads nothing.
    item.volume = 5;
    emit item.valuedChanged(QString());
    EXPECT_EQ(page.volumeBar->slider()->value(), 100);
}

TEST_F(AudioPage, ResetWithoutItemMovesOnlyTheSliders)
{
    // With no item shown, reset still moves the sliders back to their defaults.
    page.volumeBar->slider()->setValue(20);
    QTest::mouseClick(page.resetButton, Qt::LeftButton);
    EXPECT_EQ(page.volumeBar->slider()->value(), 100);
}
