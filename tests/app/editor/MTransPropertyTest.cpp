/*
 * Tests the transition property page against a transition record of 2000 ms placed at time 0. The
 * fixture shows the page before each test, so visibility checks reflect what a user would see.
 * Most tests first bind the record with setImageData and then drive the page's controls. They
 * check which controls are shown, how a duration edit is recorded, how the frame flags and mode
 * are loaded and then stored by OK, how the mode buttons swap their pictures, and that
 * apply-to-all emits without closing the page.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "editor/MTransProperty.h"
#include "project/MItemData.h"

namespace {

class TransitionPage : public ::testing::Test
{
protected:
    TransitionPage()
    {
        page.resize(1000, 500);
        // isVisible() is false for any widget whose window is not shown, so without this the
        // checks for visible controls would fail.
        page.show();
        item.itemtype = ItemTypeTransition;
        item.initDuration(2000);
        item.setTimelinePosition(0);
    }

    // With no parent, the page is its own top-level window.
    MTransProperty page{nullptr};
    MItemData item;
};

} // namespace

TEST_F(TransitionPage, ShowsOnlyTheDurationRowAndOk)
{
    // This is checked before any record is bound.
    EXPECT_EQ(page.transMode, -1) << "construction ends with no mode";
    page.setImageData(&item, TraceTypeMain);
    EXPECT_TRUE(page.durationEdit->isVisible());
    EXPECT_TRUE(page.applyAllButton->isVisible());
    EXPECT_TRUE(page.okButton->isVisible());
    // trimRadio and repeatRadio are reached through data(); the other four are plain pointers.
    for (QWidget* hidden : std::initializer_list<QWidget*>{page.cancelButton, page.prefixButton, page.trimRadio.data(),
                                                            page.repeatRadio.data(), page.modeLabel, page.shortageLabel})
        EXPECT_FALSE(hidden->isVisible());
    // The record's 2000 ms appears as 0:00:02, and the edit accepts at most one hour.
    EXPECT_EQ(page.durationEdit->time(), QTime(0, 0, 2));
    EXPECT_EQ(page.durationEdit->maximumTime(), QTime(1, 0));
}

TEST_F(TransitionPage, OneDurationChangeGivesOnePairAndBothSignals)
{
    page.setImageData(&item, TraceTypeMain);
    QSignalSpy changed(&item, &MItemData::valuedChanged);
    QSignalSpy changedUI(&item, &MItemData::valuedChangedUI);
    // 3 s plus 500 ms is recorded as a new duration of 3500 ms.
    page.durationEdit->setTime(QTime(0, 0, 3, 500));
    EXPECT_EQ(item.oldDuration, 2000);
    EXPECT_EQ(item.newDuration, 3500);
    EXPECT_EQ(item.getDuration(), 2000) << "the timeline applies the change, not the page";
    ASSERT_EQ(changedUI.count(), 1);
    EXPECT_EQ(changedUI.at(0).at(0).toString(), QStringLiteral("duration"));
    // The reload that follows the page's own "duration" puts the item's duration back.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("duration"));
}

TEST_F(TransitionPage, LoadingRepeatEndsWithRepeatAndNoTrim)
{
    // Both flags are set, and loading must resolve the conflict in favour of repeat.
    item.bTransRepeatFrame = true;
    item.bTransTrimFrame = true;
    page.setImageData(&item, TraceTypeMain);
    EXPECT_TRUE(page.repeatRadio->isChecked());
    EXPECT_FALSE(page.trimRadio->isChecked());
    EXPECT_TRUE(item.bTransRepeatFrame);
    EXPECT_FALSE(item.bTransTrimFrame);
}

TEST_F(TransitionPage, NoModeIsStoredAsMinusOneByOk)
{
    item.transMode = -1;
    page.setImageData(&item, TraceTypeMain);
    EXPECT_EQ(page.transMode, -1);
    // The record's mode is changed after loading, so OK must write the page's -1 back rather than
    // keep 2.
    item.transMode = 2;
    QSignalSpy closed(&page, &MBaseProperty::closeSignal);
    QSignalSpy changed(&item, &MItemData::valuedChanged);
    QTest::mouseClick(page.okButton, Qt::LeftButton);
    EXPECT_EQ(item.transMode, -1);
    EXPECT_EQ(closed.count(), 1);
    // After OK the page no longer holds the record.
    EXPECT_EQ(page.getData(), nullptr);
    ASSERT_GE(changed.count(), 1);
    // OK reports all three fields in one comma-joined name.
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("bTransRepeatFrame,bTransTrimFrame,transMode"));
}

TEST_F(TransitionPage, ModeButtonsSelectTheirPicture)
{
    // No record is bound, so the mode buttons must work on their own.
    QSignalSpy modes(&page, &MTransProperty::transModeChangedSignal);
    page.prefixButton->click();
    EXPECT_EQ(page.transMode, 0);
    // The _1 picture marks the selected mode and _0 marks the others.
    EXPECT_EQ(page.prefixButton->styleSheet(), QStringLiteral("background-image:url(:/Skin/Full/Trans_Left_1.png);"));
    EXPECT_EQ(page.overlapButton->styleSheet(), QStringLiteral("background-image:url(:/Skin/Full/Trans_Mid_0.png);"));
    page.postfixButton->click();
    EXPECT_EQ(page.postfixButton->styleSheet(),
              QStringLiteral("background-image:url(:/Skin/Full/Trans_Right_1.png);"));
    EXPECT_EQ(page.prefixButton->styleSheet(), QStringLiteral("background-image:url(:/Skin/Full/Trans_Left_0.png);"));
    ASSERT_EQ(modes.count(), 2);
    // Postfix is mode 2.
    EXPECT_EQ(modes.at(1).at(0).toInt(), 2);
}

TEST_F(TransitionPage, ApplyToAllSendsTheShownDurationAndStaysOpen)
{
    page.setImageData(&item, TraceTypeMain);
    QSignalSpy applied(&page, &MTransProperty::applyAllDur);
    QSignalSpy closed(&page, &MBaseProperty::closeSignal);
    QTest::mouseClick(page.applyAllButton, Qt::LeftButton);
    ASSERT_EQ(applied.count(), 1);
    // The first argument is the shown duration in ms, and the second is true.
    EXPECT_EQ(applied.at(0).at(0).toLongLong(), 2000);
    EXPECT_TRUE(applied.at(0).at(1).toBool());
    EXPECT_EQ(closed.count(), 0);
}
