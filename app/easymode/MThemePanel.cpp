/*
 * This is the theme step page: a list of theme tiles beside a column holding a notice and a web
 * view for sample pages. loadThemeItems fills the list asynchronously. When loading ends,
 * selectRememberedTheme reselects the tile whose id matches g_config.lastTemplateId. A queued
 * selection either makes an installed theme the project's theme in easyModeXml or offers the
 * download menu. A download runs an MThemeInstallThread kept in m_installs. Its queued finished
 * joins and deletes the thread, then calls downloadFinished, which installs the package and
 * refreshes the tile and the notice.
 */
#include "easymode/MThemePanel.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <algorithm>

#include "easymode/MThemeInstallThread.h"
#include "easymode/ScaledPixels.h"
#include "easymode/ThemeCatalogue.h"
#include "easymode/ThemePackageInstaller.h"
#include "export/WebAxWidget.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MMedialXml.h"
#include "project/MThemeTemplate.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"

MThemePanel::MThemePanel(QWidget* parent)
    : MBaseWidget(parent)
{
    setObjectName(QStringLiteral("themePanel"));
    QBoxLayout* layout = getLayout(Qt::Vertical);

    auto* header = new MPanel(Qt::Horizontal, this);
    auto* title = new QLabel(tr("Step 2: SELECT A THEME"), header);
    title->setObjectName(QStringLiteral("lbImport"));
    title->setFixedSize(scaledPixels(250), scaledPixels(60));
    title->setAlignment(Qt::AlignCenter);
    header->addStretch(1);
    header->addWidget(title);
    header->addStretch(1);

    auto* body = new MPanel(Qt::Horizontal, this);
    m_leftPanel = new MPanel(Qt::Vertical, body);
    m_leftPanel->setObjectName(QStringLiteral("theme_leftPanel"));
    m_leftPanel->setFixedWidth(scaledPixels(570));
    m_rightPanel = new MPanel(Qt::Vertical, body);
    body->addSpacing(scaledPixels(20));
    body->addWidget(m_leftPanel);
    body->addWidget(m_rightPanel);
    body->addSpacing(20);

    m_listView = new MListView(ItemTypeVideo, m_leftPanel);
    m_listView->setScrollBarPolicies(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
    m_listView->itemWidth = scaledPixels(155);
    m_listView->itemHeight = scaledPixels(135);
    m_listView->spaceX = scaledPixels(20);
    m_listView->spaceY = scaledPixels(30);
    m_listView->bItemClosable = false;
    m_leftPanel->addSpacing(scaledPixels(20));
    m_leftPanel->addWidget(m_listView);

    m_menu = new QMenu;
    m_downloadAction = m_menu->addAction(tr("Download & Install Theme"));
    m_listView->addAction(m_downloadAction);
    // m_menuItem is a QPointer, so if the tile has gone since the menu opened, downloadTheme
    // receives null and returns.
    connect(m_downloadAction, &QAction::triggered, this, [this] { downloadTheme(m_menuItem); });

    // Narrower top and bottom margins than the sides: with 20 the 400-high view did not fit
    // the 700-high window and was cut off by the footer.
    m_rightPanel->setContentsMargins(scaledPixels(40), scaledPixels(4), scaledPixels(40), scaledPixels(4));
    m_webView = new WebAxWidget(m_rightPanel);
    m_webView->setFixedHeight(scaledPixels(400));
    // An empty page is a blank white box: the view shows once it has a sample page.
    m_webView->hide();
    m_noThemeNotice = new QLabel(m_rightPanel);
    m_noThemeNotice->setObjectName(QStringLiteral("lbNoTheme"));
    m_noThemeNotice->setWordWrap(true);
    m_noThemeNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noThemeNotice->setStyleSheet(QStringLiteral("color:rgb(223,230,234);font-size:11pt;background:transparent;"));
    m_rightPanel->addStretch(1);
    m_rightPanel->addWidget(m_noThemeNotice);
    m_rightPanel->addWidget(m_webView);
    m_rightPanel->addStretch(1);

    layout->addWidget(header);
    layout->addWidget(body);

    connect(m_listView, &MListView::itemDbClick, this, &MThemePanel::itemDbClick);
    // Queued, so themeSelect runs after the list's itemSelected emission has returned and may
    // change that tile's selection itself.
    connect(m_listView, &MListView::itemSelected, this, &MThemePanel::themeSelect, Qt::QueuedConnection);
    // The remembered theme can be reselected only once the asynchronously added tiles exist.
    connect(m_listView, &MListView::finishedLoadSign, this, &MThemePanel::selectRememberedTheme);

    loadThemeItems();
    updateNoThemeNotice();
}

MThemePanel::~MThemePanel()
{
    // Each install thread is cancelled and joined while the tiles it reports to still live.
    qDeleteAll(m_installs);
    if (m_menu)
        m_menu->deleteLater();
}

MThemeTemplate* MThemePanel::themeOf(MListViewItem* item)
{
    return item && item->itemData ? qobject_cast<MThemeTemplate*>(item->itemData->tag) : nullptr;
}

void MThemePanel::loadThemeItems()
{
    // The list takes over the records as their tiles arrive.
    auto* records = new QList<MItemData*>;
    for (MThemeTemplate* theme : qAsConst(themeTemplateList)) {
        QString picture = themeThumbnailPath(theme);
        // A theme without a thumbnail shows the DEFAULT_DOWNLOAD_IMAGE placeholder.
        if (picture.isEmpty())
            picture = DEFAULT_DOWNLOAD_IMAGE;
        // The tile's text is the "ENG" description; a theme without one gets an empty string.
        auto* record = new MItemData(picture, theme->name, theme->descriptions.value(QStringLiteral("ENG")));
        record->tag = theme;
        record->setObjectName(QStringLiteral("ThemeItem"));
        records->append(record);
    }
    m_listView->addItemsAsync(records);
    // Only the QList container is deleted; the MItemData records it pointed to are not.
    delete records;
}

void MThemePanel::updateNoThemeNotice()
{
    if (!m_noThemeNotice)
        return;
    // One installed theme is enough to hide the notice; an empty catalogue gives false here.
    const bool anyInstalled = std::any_of(themeTemplateList.cbegin(), themeTemplateList.cend(),
                                          [](const MThemeTemplate* theme) { return theme->installed; });
    if (anyInstalled) {
        m_noThemeNotice->hide();
        return;
    }
    // An empty catalogue points the user at the data folder where the catalogue belongs; a
    // non-empty one only needs an install.
    if (themeTemplateList.isEmpty()) {
        m_noThemeNotice->setText(
            tr("No theme is installed.\n\nThe themes offered here are listed in the theme catalogue "
               "\"template.ini\" in %1, which is missing or lists none. Put a theme catalogue there and "
               "open this step again, then click a theme and choose \"Download & Install Theme\".")
                .arg(QDir::toNativeSeparators(appDataDir(QString()))));
    } else {
        m_noThemeNotice->setText(tr("No theme is installed yet.\n\nClick a theme and choose \"Download & Install "
                                    "Theme\", or double-click it, to install it."));
    }
    m_noThemeNotice->show();
}

void MThemePanel::selectRememberedTheme()
{
    // Each tile with the remembered id is selected; tiles without a theme give null from themeOf
    // and are skipped.
    for (MListViewItem* tile : *m_listView->getItems(false)) {
        const MThemeTemplate* theme = themeOf(tile);
        if (theme && theme->id == g_config.lastTemplateId)
            tile->setSelected(true, true);
    }
}

void MThemePanel::themeSelect(MListViewItem* item)
{
    MThemeTemplate* theme = themeOf(item);
    if (!theme || !easyModeXml)
        return;
    // A theme that is not installed cannot become the project's theme: the selection is undone and
    // the download menu opens at the tile.
    if (!theme->installed) {
        item->setSelected(false, false);
        popupMainMenu(item);
        return;
    }
    // Selecting the current theme again does nothing while the project still has it. After
    // downloadTheme cleared easyModeXml->theme, the same id is taken up again.
    if (theme->id == g_config.lastTemplateId && easyModeXml->theme)
        return;

    g_config.lastTemplateId = theme->id;
    easyModeXml->theme = theme;
    // Example: a theme file "C:/tpl/Spring/theme.xml" gives the folder "C:/tpl/Spring/".
    easyModeXml->themeFolder = QFileInfo(theme->filePath).path() + QLatin1Char('/');
    saveConfig(QString(), true);
    easyModeXml->cleanVideoData(true);
    // MainWindow enables its step bar on this signal.
    emit themeSelectedSign();
}

void MThemePanel::popupMainMenu(MListViewItem* item)
{
    if (!item || !m_menu)
        return;
    // Hiding first closes a menu still open for another tile before it reopens here.
    m_menu->hide();
    const QPoint corner = item->mapToGlobal(QPoint(0, 0));
    // Example: a tile at global (100, 200) and 135 high opens the menu at (120, 335), just under
    // its bottom edge.
    m_menu->popup(QPoint(corner.x() + 20, corner.y() + item->height()));
    m_menuItem = item;
}

void MThemePanel::itemDbClick(MListViewItem* item)
{
    const MThemeTemplate* theme = themeOf(item);
    if (!theme)
        return;
    if (!theme->installed) {
        downloadTheme(item);
        return;
    }
    // The web view stays hidden until an installed theme's sample page is shown in it.
    if (m_webView) {
        m_webView->show();
        m_webView->Navigate(theme->sampleUrl);
    }
}

void MThemePanel::downloadTheme(MListViewItem* item)
{
    // A disabled tile is downloading already.
    if (!item || !item->isEnabled())
        return;
    const MThemeTemplate* theme = themeOf(item);
    // Any answer other than 1 cancels the replacement.
    if (theme && theme->installed
        && showQuestionBox(tr("Download theme"),
                           tr("The theme is installed in your system,do you want to download and replace it?"))
               != 1)
        return;

    auto* thread = new MThemeInstallThread(item);
    m_installs.append(thread);
    connect(
        thread, QOverload<bool, QString, MListViewItem*>::of(&MThemeInstallThread::finished), this,
        [this, thread](bool success, QString zipFile, MListViewItem* tile) {
            // The thread leaves m_installs before deletion, so the destructor cannot delete it a
            // second time. finished is emitted from inside run(), so wait() lets run() return
            // before delete.
            m_installs.removeAll(thread);
            thread->wait();
            delete thread;
            downloadFinished(success, zipFile, tile);
        },
        Qt::QueuedConnection);
    // A theme being replaced stops being the project's theme, and the music step refuses entry
    // until a theme is selected again.
    if (item->isSelected()) {
        if (easyModeXml)
            easyModeXml->theme = nullptr;
        item->setSelected(false, true);
    }
    // The disabled state marks the download in progress; the isEnabled check above refuses a
    // second one for this tile.
    item->setItemEnabled(false);
    thread->start();
}

void MThemePanel::downloadFinished(bool success, QString zipFile, MListViewItem* item)
{
    // The tile may have left the list during the download; then nothing is touched through its
    // pointer.
    if (!item || !m_listView || !m_listView->getItems(false)->contains(item))
        return;
    // The tile is usable again whatever the outcome.
    item->setItemEnabled(true);
    MThemeTemplate* theme = themeOf(item);
    // A failed transfer has already been logged and leaves everything as it was.
    if (!success || !theme)
        return;
    // The installer tells the user about a broken package; the old theme then stays.
    if (!ThemePackageInstaller::install(theme, zipFile))
        return;
    updateNoThemeNotice();
    const QString thumbnail = themeThumbnailPath(theme);
    // installed is checked after install, which may have changed it.
    if (theme->installed && !thumbnail.isEmpty()) {
        // The tile draws its first picture, made once: the placeholder gives way and the
        // picture is made anew, or the installed theme would keep showing "not downloaded".
        item->itemData->imageFiles.clear();
        item->thumbnailRequested = false;
        item->appendImage(thumbnail);
    }
    // The newly installed theme's tile is selected.
    item->setSelected(true, true);
}
