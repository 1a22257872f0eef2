/*
 * Tests the wizard's five-step navigation bar and its footer with Previous and Next buttons.
 * setStepsEnabled enables the bar's buttons depending on whether easyModeXml has a theme.
 * setCurrentStep checks one button, and clicks are reported through navBtnClick. The footer moves
 * its own current step through stepClick and, on step 4, asks for an export through exportClick.
 * While the fixture's isUploading flag is set, both widgets drop every click.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "WizardFixture.h"
#include "easymode/FooterPanel.h"
#include "easymode/MNavToolBar.h"
#include "shell/MImageButton.h"

namespace {

class StepBar : public WizardTest {
};
class Footer : public WizardTest {
};

// Builds the resource path of a step's button picture. step indexes the names from 0 (add) to 4
// (share), and look is the picture variant, 0 to 2 here. Step 1 with look 2 gives
// :/images/Skin/images/btn_theme_2.png.
QString stepPicture(int step, int look)
{
    static const char* names[] = {"add", "theme", "music", "prev", "share"};
    return QStringLiteral(":/images/Skin/images/btn_%1_%2.png").arg(QLatin1String(names[step])).arg(look);
}

// Collects isEnabled of all five step buttons in order, so a whole bar state compares as one list.
QList<bool> enabledSteps(const MNavToolBar& bar)
{
    QList<bool> enabled;
    for (int step = 0; step < 5; ++step)
        enabled << bar.stepButton(step)->isEnabled();
    return enabled;
}

} // namespace

TEST_F(StepBar, ShowsFiveLabelledStepsWithOwnPicturesAndStartsOnTheFirst)
{
    MNavToolBar bar(0, 100);
    const QStringList labels = {"SELECT MEDIA", "SELECT THEME", "SELECT MUSIC", "PREVIEW", "SAVE AND SHARE"};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        MImageButton* button = bar.stepButton(step);
        EXPECT_EQ(button->objectName(), "SimpleMImageButton");
        EXPECT_EQ(button->textLabel()->text(), labels[step]);
        for (int look = 0; look < 3; ++look)
            EXPECT_FALSE(QPixmap(stepPicture(step, look)).isNull()) << look;
        // Only step 0 starts checked. With no theme, only step 0 is enabled, and a disabled step's
        // icon style uses look 2.
        EXPECT_EQ(button->isChecked(), step == 0);
    }
    EXPECT_EQ(enabledSteps(bar), (QList<bool>{true, false, false, false, false}));
    EXPECT_TRUE(bar.stepButton(1)->iconLabel()->styleSheet().contains(stepPicture(1, 2)));
}

TEST_F(StepBar, KeepsMusicPreviewAndSavingOffUntilAThemeIsChosen)
{
    MNavToolBar bar(0, 100);
    // Without a theme, enabling turns on only media and theme. Music, preview and saving also need
    // easyModeXml->theme. Disabling always leaves the first step on.
    bar.setStepsEnabled(true);
    EXPECT_EQ(enabledSteps(bar), (QList<bool>{true, true, false, false, false}));
    EXPECT_TRUE(bar.stepButton(3)->iconLabel()->styleSheet().contains(stepPicture(3, 2)));

    easyModeXml->theme = installedTheme(QStringLiteral("1"));
    bar.setStepsEnabled(true);
    EXPECT_EQ(enabledSteps(bar), (QList<bool>{true, true, true, true, true}));
    bar.setStepsEnabled(false);
    EXPECT_EQ(enabledSteps(bar), (QList<bool>{true, false, false, false, false}));
}

TEST_F(StepBar, ChecksTheButtonOfTheStepAndTheLastForAnyLargerOrNegativeValue)
{
    easyModeXml->theme = installedTheme(QStringLiteral("1"));
    MNavToolBar bar(0, 100);
    bar.setStepsEnabled(true);
    // Steps 0 to 4 check their own button. A value past the end, such as 7, or a negative one,
    // such as -1, checks the last button, 4.
    const struct {
        int step;
        int checked;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 4}, {7, 4}, {-1, 4}};
    for (const auto& c : cases) {
        bar.setCurrentStep(c.step);
        for (int step = 0; step < 5; ++step)
            EXPECT_EQ(bar.stepButton(step)->isChecked(), step == c.checked) << c.step << " " << step;
    }
}

TEST_F(StepBar, GivesEachButtonASeventhOfItsWidth)
{
    MNavToolBar bar(0, 100);
    bar.resize(1400, 100);
    bar.show();
    // Layout is applied after show, hence the wait. At 1400 pixels wide each button is 1400 / 7 =
    // 200 pixels, so the five buttons take 1000 pixels, and their height follows the bar's 100.
    ASSERT_TRUE(waitUntil([&] { return bar.stepButton(0)->width() == 200; }));
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(bar.stepButton(step)->size(), QSize(200, 100)) << step;
}

TEST_F(StepBar, ReportsClicksOnEnabledStepsAndDropsThemWhileUploading)
{
    easyModeXml->theme = installedTheme(QStringLiteral("1"));
    MNavToolBar bar(0, 100);
    bar.resize(1400, 100);
    bar.setStepsEnabled(true);
    bar.show();
    QSignalSpy spy(&bar, &MNavToolBar::navBtnClick);
    // Each enabled button emits navBtnClick once, with its own step index as the first argument.
    for (int step = 0; step < 5; ++step)
        QTest::mouseClick(bar.stepButton(step), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 5);
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(spy.at(step).at(0).toInt(), step);

    spy.clear();
    // With isUploading set, neither mouse clicks nor a direct btnStep3Click call emit anything.
    isUploading = true;
    for (int step = 0; step < 5; ++step)
        QTest::mouseClick(bar.stepButton(step), Qt::LeftButton);
    bar.btnStep3Click();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Footer, StartsOnTheFirstStepWithPreviousOffAndFollowsTheStep)
{
    FooterPanel footer;
    EXPECT_EQ(footer.prevButton()->objectName(), "btnPrev");
    EXPECT_EQ(footer.nextButton()->objectName(), "btnNext");
    EXPECT_EQ(footer.prevButton()->minimumSize(), QSize(120, 40));
    EXPECT_EQ(footer.nextButton()->minimumSize(), QSize(120, 40));
    EXPECT_FALSE(footer.prevButton()->isEnabled());
    EXPECT_TRUE(footer.nextButton()->isEnabled());
    EXPECT_EQ(footer.nextButton()->text(), "Next");

    // Previous is enabled on every step but 0. Next reads Export on step 4, is disabled on step 5,
    // and reads Next elsewhere.
    const struct {
        int step;
        bool prev;
        bool next;
        const char* text;
    } cases[] = {{1, true, true, "Next"}, {3, true, true, "Next"}, {4, true, true, "Export"},
                 {5, true, false, "Next"}, {0, false, true, "Next"}};
    for (const auto& c : cases) {
        footer.setCurrentStep(c.step);
        EXPECT_EQ(footer.prevButton()->isEnabled(), c.prev) << c.step;
        EXPECT_EQ(footer.nextButton()->isEnabled(), c.next) << c.step;
        EXPECT_EQ(footer.nextButton()->text(), c.text) << c.step;
    }
    // On step 4, setUploadText switches Next's label between Upload and Export.
    footer.setCurrentStep(4);
    footer.setUploadText(true);
    EXPECT_EQ(footer.nextButton()->text(), "Upload");
    footer.setUploadText(false);
    EXPECT_EQ(footer.nextButton()->text(), "Export");
}

TEST_F(Footer, NextAndPreviousMoveTheStepAndTheLastNextAsksForTheExportOnce)
{
    FooterPanel footer;
    footer.show();
    QSignalSpy steps(&footer, &FooterPanel::stepClick);
    QSignalSpy exports(&footer, &FooterPanel::exportClick);

    // On step 0 a Previous click emits nothing.
    footer.prevBtnClick();
    EXPECT_EQ(steps.count(), 0);

    // Four Next clicks move from step 0 to 4, one stepClick each. A fifth click on step 4 emits
    // exportClick instead and leaves the step at 4.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(footer.nextButton(), Qt::LeftButton);
    ASSERT_EQ(steps.count(), 4);
    EXPECT_EQ(steps.last().at(0).toInt(), 4);
    EXPECT_EQ(footer.nextButton()->text(), "Export");

    QTest::mouseClick(footer.nextButton(), Qt::LeftButton);
    EXPECT_EQ(exports.count(), 1);
    EXPECT_EQ(steps.count(), 4);
    EXPECT_EQ(footer.currentStep(), 4);

    // Previous from step 4 emits stepClick with 3 and moves the current step there.
    QTest::mouseClick(footer.prevButton(), Qt::LeftButton);
    EXPECT_EQ(steps.last().at(0).toInt(), 3);
    EXPECT_EQ(footer.currentStep(), 3);
}

TEST_F(Footer, DropsEveryClickWhileUploading)
{
    FooterPanel footer;
    footer.setCurrentStep(4);
    footer.show();
    QSignalSpy steps(&footer, &FooterPanel::stepClick);
    QSignalSpy exports(&footer, &FooterPanel::exportClick);
    // Both buttons' clicks are dropped, so no signal fires and the step stays at 4.
    isUploading = true;
    QTest::mouseClick(footer.nextButton(), Qt::LeftButton);
    QTest::mouseClick(footer.prevButton(), Qt::LeftButton);
    EXPECT_EQ(steps.count(), 0);
    EXPECT_EQ(exports.count(), 0);
    EXPECT_EQ(footer.currentStep(), 4);
}
