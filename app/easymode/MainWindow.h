#pragma once

#include <QMenu>
#include <QPointer>
#include <QStackedLayout>

#include "easymode/FooterPanel.h"
#include "easymode/MMusicPanel.h"
#include "easymode/MNavToolBar.h"
#include "easymode/MPreviewPanel.h"
#include "easymode/MThemePanel.h"
#include "export/MSavePanel.h"
#include "shell/MBaseFrame.h"
#include "shell/MPanel.h"
#include "shell/MTitleBar.h"

class QPushButton;

/// The easy-mode wizard: five steps from pictures to a slideshow (0 import, 1 theme,
/// 2 music, 3 preview titles, 4 save and share), a step bar, a footer and a help menu. The
/// steps write their results into the easy-mode project record; the wizard renders nothing.
/// Opened from the start window, which gets its quit() when the user confirms closing.
class MainWindow : public MBaseFrame
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    int currentStep() const { return m_step; }
    QWidget* currentPage() const { return m_currentPage; }
    MNavToolBar* stepBar() const { return m_stepBar; }
    MThemePanel* themePage() const { return m_themePage; }
    MMusicPanel* musicPage() const { return m_musicPage; }
    MPreviewPanel* previewPage() const { return m_previewPage; }
    MSavePanel* savePage() const { return m_savePage; }
    QStackedLayout* pageStack() const { return m_pageStack; }
    QPushButton* helpButton() const { return m_helpButton; }
    QMenu* helpMenu() const { return m_helpMenu; }

public slots:
    void setStep(int step);
    void btnStepClick(int step);
    void itemAdded();
    void itemEmpty();
    void toolHelClick();
    void timerMethod();
    void messageLoop();
    void menuItemOnlineHelp(bool flag);
    void menuItemContact(bool flag);
    void menuItemOpenFolder(bool flag);
    void menuItemSendLog(bool flag);
    void menuItemSetting(bool flag);
    void menuItemUpdate(bool flag);
    void menuItemAbout(bool flag);
    void menuItemExit(bool flag);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildHelpMenu();
    void leaveCurrentPage();
    void showPage(QWidget* page);

    QPointer<MPanel> m_contentPanel;
    QPointer<MTitleBar> m_titleBar;
    QPointer<MPanel> m_toolBar;
    QPushButton* m_helpButton = nullptr;
    QPointer<QMenu> m_helpMenu;
    QPointer<MNavToolBar> m_stepBar;
    QPointer<MPanel> m_centerPanel;
    QWidget* m_currentPage = nullptr;
    QPointer<MThemePanel> m_themePage;
    QPointer<MMusicPanel> m_musicPage;
    QPointer<MPreviewPanel> m_previewPage;
    QPointer<MSavePanel> m_savePage;
    QPointer<QStackedLayout> m_pageStack;
    int m_step = -1;
};

/// The footer of the one wizard; a later wizard replaces it. Null once that wizard is gone.
extern QPointer<FooterPanel> wizardFooter;
