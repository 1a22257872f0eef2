#pragma once

#include <QAction>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>

#include "export/WebAxWidget.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/MBaseWidget.h"
#include "shell/MPanel.h"

class MThemeInstallThread;
class MThemeTemplate;

/// The wizard's theme step: one tile per theme of the catalogue beside a web view for the
/// themes' sample pages. Selecting an installed theme makes it the project's theme (and the
/// one remembered for next time); a theme that is not installed offers its download, which
/// installs the package into the templates folder. While no theme is installed, a notice in
/// place of the sample pages says so and how to get one.
class MThemePanel : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MThemePanel(QWidget* parent = nullptr);
    ~MThemePanel() override;

    /// One tile per theme of the catalogue, added in the background.
    void loadThemeItems();
    /// Asks before replacing an installed theme, then downloads the tile's theme package.
    void downloadTheme(MListViewItem* item);

    MListView* listView() const { return m_listView; }
    WebAxWidget* webView() const { return m_webView; }
    /// The notice shown while no theme is installed.
    QLabel* noThemeNotice() const { return m_noThemeNotice; }
    QMenu* menu() const { return m_menu; }
    QAction* downloadAction() const { return m_downloadAction; }
    /// The tile the download menu was opened for last.
    MListViewItem* menuItem() const { return m_menuItem; }
    /// The theme a tile shows; null for a tile of something else.
    static MThemeTemplate* themeOf(MListViewItem* item);

signals:
    void themeSelectedSign();

public slots:
    void itemDbClick(MListViewItem* item);
    void themeSelect(MListViewItem* item);
    void popupMainMenu(MListViewItem* item);
    void downloadFinished(bool success, QString zipFile, MListViewItem* item);

private:
    void selectRememberedTheme();
    /// Shows the notice while no theme of the catalogue is installed, with the way to one.
    void updateNoThemeNotice();

    QPointer<MPanel> m_leftPanel;
    QPointer<MPanel> m_rightPanel;
    QPointer<MListView> m_listView;
    QPointer<WebAxWidget> m_webView;
    QPointer<QLabel> m_noThemeNotice;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_downloadAction;
    QPointer<MListViewItem> m_menuItem;
    QList<MThemeInstallThread*> m_installs;
};
