/*
 * This is the easy-mode main window: a fixed-size frame with a title bar, a toolbar with a help
 * button, a step bar, a stack of step pages and a footer. Steps 0 to 4 show the import, theme,
 * music, preview and save pages. setStep is the single entry for the step bar and the footer. It
 * first lets the current page finish through leaveCurrentPage, creates the theme page on first
 * visit and refuses the music step while the project has no theme. The footer and import page live
 * in the globals wizardFooter and wizardImportPanel, and every use checks them for null.
 */
#include "easymode/MainWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "easymode/FooterPanel.h"
#include "easymode/ImportImagButton.h"
#include "easymode/ImportImgPanel.h"
#include "easymode/MMusicPanel.h"
#include "easymode/MNavToolBar.h"
#include "easymode/MPreviewPanel.h"
#include "easymode/MThemePanel.h"
#include "easymode/ScaledPixels.h"
#include "export/MSavePanel.h"
#include "export/WebAxWidget.h"
#include "library/MListViewItem.h"
#include "library/MListView.h"
#include "library/MMusicContorl.h"
#include "library/MResourcePanel.h"
#include "shell/MImageButton.h"
#include "project/MMedialXml.h"
#include "shell/MAbout.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MSettingDlg.h"
#include "shell/MTitleBar.h"
#include "shell/MessageBoxShortcuts.h"

// A QPointer, so it reads null once the footer is destroyed.
QPointer<FooterPanel> wizardFooter;

namespace {

// One usage ping of the easy mode, a minute after it opened.
constexpr int kUsagePingDelayMs = 60000;

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : MBaseFrame(true, parent)
{
    const QSize size(scaledPixels(1300), scaledPixels(700));
    setFixedSize(size);
    resize(size);
    loadStyleSheet(this, QStringLiteral(":/qss/main.qss"));
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(g_config.appName);

    m_titleBar = createTitleBar(QStringLiteral("SimpleMainIcon"), true, false, true);
    m_titleBar->setTitle(windowTitle());
    m_contentPanel = getContentPanel(Qt::Vertical);
    m_contentPanel->setContentsMargins(1, 0, 1, 0);

    m_toolBar = new MPanel(Qt::Horizontal, m_contentPanel);
    m_toolBar->setFixedHeight(scaledPixels(30));
    m_toolBar->setAcceptDrops(false);
    m_toolBar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolBar->setContentsMargins(0, scaledPixels(1), scaledPixels(5), scaledPixels(1));
    m_helpButton = new QPushButton(m_toolBar);
    m_helpButton->setFlat(true);
    m_helpButton->setFixedSize(scaledPixels(18), scaledPixels(18));
    m_helpButton->setObjectName(QStringLiteral("toolbtnSetting"));
    m_toolBar->addStretch(1);
    m_toolBar->addSpacing(scaledPixels(40));
    m_toolBar->addWidget(m_helpButton);
    m_toolBar->addSpacing(scaledPixels(20));

    m_stepBar = new MNavToolBar(0, scaledPixels(100), m_contentPanel);
    m_stepBar->setObjectName(QStringLiteral("navcontrolPanel"));
    // The steps stay disabled until the import page reports an item or a theme is selected.
    m_stepBar->setStepsEnabled(false);

    wizardFooter = new FooterPanel(m_contentPanel);
    wizardFooter->setFixedHeight(scaledPixels(60));
    wizardFooter->setObjectName(QStringLiteral("footerPanel"));
    FooterPanel* footer = wizardFooter;

    buildHelpMenu();

    m_centerPanel = new MPanel(Qt::Vertical, m_contentPanel);
    m_centerPanel->setObjectName(QStringLiteral("centerPanel"));
    // Stack positions need not match step numbers, since showPage picks pages with
    // setCurrentWidget; the theme page is appended later.
    m_pageStack = new QStackedLayout;
    m_pageStack->setContentsMargins(0, 0, 0, 0);
    wizardImportPanel = new ImportImgPanel(m_centerPanel);
    ImportImgPanel* importPage = wizardImportPanel;
    m_musicPage = new MMusicPanel(m_centerPanel);
    m_previewPage = new MPreviewPanel(m_centerPanel);
    m_savePage = new MSavePanel(true, -1, this);
    m_pageStack->addWidget(importPage);
    m_pageStack->addWidget(m_musicPage);
    m_pageStack->addWidget(m_previewPage);
    m_pageStack->addWidget(m_savePage);
    m_centerPanel->addStackedLayout(m_pageStack);

    m_contentPanel->addWidget(m_titleBar);
    m_contentPanel->addWidget(m_toolBar);
    m_contentPanel->addWidget(m_stepBar);
    m_contentPanel->addWidget(m_centerPanel);
    m_contentPanel->addWidget(footer);

    connect(importPage, &ImportImgPanel::itemAddedSignal, this, &MainWindow::itemAdded);
    connect(importPage, &ImportImgPanel::itemEmptySignal, this, &MainWindow::itemEmpty);
    connect(footer, &FooterPanel::stepClick, this, &MainWindow::btnStepClick);
    // YouTube, Facebook and Vimeo upload the video; the format and device targets export it.
    connect(m_savePage, &MSavePanel::outputTypeChangeSignal, footer,
            [footer](OUTPUTTYPE type) { footer->setUploadText(unsigned(type) > 1u); });
    connect(m_helpButton, &QPushButton::clicked, this, &MainWindow::toolHelClick);
    connect(m_stepBar, &MNavToolBar::navBtnClick, this, &MainWindow::setStep);

    setStep(0);
    // The wizard starts as if no item was imported: steps and Next stay off until itemAddedSignal.
    itemEmpty();
    // With this as context, the ping is dropped if the window is destroyed within the minute.
    QTimer::singleShot(kUsagePingDelayMs, this, &MainWindow::timerMethod);
}

MainWindow::~MainWindow()
{
    if (m_contentPanel)
        m_contentPanel->deleteLater();
    if (m_helpMenu)
        m_helpMenu->deleteLater();
}

void MainWindow::buildHelpMenu()
{
    m_helpMenu = new QMenu;
    // Each menu entry is connected to a MainWindow slot taking QAction's checked flag.
    const auto add = [this](const QString& text, void (MainWindow::*slot)(bool)) {
        QAction* action = m_helpMenu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("&Online Help"), &MainWindow::menuItemOnlineHelp);
    add(tr("&Contact Service"), &MainWindow::menuItemContact);
    add(tr("&Open Log Folder"), &MainWindow::menuItemOpenFolder);
    add(tr("&Send Log..."), &MainWindow::menuItemSendLog);
    m_helpMenu->addSeparator();
    add(tr("&Settings"), &MainWindow::menuItemSetting);
    add(tr("&Check for Updates"), &MainWindow::menuItemUpdate);
    m_helpMenu->addSeparator();
    add(tr("&About us"), &MainWindow::menuItemAbout);
    add(tr("&Exit"), &MainWindow::menuItemExit);
}

// Leaving the music page stops its playback; leaving the preview page stores the titles into the
// project record.
void MainWindow::leaveCurrentPage()
{
    if (!m_currentPage)
        return;
    if (m_musicPage && m_currentPage == m_musicPage)
        m_musicPage->stopMusic();
    else if (m_previewPage && m_currentPage == m_previewPage)
        m_previewPage->storeTitles();
}

void MainWindow::showPage(QWidget* page)
{
    m_currentPage = page;
    if (m_pageStack && page)
        m_pageStack->setCurrentWidget(page);
}

void MainWindow::setStep(int step)
{
    // Choosing the current step changes no page.
    if (step == m_step) {
        // Clicking the import step again imports more pictures.
        if (step == 0 && wizardImportPanel)
            wizardImportPanel->importImgesClick();
        return;
    }
    // The footer is moved to the new step before the switch; a refused music step sets it back to
    // the theme step.
    leaveCurrentPage();
    if (wizardFooter)
        wizardFooter->setCurrentStep(step);

    switch (step) {
    case 0:
        showPage(wizardImportPanel);
        break;
    case 1:
        if (!m_themePage) {
            m_themePage = new MThemePanel(m_centerPanel);
            // The page is the context object, so this connection ends with the page.
            connect(m_themePage, &MThemePanel::themeSelectedSign, m_themePage, [this] {
                if (m_stepBar)
                    m_stepBar->setStepsEnabled(true);
            });
            m_pageStack->addWidget(m_themePage);
        }
        showPage(m_themePage);
        break;
    case 2:
        // The music step needs a project theme; when refused, m_step, the step bar and the shown
        // page stay as they were.
        if (!easyModeXml || !easyModeXml->theme) {
            showInfoBox(tr("No Theme"), tr("Please select a theme."));
            if (wizardFooter)
                wizardFooter->setCurrentStep(1);
            return;
        }
        showPage(m_musicPage);
        if (m_musicPage)
            m_musicPage->addThemeMusic();
        break;
    case 3:
        showPage(m_previewPage);
        if (m_previewPage) {
            // The titles are laid out after the current theme before the page's onShow signal is
            // emitted with 0, 0.
            m_previewPage->showThemeTitles();
            emit m_previewPage->onShow(0, 0);
        }
        break;
    case 4:
        showPage(m_savePage);
        break;
    default:
        break;
    }
    if (m_stepBar)
        m_stepBar->setCurrentStep(step);
    // Reached only when the page changed, so the early returns leave m_step untouched.
    m_step = step;
}

void MainWindow::btnStepClick(int step)
{
    setStep(step);
}

void MainWindow::itemAdded()
{
    if (m_stepBar)
        m_stepBar->setStepsEnabled(true);
    if (wizardFooter)
        wizardFooter->setNextEnabled(true);
}

void MainWindow::itemEmpty()
{
    if (m_stepBar)
        m_stepBar->setStepsEnabled(false);
    if (wizardFooter)
        wizardFooter->setNextEnabled(false);
}

void MainWindow::toolHelClick()
{
    const QPoint corner = m_helpButton->mapToGlobal(QPoint(0, 0));
    // Example: a button at global (1200, 40) opens the menu at (1195, 65), below the button.
    m_helpMenu->popup(QPoint(corner.x() - 5, corner.y() + 25));
}

void MainWindow::timerMethod()
{
    traceAction(QStringLiteral("EasyMode"));
}

void MainWindow::messageLoop()
{
    QElapsedTimer timer;
    timer.start();
    // The caller is blocked for about half a second while pending events keep being handled.
    while (timer.elapsed() < 500)
        QApplication::processEvents();
}

void MainWindow::menuItemOnlineHelp(bool)
{
    openHelpPage(tr("Online Help"));
}

void MainWindow::menuItemContact(bool)
{
    openHelpPage(tr("Contact Service"));
}

void MainWindow::menuItemOpenFolder(bool)
{
    // The log folder is "logs" under the writable application data location.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/");
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void MainWindow::menuItemSendLog(bool)
{
    sendLogFile();
}

void MainWindow::menuItemSetting(bool)
{
    // The QPointer turns null if the dialog is destroyed during exec(), so deleteLater is called
    // only on a living dialog.
    QPointer<MSettingDlg> dialog = new MSettingDlg(nullptr);
    dialog->setObjectName(QStringLiteral("MSettingDlg"));
    dialog->exec();
    if (dialog)
        dialog->deleteLater();
}

void MainWindow::menuItemUpdate(bool)
{
    // The easy mode offers no update of its own; the editor's menu has the check.
}

void MainWindow::menuItemAbout(bool)
{
    QPointer<MAbout> about = new MAbout(nullptr);
    about->exec();
    if (about)
        about->deleteLater();
}

void MainWindow::menuItemExit(bool)
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // The frame's own close handling is skipped on purpose: the easy mode reports no exit.
    if (showQuestionBox(tr("Close"), tr("Are you sure want to quit easy mode?")) == 1) {
        e->accept();
        // quit is emitted only when the user confirms; a refusal ignores the event and keeps the
        // window open.
        emit quit();
    } else {
        e->ignore();
    }
}
