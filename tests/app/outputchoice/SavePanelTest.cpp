/*
 * Checks the save panel (MSavePanel): its five flat tab buttons in the order format, device,
 * YouTube, Facebook, Vimeo, with one output page per tab. Pages are built on first use. The panel
 * picks the opening tab from the request or from save/lastCategoryId, and forwards the name and
 * duration to its pages. The current tab is marked by its style sheet, which the tests compare
 * with the two colours below.
 */
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include "OutputChoiceFixture.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "export/PythonRuntime.h"
#include "library/MListView.h"
#include "shell/MPanel.h"

namespace {

// The style of the current tab; every other tab carries kPlain.
const QString kHighlight = QStringLiteral("background-color:rgb(50,141,205)");
const QString kPlain = QStringLiteral("background-color:rgb(38,42,55)");

// The list index equals the page kind, so tabs[i] goes with page(i).
QList<QPushButton*> tabsOf(const MSavePanel& panel)
{
    return {panel.formatButton(), panel.deviceButton(), panel.youTubeButton(), panel.facebookButton(),
            panel.vimeoButton()};
}

class SavePanel : public OutputChoiceTest {
};

} // namespace

TEST_F(SavePanel, BuildsFiveFlatTabsAndFivePagesOfTheirKinds)
{
    MSavePanel panel(true, 0);
    const QStringList texts = {"Format", "Device", "YouTube", "Facebook", "Vimeo"};
    const QList<QPushButton*> tabs = tabsOf(panel);
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(tabs[type]->text(), texts[type]);
        EXPECT_EQ(tabs[type]->objectName(), "btnSaveButton");
        EXPECT_TRUE(tabs[type]->isFlat());
        EXPECT_EQ(tabs[type]->size(), QSize(100, 35));
        ASSERT_NE(panel.page(type), nullptr);
        EXPECT_EQ(panel.page(type)->kind(), type);
        EXPECT_EQ(panel.page(type)->objectName(), "MOutputForamt");
    }
    EXPECT_EQ(panel.page(5), nullptr);
    EXPECT_EQ(panel.objectName(), "MSavePanel");
}

// Only the requested page exists at first, and without an upload page Python is not started. Each
// tab clicked later builds its page; a page built after setName still gets the name.
TEST_F(SavePanel, BuildsOnlyTheShownPageUntilAnotherTabIsChosen)
{
    g_config.lastCategoryId.clear();
    MSavePanel panel(true, 1);
    panel.setName("Holiday");
    EXPECT_EQ(panel.findChildren<MOutputFormat*>().size(), 1);
    EXPECT_EQ(panel.currentPage()->kind(), 1);
    EXPECT_FALSE(pythonRunning()) << "no upload page, no Python";

    QTest::mouseClick(panel.youTubeButton(), Qt::LeftButton);
    EXPECT_EQ(panel.findChildren<MOutputFormat*>().size(), 2);
    EXPECT_EQ(panel.currentPage(), panel.page(2));
    QTest::mouseClick(panel.formatButton(), Qt::LeftButton);
    EXPECT_EQ(panel.currentPage()->nameLine()->text(), "Holiday") << "a page built later gets the name";
    EXPECT_EQ(panel.page(1)->nameLine()->text(), "Holiday");
    EXPECT_EQ(panel.findChildren<MOutputFormat*>().size(), 3);
}

// Every pair of requested tab and stored tab is tried. Whatever tab opens is written back to
// save/lastCategoryId.
TEST_F(SavePanel, OpensTheRequestedTabWhateverWasUsedLastAndTheLastOneOnlyWhenNoneIsRequested)
{
    // Every request after every tab used before (and after none, or an unknown one, stored).
    for (const char* stored : {"", "0", "1", "2", "3", "4", "9"}) {
        for (int requested = -1; requested < 5; ++requested) {
            SCOPED_TRACE(testing::Message() << "requested " << requested << ", stored '" << stored << "'");
            const int known = QByteArray(stored).toInt();
            // A requested tab (0 to 4) always wins. With -1 the stored value is used: "" and "0"
            // give 0, "3" gives 3, and "9" is out of range and gives 0.
            const int tab = requested >= 0 ? requested : known <= 4 ? known : 0;
            g_config.lastCategoryId = QString::fromLatin1(stored);
            MSavePanel panel(true, requested);
            ASSERT_NE(panel.currentPage(), nullptr);
            EXPECT_EQ(panel.currentPage()->kind(), tab);
            EXPECT_EQ(panel.currentOutputType(), tab);
            EXPECT_EQ(g_config.lastCategoryId, QString::number(tab));
            EXPECT_EQ(storedValue("save/lastCategoryId"), QString::number(tab));
            const QList<QPushButton*> tabs = tabsOf(panel);
            for (int type = 0; type < 5; ++type)
                EXPECT_EQ(tabs[type]->styleSheet(), type == tab ? kHighlight : kPlain) << type;
        }
    }
}

// Expects a tab click to show only that page, to emit outputTypeChangeSignal once with its type,
// to emit targetChanged at least once, to store the tab and to mark only that button.
TEST_F(SavePanel, ClickingATabSelectsItsPageStoresItAndTellsTheHost)
{
    MSavePanel panel(true, 0);
    panel.resize(1200, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 30000));
    QSignalSpy types(&panel, &MSavePanel::outputTypeChangeSignal);
    QSignalSpy targets(&panel, &MSavePanel::targetChanged);

    QTest::mouseClick(panel.vimeoButton(), Qt::LeftButton);
    EXPECT_EQ(panel.currentPage(), panel.page(4));
    ASSERT_EQ(types.count(), 1);
    EXPECT_EQ(types.first().first().value<OUTPUTTYPE>(), OUTPUT_VIMEO);
    EXPECT_GE(targets.count(), 1);
    EXPECT_EQ(storedValue("save/lastCategoryId"), "4");
    EXPECT_TRUE(panel.page(4)->isVisible());
    EXPECT_FALSE(panel.page(0)->isVisible());
    int highlighted = 0;
    for (QPushButton* tab : tabsOf(panel))
        highlighted += tab->styleSheet() == kHighlight;
    EXPECT_EQ(highlighted, 1);
}

// The duration set on the panel goes to the page already shown. Another page gets it only when its
// tab is chosen; until then the device page still holds 0.
TEST_F(SavePanel, ATabChosenAfterTheDurationShowsIt)
{
    g_config.lastCategoryId.clear();
    MSavePanel panel(true, 0);
    panel.setDuration(90000);
    EXPECT_EQ(panel.currentPage()->currentDuration(), 90000);
    EXPECT_EQ(panel.page(1)->currentDuration(), 0);
    QTest::mouseClick(panel.deviceButton(), Qt::LeftButton);
    EXPECT_EQ(panel.page(1)->currentDuration(), 90000);
    EXPECT_EQ(panel.page(1)->durationLabel()->text(), "00:01:30");
    QTest::mouseClick(panel.youTubeButton(), Qt::LeftButton);
    EXPECT_EQ(panel.page(2)->currentDuration(), 90000);
}

// An empty name leaves the default "My Movie" in place. A real name goes to the format and device
// pages.
TEST_F(SavePanel, NamesGoToTheFileTabsOnlyAndAnEmptyNameKeepsTheirs)
{
    MSavePanel panel(true, 0);
    panel.setName(QString());
    EXPECT_EQ(panel.page(0)->nameLine()->text(), "My Movie");
    panel.setName("Holiday");
    EXPECT_EQ(panel.page(0)->nameLine()->text(), "Holiday");
    EXPECT_EQ(panel.page(1)->nameLine()->text(), "Holiday");
}

// Expects the five 35-pixel tabs to share the free height in seven equal gaps. At a height of 560
// that is (560 − 175) ÷ 7 = 55.
TEST_F(SavePanel, SpreadsTheTabsOverTheShownHeight)
{
    MSavePanel panel(true, 0);
    panel.resize(1200, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 30000));
    QLayout* column = panel.formatButton()->parentWidget()->layout();
    EXPECT_EQ(column->spacing(), (panel.height() - 5 * 35) / 7);
}
