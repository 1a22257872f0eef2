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

const QString kHighlight = QStringLiteral("background-color:rgb(50,141,205)");
const QString kPlain = QStringLiteral("background-color:rgb(38,42,55)");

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

TEST_F(SavePanel, OpensTheRequestedTabUnlessAStoredCategoryComesEarlier)
{
    struct Case {
        int requested;
        const char* stored;
        int tab;
    };
    const Case cases[] = {
        {-1, "", 0}, {-1, "0", 0}, {-1, "3", 3}, {-1, "9", 0}, {1, "4", 1}, {1, "", 1}, {0, "2", 2},
        {0, "0", 0}, {0, "", 0}, {4, "2", 2}, {4, "", 4}, {3, "1", 1}, {3, "4", 3}, {2, "4", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested << ", stored '" << c.stored << "'");
        g_config.lastCategoryId = QString::fromLatin1(c.stored);
        MSavePanel panel(true, c.requested);
        ASSERT_NE(panel.currentPage(), nullptr);
        EXPECT_EQ(panel.currentPage()->kind(), c.tab);
        EXPECT_EQ(panel.currentOutputType(), c.tab);
        EXPECT_EQ(g_config.lastCategoryId, QString::number(c.tab));
        EXPECT_EQ(storedValue("save/lastCategoryId"), QString::number(c.tab));
        const QList<QPushButton*> tabs = tabsOf(panel);
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(tabs[type]->styleSheet(), type == c.tab ? kHighlight : kPlain) << type;
    }
}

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

TEST_F(SavePanel, NamesGoToTheFileTabsOnlyAndAnEmptyNameKeepsTheirs)
{
    MSavePanel panel(true, 0);
    panel.setName(QString());
    EXPECT_EQ(panel.page(0)->nameLine()->text(), "My Movie");
    panel.setName("Holiday");
    EXPECT_EQ(panel.page(0)->nameLine()->text(), "Holiday");
    EXPECT_EQ(panel.page(1)->nameLine()->text(), "Holiday");
}

TEST_F(SavePanel, SpreadsTheTabsOverTheShownHeight)
{
    MSavePanel panel(true, 0);
    panel.resize(1200, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 30000));
    QLayout* column = panel.formatButton()->parentWidget()->layout();
    EXPECT_EQ(column->spacing(), (panel.height() - 5 * 35) / 7);
}
