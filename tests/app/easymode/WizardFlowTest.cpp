/*
 * Drives the easy-mode wizard end to end with clicks, on top of WizardTest, which records message
 * boxes and answers file dialogs from filesAnswer, folderAnswer and boxAnswer. WizardFlow
 * registers a factory so the start window's easy-mode tile creates a MainWindow. Its helpers read
 * the wizard's state: which of the five step buttons are enabled, which page the stack shows, and
 * Next on the global footer. The first test walks import, theme, music, preview and save in order,
 * then navigation during an upload and the close question. The others cover the remembered theme
 * and the help menu, whose address openings UrlCatcher takes in place of the desktop.
 */
#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>

#include "WizardFixture.h"
#include "easymode/FooterPanel.h"
#include "easymode/ImportImagButton.h"
#include "easymode/ImportImgPanel.h"
#include "easymode/MMusicPanel.h"
#include "easymode/MNavToolBar.h"
#include "easymode/MPreviewPanel.h"
#include "easymode/MThemePanel.h"
#include "easymode/MainWindow.h"
#include "export/MSavePanel.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MResourcePanel.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MStartWnd.h"

namespace {

// Takes the addresses the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every address handed to open, in call order.
    QStringList urls;
public slots:
    // QDesktopServices::setUrlHandler calls this by its slot name "open", so the name and the
    // slots section must stay as they are.
    void open(const QUrl& url) { urls << url.toString(); }
};

// The wizard as a user meets it: opened from the start window, driven by clicks.
class WizardFlow : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // Lets the start window's easy-mode tile build the wizard that the test then finds among
        // the top-level widgets.
        MStartWnd::setModeWindowFactory(MStartWnd::EasyMode, [] { return new MainWindow; });
    }

    static MainWindow* openWizard(MStartWnd& start)
    {
        // Returns the first visible MainWindow among the top-level widgets, or nullptr if the
        // click opened none.
        QTest::mouseClick(start.modeTile(MStartWnd::EasyMode), Qt::LeftButton, {}, QPoint(20, 20));
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* wizard = qobject_cast<MainWindow*>(widget); wizard && wizard->isVisible())
                return wizard;
        }
        return nullptr;
    }

    static QList<bool> enabledSteps(MainWindow* wizard)
    {
        QList<bool> enabled;
        // Steps 0 to 4 are import, theme, music, preview and save, the order the first test walks.
        for (int step = 0; step < 5; ++step)
            enabled << wizard->stepBar()->stepButton(step)->isEnabled();
        return enabled;
    }

    static QWidget* visiblePage(MainWindow* wizard) { return wizard->pageStack()->currentWidget(); }

    static void clickNext() { QTest::mouseClick(wizardFooter->nextButton(), Qt::LeftButton); }
};

} // namespace

TEST_F(WizardFlow, LeadsFromPicturesThroughThemeMusicAndTitlesToTheExportRequest)
{
    // A theme with music and one opening and one closing line.
    MThemeTemplate* theme = installedTheme(QStringLiteral("42"), QStringLiteral("theme.wav"));
    // The tone is written where the theme's audioFile points below its folder, so the music step
    // can find it.
    ASSERT_TRUE(MediaFixtures::makeTone(theme->folder + theme->audioFile, MediaFixtures::ToneSpec{}));
    // The title and end A lines stay at 1 from installedTheme. Only the first opening and closing
    // lines should therefore show, and the stored titles keep empty second lines.
    theme->txtTitleB = 0;
    theme->txtEndB = 0;

    MStartWnd start;
    start.show();
    QPointer<MainWindow> wizard = openWizard(start);
    ASSERT_TRUE(wizard);
    EXPECT_FALSE(start.isVisible());

    // At start: the import step, nothing to go on with, a fixed window.
    EXPECT_EQ(wizard->size(), QSize(1300, 700));
    // A minimum equal to the maximum keeps the window from being resized.
    EXPECT_EQ(wizard->minimumSize(), wizard->maximumSize());
    EXPECT_EQ(wizard->windowTitle(), g_config.appName);
    EXPECT_EQ(wizard->currentStep(), 0);
    EXPECT_EQ(visiblePage(wizard), wizardImportPanel.data());
    EXPECT_FALSE(wizardFooter->prevButton()->isEnabled());
    EXPECT_FALSE(wizardFooter->nextButton()->isEnabled());
    EXPECT_EQ(enabledSteps(wizard), (QList<bool>{true, false, false, false, false}));

    // Pictures through the import dialog, then a folder through the import menu.
    filesAnswer = QStringList{picture("chosen/one.png")};
    // The fixture answers the import dialog with filesAnswer joined by newlines, here a single
    // path.
    QTest::mouseClick(wizardImportPanel->startButton(), Qt::LeftButton);
    EXPECT_TRUE(wizardFooter->nextButton()->isEnabled());
    EXPECT_EQ(enabledSteps(wizard), (QList<bool>{true, true, false, false, false}));
    for (const char* name : {"a.JPG", "b.png", "c.jpeg", "sub/e.png"})
        picture(QStringLiteral("folder/") + name);
    // The folder holds a.JPG, b.png, c.jpeg, d.gif and sub/e.png. Only a.JPG and b.png are
    // expected to join one.png, giving the three tiles awaited below.
    QFile::copy(folder.filePath("folder/b.png"), folder.filePath("folder/d.gif"));
    folderAnswer = folder.filePath("folder");
    wizardImportPanel->importButton()->folderAction()->trigger();
    MListView* pictures = wizardImportPanel->listView();
    ASSERT_TRUE(waitUntil([&] { return pictures->getItems(false)->size() == 3; }));
    QStringList names;
    for (MListViewItem* tile : *pictures->getItems(false))
        names << QFileInfo(tile->itemData->getFilePath()).fileName();
    EXPECT_EQ(names, QStringList({"one.png", "a.JPG", "b.png"}));

    // The current import step clicked again asks for more pictures.
    filesAnswer.clear();
    dialogs.clear();
    // Clicking the current import step again opens the import dialog. With filesAnswer empty,
    // nothing more is added.
    QTest::mouseClick(wizard->stepBar()->stepButton(0), Qt::LeftButton);
    EXPECT_EQ(dialogs, QStringList{"Import Media Files"});

    // The theme step: "Next" without a theme is refused there.
    clickNext();
    ASSERT_EQ(wizard->currentStep(), 1);
    MThemePanel* themes = wizard->themePage();
    ASSERT_TRUE(themes);
    EXPECT_EQ(visiblePage(wizard), themes);
    clickNext();
    // Boxes are recorded as "title / text".
    EXPECT_EQ(boxes, QStringList{"No Theme / Please select a theme."});
    EXPECT_EQ(wizard->currentStep(), 1);
    EXPECT_EQ(wizardFooter->currentStep(), 1);
    EXPECT_EQ(visiblePage(wizard), themes);

    // Choosing the theme's tile makes it the project's theme and opens the later steps.
    ASSERT_TRUE(waitUntil([&] { return themes->listView()->getItems(false)->size() == 1; }));
    MListViewItem* tile = themes->listView()->getItems(false)->first();
    // Waits until the tile is shown, so the click reaches a visible widget.
    ASSERT_TRUE(waitUntil([&] { return tile->isVisible(); }));
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_TRUE(waitUntil([] { return easyModeXml->theme != nullptr; }));
    EXPECT_EQ(easyModeXml->theme, theme);
    EXPECT_EQ(g_config.lastTemplateId, "42");
    // Choosing a theme enables every later step, including save.
    EXPECT_EQ(enabledSteps(wizard), (QList<bool>{true, true, true, true, true}));

    // Music: the theme's music is put into the library.
    clickNext();
    ASSERT_EQ(wizard->currentStep(), 2);
    EXPECT_EQ(visiblePage(wizard), wizard->musicPage());
    MListView* music = wizard->musicPage()->resourcePanel()->getListView(ResTypeMusic);
    // The library path is compared in native separator form.
    const QString themeMusic = QDir::toNativeSeparators(theme->folder + theme->audioFile);
    EXPECT_TRUE(waitUntil([&] {
        for (MListViewItem* musicTile : *music->getItems(false)) {
            if (musicTile->itemData->getFilePath() == themeMusic)
                return true;
        }
        return false;
    }));

    // Preview: the lines the theme has.
    clickNext();
    ASSERT_EQ(wizard->currentStep(), 3);
    MPreviewPanel* preview = wizard->previewPage();
    EXPECT_TRUE(preview->openingLine1()->isVisible());
    EXPECT_FALSE(preview->openingLine2()->isVisible());
    EXPECT_TRUE(preview->closingLine1()->isVisible());
    EXPECT_FALSE(preview->closingLine2()->isVisible());
    preview->openingLine1()->setText(QStringLiteral("Our summer"));

    // Saving: the titles are stored on the way; the last button follows the target.
    clickNext();
    ASSERT_EQ(wizard->currentStep(), 4);
    EXPECT_EQ(visiblePage(wizard), wizard->savePage());
    QStringList stored;
    for (const MTextItem* item : *easyModeXml->textItems)
        stored << item->content;
    // Four titles are stored: the typed opening, an empty second opening, "The End" as the
    // untouched closing line, and an empty second closing line.
    EXPECT_EQ(stored, QStringList({"Our summer", "", "The End", ""}));
    EXPECT_FALSE(easyModeXml->keepOrigalSound);
    EXPECT_EQ(wizardFooter->nextButton()->text(), "Export");
    QTest::mouseClick(wizard->savePage()->youTubeButton(), Qt::LeftButton);
    EXPECT_EQ(wizardFooter->nextButton()->text(), "Upload");
    QTest::mouseClick(wizard->savePage()->deviceButton(), Qt::LeftButton);
    EXPECT_EQ(wizardFooter->nextButton()->text(), "Export");

    // While an upload runs nothing moves; afterwards the last "Next" asks for the export once.
    QSignalSpy exports(wizardFooter, &FooterPanel::exportClick);
    // While isUploading holds, Next, Previous and every step button are expected to do nothing.
    isUploading = true;
    clickNext();
    QTest::mouseClick(wizardFooter->prevButton(), Qt::LeftButton);
    for (int step = 0; step < 5; ++step)
        QTest::mouseClick(wizard->stepBar()->stepButton(step), Qt::LeftButton);
    EXPECT_EQ(wizard->currentStep(), 4);
    EXPECT_EQ(exports.count(), 0);
    isUploading = false;
    clickNext();
    // Only the click after the upload ends emits exportClick, and the step stays at save.
    EXPECT_EQ(exports.count(), 1);
    EXPECT_EQ(wizard->currentStep(), 4);

    // Back to the theme step: the same page as before.
    QTest::mouseClick(wizard->stepBar()->stepButton(1), Qt::LeftButton);
    EXPECT_EQ(wizard->currentStep(), 1);
    // Returning to the theme step shows the same panel object rather than a new one.
    EXPECT_EQ(wizard->themePage(), themes);

    // Closing asks first; No keeps the wizard, Yes hands back to the start window.
    QSignalSpy quits(wizard.data(), &MBaseFrame::quit);
    boxes.clear();
    // -1 answers No to the close question.
    boxAnswer = -1;
    wizard->close();
    EXPECT_EQ(boxes, QStringList{"Close / Are you sure want to quit easy mode?"});
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentStep(), 1);
    EXPECT_EQ(quits.count(), 0);
    boxAnswer = 1;
    wizard->close();
    EXPECT_EQ(quits.count(), 1);
    EXPECT_TRUE(start.isVisible());
    // The QPointer turns null once the window object is destroyed, which may happen after close
    // returns, so the test waits for it.
    EXPECT_TRUE(waitUntil([&] { return wizard.isNull(); }));
}

TEST_F(WizardFlow, TheRememberedThemeIsChosenWhenTheThemeStepOpens)
{
    installedTheme(QStringLiteral("1"));
    MThemeTemplate* remembered = installedTheme(QStringLiteral("2"));
    g_config.lastTemplateId = QStringLiteral("2");
    // The wizard is built directly, without the start window.
    MainWindow wizard;
    wizard.show();
    filesAnswer = QStringList{picture("one.png")};
    wizardImportPanel->importImgesClick();
    clickNext();
    ASSERT_TRUE(waitUntil([] { return easyModeXml->theme != nullptr; }));
    EXPECT_EQ(easyModeXml->theme, remembered);
    // themeFolder is the folder of the theme's main file with a trailing slash.
    EXPECT_EQ(easyModeXml->themeFolder, QFileInfo(remembered->filePath).path() + "/");
    EXPECT_TRUE(wizard.stepBar()->stepButton(4)->isEnabled());
    boxAnswer = 1;
}

TEST_F(WizardFlow, TheHelpMenuOpensTheHelpAddressTwiceOverAndItsExitAsksFirst)
{
    MainWindow wizard;
    wizard.show();
    EXPECT_EQ(wizard.helpButton()->objectName(), "toolbtnSetting");
    QStringList texts;
    // Separators are written as "-" so the whole menu layout compares as one list.
    for (QAction* action : wizard.helpMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, QStringList({"&Online Help", "&Contact Service", "&Open Log Folder", "&Send Log...", "-",
                                  "&Settings", "&Check for Updates", "-", "&About us", "&Exit"}));

    QTest::mouseClick(wizard.helpButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return wizard.helpMenu()->isVisible(); }));
    wizard.helpMenu()->hide();

    UrlCatcher catcher;
    // Routes https openings to the catcher instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // The spaces around the address must be trimmed before it is opened, as the expected list
    // shows.
    g_config.helpUrl = QStringLiteral("  https://help.example/easy  ");
    const QList<QAction*> actions = wizard.helpMenu()->actions();
    // Online Help, Contact Service and Check for Updates are triggered. Exactly two openings of
    // the trimmed address and no box are expected.
    actions[0]->trigger();
    actions[1]->trigger();
    actions[6]->trigger();
    // Unregistered before the catcher goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, QStringList({"https://help.example/easy", "https://help.example/easy"}));
    EXPECT_TRUE(boxes.isEmpty());

    boxAnswer = -1;
    // Exit asks first, and No keeps the wizard open.
    actions[9]->trigger();
    EXPECT_EQ(boxes, QStringList{"Close / Are you sure want to quit easy mode?"});
    EXPECT_TRUE(wizard.isVisible());
}

#include "WizardFlowTest.moc"
