/*
 * Builds the library's resource panel from a category column and a page stack, each holding one
 * entry per resource type: media, music, caption, transition, filter, overlay and element.
 * setResType and showPage switch both stacks together and keep m_currentList on the shown page's
 * list. Bar buttons and menu actions all go to applyMenuClickSlot, which tells them apart by
 * sender(). From there it checks a selection and emits cloned records to the timeline, starts a
 * download, previews, or emits the transition signals. Music lookups compare files by a path
 * identity. The destructor waits for the music and sample probes before freeing their records.
 */
#include "library/MResourcePanel.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

#include "library/BarButton.h"
#include "library/LibraryPrompts.h"
#include "library/MDownloadThread.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MMusicContorl.h"
#include "project/MMusic.h"
#include "shell/FontFitter.h"
#include "shell/MPanel.h"
#include "shell/QBalloonTip.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

MResourcePanel::MResourcePanel(QWidget* parent)
    : MBaseWidget(parent)
    , m_prompts(std::make_unique<LibraryPrompts>())
{
    const double scale = uiScale();
    getLayout(1)->setContentsMargins(int(10 * scale), 1, 1, 1);

    m_categoryColumn = new MPanel(Qt::Horizontal, this);
    m_categoryColumn->setFixedWidth(int(150 * scale));
    m_categoryStack = new QStackedLayout;
    // showPage later calls getCategoryPanel again for one type and passes the result to
    // setCurrentWidget, so it must get back the same widget added here.
    for (ResType type : {ResTypeMedia, ResTypeMusic, ResTypeCaption, ResTypeTransition, ResTypeFilter,
                         ResTypeOverlay, ResTypeElement})
        m_categoryStack->addWidget(getCategoryPanel(type));
    m_categoryColumn->addStackedLayout(m_categoryStack);

    m_pageStack = new QStackedLayout;
    m_mediaPage = createMediaPanel();
    m_musicPage = createMusicPanel();
    m_captionPage = createTextPanel();
    m_transitionPage = createTransitionPanel();
    m_filterPage = createFilterPanel();
    m_overlayPage = createOverlayPanel();
    m_elementPage = createElementPanel();
    for (QWidget* page : {m_mediaPage, m_musicPage, m_captionPage, m_transitionPage, m_filterPage, m_overlayPage,
                          m_elementPage})
        m_pageStack->addWidget(page);

    m_mediaFilters << FILTER_ALL_SUPPORTED << FILTER_IMAGES << FILTER_VIDEOS;
    m_audioFilters << FILTER_AUDIO;
    addWidget(m_categoryColumn);
    getLayout(1)->addLayout(m_pageStack);

    m_previewAction = new QAction(tr("Preview"), this);
    m_addToTimelineAction = new QAction(tr("Add to Timeline"), this);
    // Both actions share one slot, which tells them apart through sender().
    connect(m_previewAction, SIGNAL(triggered(bool)), this, SLOT(applyMenuClickSlot()));
    connect(m_addToTimelineAction, SIGNAL(triggered(bool)), this, SLOT(applyMenuClickSlot()));
}

MResourcePanel::~MResourcePanel()
{
    // Downloads are cancelled and playback stopped before any record is freed.
    cancelDownloads();
    m_musicControl->stop(false);
    // Probes still running touch the music records: let them end, then free what was never
    // handed to the list.
    m_musicProbes.waitForFinished();
    m_sampleProbes.waitForFinished();
    // Records already handed to a list are left to it; only the unhanded ones are deleted here,
    // then every container itself.
    if (m_musicRecords && !m_musicRecordsHanded)
        qDeleteAll(*m_musicRecords);
    if (m_sampleRecords && !m_sampleRecordsHanded)
        qDeleteAll(*m_sampleRecords);
    delete m_musicRecords;
    delete m_sampleRecords;
    delete m_captionRecords;
    delete m_transitionRecords;
    delete m_filterRecords;
    delete m_overlayRecords;
    delete m_elementRecords;
}

void MResourcePanel::setPrompts(std::unique_ptr<LibraryPrompts> prompts)
{
    // Replaces the prompt helper made in the constructor; showHint uses whichever one is current,
    // so it must not be null.
    m_prompts = std::move(prompts);
}

MListView* MResourcePanel::getListView(ResType resType)
{
    switch (resType) {
    case ResTypeMedia: return m_mediaList;
    case ResTypeMusic: return m_musicList;
    case ResTypeTransition: return m_transitionList;
    case ResTypeCaption: return m_captionList;
    case ResTypeFilter: return m_filterList;
    case ResTypeOverlay: return m_overlayList;
    case ResTypeElement: return m_elementList;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

QWidget* MResourcePanel::page(ResType resType) const
{
    switch (resType) {
    case ResTypeMedia: return m_mediaPage;
    case ResTypeMusic: return m_musicPage;
    case ResTypeTransition: return m_transitionPage;
    case ResTypeCaption: return m_captionPage;
    case ResTypeFilter: return m_filterPage;
    case ResTypeOverlay: return m_overlayPage;
    case ResTypeElement: return m_elementPage;
    }
    return nullptr;
}

void MResourcePanel::setResType(ResType resType)
{
    // The balloon is hidden even when the type does not change.
    vorlin::QBalloonTip::hideTip();
    if (resType == m_resType)
        return;
    m_resType = resType;
    // Cleared here; showPage sets it again for a valid type.
    m_currentList = nullptr;
    showPage(resType);
}

// Page, category list and current list of a type; the column is hidden only where the page
// has no categories to offer.
void MResourcePanel::showPage(int type)
{
    // A type outside the range leaves the stacks and the current list as they are, but still sets
    // the column's visibility and stops playback.
    if (type >= ResTypeMedia && type <= ResTypeElement) {
        const auto resType = static_cast<ResType>(type);
        m_pageStack->setCurrentWidget(page(resType));
        m_categoryStack->setCurrentWidget(getCategoryPanel(resType));
        m_currentList = getListView(resType);
    }
    m_categoryColumn->setVisible(type != ResTypeOverlay && type != ResTypeElement);
    // Every page switch stops the music preview.
    m_musicControl->stop(false);
}

QPushButton* MResourcePanel::createBarButton(const QString& text, int width, const QString& toolTip, QWidget* parent)
{
    const double scale = uiScale();
    // Both sides are scaled, so a width of 120 at scale 1.25 gives 150x31, with int() truncating
    // 31.25.
    auto* button = new BarButton(text, QSize(int(width * scale), int(25 * scale)), parent);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

MPanel* MResourcePanel::createTopPanel(ResType resType, QWidget* parent)
{
    const double scale = uiScale();
    auto* bar = new MPanel(Qt::Horizontal, parent);
    bar->setObjectName(QStringLiteral("ResourcePanel"));
    bar->setMarginAndSpaceing(int(10 * scale), int(10 * scale));
    bar->setContentsMargins(int(10 * scale), int(1 * scale), int(10 * scale), int(1 * scale));

    // Used by the caption, filter, overlay and element bars: one apply button routed to
    // applyMenuClickSlot, then a stretch that keeps the button at the left.
    auto applyButton = [&](const QString& toolTip) {
        QPushButton* button = createBarButton(tr("Apply to Timeline"), 130, toolTip, bar);
        connect(button, SIGNAL(clicked()), this, SLOT(applyMenuClickSlot()));
        bar->addWidget(button);
        bar->addStretch(1);
        return button;
    };

    switch (resType) {
    case ResTypeMedia: {
        m_importFilesButton =
            createBarButton(tr("Import Files"), 120, tr("Import images and video clips to library."), bar);
        m_importFolderButton =
            createBarButton(tr("Import Folder"), 120, tr("Import all media files in the folder to library."), bar);
        m_mediaAddButton = createBarButton(tr("Add to Timeline"), 130, tr("Add selected files to Timeline."), bar);
        m_addAllButton = createBarButton(tr("Add all to Timeline"), 130, QString(), bar);
        // Hidden at creation, though its clicked signal still reaches applyAllVideo.
        m_addAllButton->hide();
        m_importAddTLBar = new QCheckBox(tr("Apply after import"), bar);
        m_importAddTLBar->setObjectName(QStringLiteral("ckbImportAftTL"));
        m_importAddTLBar->setFixedHeight(int(25 * scale));
        // Where the bar is short the box gives up width too, its text shrinking with it.
        m_importAddTLBar->ensurePolished();
        m_importAddTLBar->setMinimumWidth(int(25 * scale));
        // ensurePolished above lets the stylesheet's font and padding count here. The value passed
        // is the box's width apart from its text: a 140 px hint with 110 px of text leaves 30.
        FontFitter::keep(m_importAddTLBar, m_importAddTLBar->sizeHint().width()
                                               - m_importAddTLBar->fontMetrics().horizontalAdvance(m_importAddTLBar->text()));
        m_importAddTLBar->setToolTip(
            tr("Imported files will be added to Timeline automatically by default.\r\n Please uncheck this "
               "button if you want to add files manually later."));
        bar->addWidget(m_importFilesButton);
        bar->addWidget(m_importFolderButton);
        bar->addSpacing(int(20 * scale));
        bar->addWidget(m_mediaAddButton);
        bar->addWidget(m_addAllButton);
        bar->addStretch(1);
        bar->addWidget(m_importAddTLBar);
        bar->addSpacing(int(10 * scale));
        connect(m_importFilesButton, SIGNAL(clicked(bool)), this, SLOT(addFile()));
        connect(m_importFolderButton, SIGNAL(clicked(bool)), this, SLOT(addFolder()));
        connect(m_addAllButton, SIGNAL(clicked(bool)), this, SLOT(applyAllVideo()));
        connect(m_mediaAddButton, SIGNAL(clicked()), this, SLOT(applyMenuClickSlot()));
        m_mediaBar = bar;
        break;
    }
    case ResTypeMusic:
        m_loadMusicButton = createBarButton(tr("Load Music"), 120, tr("Load audio files to library."), bar);
        m_loadMusicButton->setCursor(Qt::ArrowCursor);
        m_musicApplyButton = createBarButton(tr("Apply to Timeline"), 130, QString(), bar);
        bar->addWidget(m_loadMusicButton);
        bar->addSpacing(int(20 * scale));
        bar->addWidget(m_musicApplyButton);
        bar->addStretch(1);
        connect(m_loadMusicButton, SIGNAL(clicked(bool)), this, SLOT(addMusicFile()));
        connect(m_musicApplyButton, SIGNAL(clicked()), this, SLOT(applyMenuClickSlot()));
        m_musicBar = bar;
        break;
    case ResTypeTransition:
        m_applyToAllButton =
            createBarButton(tr("Apply to All"), 130, tr("Apply selected transition to all medials."), bar);
        m_randomToAllButton =
            createBarButton(tr("Random to All"), 130, tr("Randomly apply transitions to all medials."), bar);
        bar->addWidget(m_applyToAllButton);
        bar->addWidget(m_randomToAllButton);
        bar->addStretch(1);
        connect(m_applyToAllButton, SIGNAL(clicked()), this, SLOT(applyMenuClickSlot()));
        connect(m_randomToAllButton, SIGNAL(clicked()), this, SLOT(applyMenuClickSlot()));
        m_transitionBar = bar;
        break;
    case ResTypeCaption:
        m_captionApplyButton = applyButton(tr("Apply selected caption to timeline."));
        m_captionBar = bar;
        break;
    case ResTypeFilter:
        m_filterApplyButton = applyButton(tr("Apply selected filter to timeline."));
        m_filterBar = bar;
        break;
    case ResTypeOverlay:
        m_overlayApplyButton = applyButton(tr("Apply selected overlay to timeline."));
        m_overlayBar = bar;
        break;
    case ResTypeElement:
        m_elementApplyButton = applyButton(tr("Apply selected element to timeline."));
        m_elementBar = bar;
        break;
    }
    return bar;
}

void MResourcePanel::applyMenuClickSlot()
{
    QObject* from = sender();
    if (!from)
        return;
    // These senders apply the current selection. The transition bar buttons are not among them and
    // take their own branches below.
    const QList<QObject*> applySenders{m_addToTimelineAction, m_mediaAddButton,    m_musicApplyButton,
                                       m_captionApplyButton,  m_filterApplyButton, m_overlayApplyButton,
                                       m_elementApplyButton};
    if (applySenders.contains(from)) {
        applySelection(from);
    } else if (from == m_musicDownloadAction) {
        // Without a popupItem the download action does nothing.
        if (m_musicList->popupItem)
            downloadMusic(m_musicList->popupItem);
    } else if (from == m_previewAction) {
        if (m_currentList && m_currentList->popupItem)
            itemDBClickSlot(m_currentList->popupItem);
    } else if (from == m_captionDownloadAction) {
        if (m_captionList->popupItem)
            downloadCaption(m_captionList->popupItem);
    } else if (from == m_randomToAllAction || from == m_randomToAllButton) {
        // The menu action and the bar button both hand over the whole transition list.
        emit randonApplyItemSignal(m_transitionList);
    } else if (from == m_applyToAllAction) {
        if (m_transitionList->popupItem)
            emit applyToAllSignal(m_transitionList->popupItem);
    } else if (from == m_applyToAllButton) {
        // The bar button uses the first selected transition, while the menu action uses popupItem.
        const QList<MListViewItem*> selected = m_transitionList->getSelectedItems();
        if (!selected.isEmpty())
            emit applyToAllSignal(selected.first());
    }
}

void MResourcePanel::applySelection(QObject* from)
{
    // Each hint pairs a condition with its prompt and target button. The first hint that holds is
    // shown, and nothing is applied.
    struct Hint
    {
        bool holds;
        // QT_TR_NOOP only marks the text for translation; tr() translates it when the hint is
        // shown.
        const char* text;
        QPushButton* button;
    };
    // The caption hint tests the current page, not the sender, so any apply sender with no caption
    // selected on the caption page gets it.
    const Hint hints[] = {
        {from == m_mediaAddButton && m_mediaList->getSelectedItems().isEmpty(),
         QT_TR_NOOP("Please select media files,<br/>then click to add them to timeline"), m_mediaAddButton},
        {m_currentList == m_captionList && m_captionList->getSelectedItems().isEmpty(),
         QT_TR_NOOP("Please select one caption,<br/>then click to add to timeline"), m_captionApplyButton},
        {from == m_filterApplyButton && m_filterList->getSelectedItems().isEmpty(),
         QT_TR_NOOP("Please select filter,<br/>then click to add to timeline"), m_filterApplyButton},
        {from == m_musicApplyButton && m_musicList->getSelectedItems().isEmpty(),
         QT_TR_NOOP("Please select music,<br/>then click to add to timeline"), m_musicApplyButton},
        {from == m_overlayApplyButton && m_overlayList->getSelectedItems().isEmpty(),
         QT_TR_NOOP("Please select overlay,<br/>then click to add to timeline"), m_overlayApplyButton},
        {from == m_elementApplyButton && m_elementList->getSelectedItems().isEmpty(),
         QT_TR_NOOP("Please select element,<br/>then click to add to timeline"), m_elementApplyButton},
    };
    for (const Hint& hint : hints) {
        if (hint.holds) {
            showHint(tr(hint.text), hint.button);
            return;
        }
    }
    // With no hint, an empty selection is dropped by emitClones; with no current list nothing is
    // emitted.
    if (m_currentList)
        emitClones(m_currentList->getSelectedItems(), true);
}

void MResourcePanel::showHint(const QString& text, QPushButton* button)
{
    // The balloon points at the button's bottom-right corner, in global coordinates.
    m_prompts->showBalloon(text, button->mapToGlobal(QPoint(button->width(), button->height())));
}

// Clones with fresh ids that keep their source's key: the timeline owns its records, and the
// media use counts find the tile again by that key.
void MResourcePanel::emitClones(const QList<MListViewItem*>& tiles, bool discardEmpty)
{
    // Made on the heap and sent with the signal; it is deleted here only when it is empty and
    // discarded.
    auto* list = new QList<MItemData*>;
    for (MListViewItem* tile : tiles) {
        if (tile && tile->itemData)
            list->append(tile->itemData->clone(true));
    }
    if (discardEmpty && list->isEmpty()) {
        delete list;
        return;
    }
    emit applyToTimeLineSignal(list);
}

void MResourcePanel::applyToTimelineSlot(MListViewItem* item)
{
    if (item && item->itemData)
        emitClones({item}, true);
}

void MResourcePanel::applyAllVideo()
{
    // Only visible tiles are sent, and the list is emitted even when empty.
    emitClones(m_mediaList->getVisibleItems(), false);
}

void MResourcePanel::itemSelectSlot(MListViewItem* item)
{
    if (!item || !item->itemData)
        return;
    MItemData* record = item->itemData;
    // A caption or audio record that is not yet downloaded is deselected and gets its popup menu
    // instead of being announced.
    if (!record->downloaded && record->itemtype == ItemTypeCaption) {
        item->setSelected(false, false);
        popupCaptionMenu(item);
    } else if (!record->downloaded && record->itemtype == ItemTypeAudio) {
        item->setSelected(false, false);
        popupMusicMenu(item);
    } else {
        emit itemSelectSignal(item);
    }
}

void MResourcePanel::itemDBClickSlot(MListViewItem* item)
{
    // Records not downloaded are ignored; a downloaded audio record loads into the control only
    // while the control is visible.
    if (!item || !item->itemData || !item->itemData->downloaded)
        return;
    if (item->itemData->itemtype == ItemTypeAudio && m_musicControl->isVisible()) {
        m_musicControl->stop(false);
        // Stopped first, then loaded with autoplay on.
        m_musicControl->setMediaFile(item->itemData->getFilePath(), true);
    }
    emit itemDBClickSignal(item);
}

void MResourcePanel::updateMediaUseCount(QString key, bool increase)
{
    for (MListViewItem* tile : *m_mediaList->getItems(false)) {
        if (!tile->itemData || tile->itemData->key != key)
            continue;
        // Clamped at zero, so a decrease from 0 gives max(0, -1) = 0; only the first tile with the
        // key changes.
        tile->useCount = qMax(0, tile->useCount + (increase ? 1 : -1));
        tile->setUsed(tile->useCount > 0);
        tile->setSelected(false, true);
        return;
    }
}

// The identity of a file as Linux sees it: the canonical path where the file exists (so
// "d/../a.mp3" and a link name the same file), else the cleaned absolute path; native
// separators; letter case kept, since names that differ in case are different files here.
QString MResourcePanel::fileIdentity(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QFileInfo info(QDir::fromNativeSeparators(trimmed));
    const QString canonical = info.canonicalFilePath();
    // A missing file has an empty canonical path, so the cleaned absolute path is used:
    // "/tmp/x/../a.mp3" becomes "/tmp/a.mp3".
    return QDir::toNativeSeparators(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
}

void MResourcePanel::searchAddMusic(QString musicFile)
{
    vorlin::QBalloonTip::hideTip();
    // Switches to the music page only when needed, keeping m_resType in step.
    if (m_resType != ResTypeMusic) {
        m_resType = ResTypeMusic;
        showPage(ResTypeMusic);
    }

    // Both sides go through fileIdentity, so different spellings of one file still match.
    const QString wanted = fileIdentity(musicFile);
    for (MListViewItem* tile : *m_musicList->getItems(false)) {
        if (!tile->itemData || fileIdentity(tile->itemData->getFilePath()) != wanted)
            continue;
        QString category = tile->itemData->category;
        // A tile without its own category falls back to the category of its MMusic tag.
        if (category.isEmpty()) {
            if (auto* music = qobject_cast<MMusic*>(tile->itemData->tag))
                category = music->category;
        }
        // Emitting itemClicked selects the category as a click would. An unknown category changes
        // nothing, but the search still ends.
        if (QListWidgetItem* item = getCategoryItemByName(category))
            emit m_musicCategory->itemClicked(item);
        return;
    }

    // Not found: after 10 ms the my-music category is selected and a closable audio record is
    // added. Tied to this as context, so the call is dropped if the panel is destroyed first.
    QTimer::singleShot(10, this, [this, musicFile]() {
        auto* record = new MItemData;
        record->itemtype = ItemTypeAudio;
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->closable = 1;
        record->setFilePath(musicFile, true);
        emit m_musicCategory->itemClicked(m_myMusicItem);
        m_musicList->addItem(record, false);
    });
}

QPoint MResourcePanel::getGuidePoint(int which)
{
    // Guide points: 0 is just below the centre of the import files button, 1 is the first media
    // tile, and any other value gives the origin.
    if (which == 0)
        return m_importFilesButton->mapToGlobal(QPoint(m_importFilesButton->width() / 2, m_importFilesButton->height()));
    if (which == 1) {
        int x = 0;
        int y = 0;
        m_mediaList->getItemPos(0, x, y);
        // getItemPos fills x and y in content-widget coordinates, which are mapped to global ones
        // here.
        return m_mediaList->contentWidget()->mapToGlobal(QPoint(x, y));
    }
    return QPoint(0, 0);
}

void MResourcePanel::importMediaFiles(QStringList files)
{
    m_mediaList->importFiles(files, false);
}

void MResourcePanel::clearVisibleMedia()
{
    m_mediaList->removeAllItems(true);
}

void MResourcePanel::setShowMusicPlayer(bool show)
{
    // itemDBClickSlot checks this visibility, so while the control is hidden a double click does
    // not load music.
    m_musicControl->setVisible(show);
}

void MResourcePanel::stopMusicPlay()
{
    m_musicControl->stop(false);
}

void MResourcePanel::setShowMusicTopPanel(bool bShow)
{
    m_musicBar->setVisible(bShow);
}

void MResourcePanel::setShowMedialTopPanel(bool bShow)
{
    m_mediaBar->setVisible(bShow);
}

void MResourcePanel::showEvent(QShowEvent* e)
{
    MBaseWidget::showEvent(e);
}

void MResourcePanel::resizeEvent(QResizeEvent* e)
{
    MBaseWidget::resizeEvent(e);
}
